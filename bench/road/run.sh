#!/bin/sh
# One run of the road workload on our engine: one "RUN ..." line with the same fields as the
# peer's run.sh (the bench's RESULT fields, time_wall_s and time_maxrss_kb from /usr/bin/time -v,
# launch_to_first_frame_ms from just before the process starts to its first frame).
#
# usage: run.sh ROAD_BENCH [cpu=LIST] [label=ours] [bench args...]     e.g. run.sh build/release/bench/road-bench chunks=400
set -eu
bench=$1
shift
cpu=""
args=""
label=ours
for a in "$@"; do
	case $a in
		cpu=*) cpu=${a#cpu=} ;;
		label=*) label=${a#label=} ;;
		engine=*) ;;
		*) args="$args $a" ;;
	esac
done
W=${TMPDIR:-/tmp}/road-bench
mkdir -p "$W"
out="$W/run.$$.out"
tv="$W/run.$$.time"
pin=""
[ -n "$cpu" ] && pin="taskset -c $cpu"
# microseconds: our launch is a few milliseconds, where whole milliseconds are steps of 15 %
launch_us=$(date +%s%6N)
# shellcheck disable=SC2086
/usr/bin/time -v -o "$tv" $pin "$bench" $args >"$out" 2>&1 || {
	echo "road-bench failed:" >&2; cat "$out" >&2; rm -f "$out" "$tv"; exit 1; }
line=$(grep '^RESULT ' "$out" || true)
if [ -z "$line" ]; then
	echo "no RESULT line:" >&2; cat "$out" >&2; rm -f "$out" "$tv"; exit 1
fi
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$tv")
rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$tv")
first_us=$(printf '%s\n' "$line" | tr ' ' '\n' | sed -n 's/^first_frame_sys_us=//p')
launch=$(awk -v a="$launch_us" -v b="$first_us" 'BEGIN { printf "%.2f", (b - a) / 1000 }')
echo "RUN engine_arg=$label cpu=${cpu:-any} ${line#RESULT } time_wall_s=$wall time_maxrss_kb=$rss launch_to_first_frame_ms=$launch"
rm -f "$out" "$tv"
