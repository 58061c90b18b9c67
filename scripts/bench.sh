#!/usr/bin/env bash
# make bench: every benchmark of the project, one after the other, each printing its figures.
# Not part of make test; the board and window benchmarks start their own servers and displays.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
game="$build/bin/ovrelund"

echo "== engine: an hour of virtual time (108,000 frames) over 200 moving objects"
start=$(date +%s.%N)
answers=$(printf 'stats\nwait 3600000\nstats\nquit\n' | "$game" --headless --demo bench)
end=$(date +%s.%N)
before=$(sed -n 1p <<<"$answers" | grep -o '"rss_kb":[0-9]*' | cut -d: -f2)
after=$(sed -n 3p <<<"$answers" | grep -o '"rss_kb":[0-9]*' | cut -d: -f2)
wall=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
printf '  wall %.3f s (target under 1 s: %.2fx of the target); resident memory %s KB before, %s KB after\n' \
  "$wall" "$wall" "$before" "$after"

for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done

for extra in bench-board.sh bench-window.sh; do
  if [ -x "$here/$extra" ]; then
    echo "== $extra"
    "$here/$extra" "$build" || echo "  ($extra failed)"
  fi
done
