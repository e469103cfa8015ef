#!/bin/sh
# The road workload on our engine and on the peer (Godot 3, Bullet, side=road), interleaved
# round by round so that the slow phases of a shared machine hit both alike, then one table of
# medians with the peer / ours ratio per figure. Ratios, not absolute times, are the result.
#
# usage: compare.sh [ROUNDS] [CHUNK_COUNTS]       defaults: 5 rounds of "0 40 400"
#   env: ROAD_BENCH (default build/release/bench/road-bench), PEER (default /work/shared/peers/godot3),
#        CPU (a core to pin both to, default 14), RESULTS (folder for the raw RUN lines),
#        ROAD_BENCH_BEFORE (an older build, run in the same rounds and shown beside ours)
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
rounds=${1:-5}
counts=${2:-"0 40 400"}
bench=${ROAD_BENCH:-$HERE/../../build/release/bench/road-bench}
peer=${PEER:-/work/shared/peers/godot3}
cpu=${CPU:-14}
R=${RESULTS:-${TMPDIR:-/tmp}/road-bench/results}
mkdir -p "$R"
log="$R/compare-$(date -u +%Y%m%dT%H%M%SZ).txt"
echo "# $(date -u '+%Y-%m-%d %H:%M:%S UTC') nproc=$(nproc) cpu=$cpu rounds=$rounds" >"$log"
i=1
while [ "$i" -le "$rounds" ]; do
	for c in $counts; do
		# alternate which side goes first, so neither always follows the other
		if [ -n "${ROAD_BENCH_BEFORE:-}" ]; then
			"$HERE/run.sh" "$ROAD_BENCH_BEFORE" cpu=$cpu label=before chunks=$c >>"$log"
		fi
		if [ $((i % 2)) -eq 1 ]; then
			"$HERE/run.sh" "$bench" cpu=$cpu chunks=$c >>"$log"
			"$peer/run.sh" engine=bullet cpu=$cpu chunks=$c >>"$log"
		else
			"$peer/run.sh" engine=bullet cpu=$cpu chunks=$c >>"$log"
			"$HERE/run.sh" "$bench" cpu=$cpu chunks=$c >>"$log"
		fi
	done
	echo "round $i of $rounds done" >&2
	i=$((i + 1))
done
python3 "$HERE/ratios.py" "$log"
echo "raw RUN lines: $log"
