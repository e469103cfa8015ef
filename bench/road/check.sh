#!/bin/sh
# The trigger wiring of the road workload, as the peer checks its own: every sensor reports
# exactly its own kind of object, once each, with no cross-talk and no logged fault.
#   C=40 : the whole road passes the hero: 400 coins, 40 props, 40 enemies, 40 obstacles
#   C=400: only the first ~50 chunks reach the hero in 3000 frames: 500 / 50 / 49 / 49
# usage: check.sh ROAD_BENCH [SIDES] [CHUNK_COUNTS]   e.g. check.sh build/release/bench/road-bench "road hero" "40 400"
set -eu
bench=$1
sides=${2:-"road hero"}
counts=${3:-"40 400"}
status=0
for c in $counts; do
	case $c in
		40) want="coins=400 props=40 enemies=40 obstacles=40 unexpected=0 chunks_hidden=40 physics_steps=2500 log_errors=0" ;;
		400) want="coins=500 props=50 enemies=49 obstacles=49 unexpected=0 chunks_hidden=46 physics_steps=2500 log_errors=0" ;;
		*) echo "check.sh: no expected counts for C=$c" >&2; exit 2 ;;
	esac
	for s in $sides; do
		line=$("$bench" chunks=$c frames=3000 side=$s | grep '^RESULT ')
		bad=""
		for kv in $want; do
			case " $line " in *" $kv "*) ;; *) bad="$bad $kv" ;; esac
		done
		if [ -z "$bad" ]; then
			echo "ok   chunks=$c side=$s"
		else
			echo "FAIL chunks=$c side=$s: expected$bad; got: $line"
			status=1
		fi
	done
done
exit $status
