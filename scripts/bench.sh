#!/usr/bin/env bash
# make bench: every benchmark of the project in one run, then one table of the figures, each
# beside the floor, peer or target it is measured against. Not part of make test; the board
# and window benchmarks start their own servers and displays on this machine only.
set -uo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
game="$build/bin/ovrelund"
work=$(mktemp -d "${TMPDIR:-/tmp}/ovrelund-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== engine: an hour of virtual time (108,000 frames) over 200 moving objects"
start=$(date +%s.%N)
answers=$(printf 'stats\nwait 3600000\nstats\nquit\n' | "$game" --headless --demo bench)
end=$(date +%s.%N)
before=$(sed -n 1p <<<"$answers" | grep -o '"rss_kb":[0-9]*' | cut -d: -f2)
after=$(sed -n 3p <<<"$answers" | grep -o '"rss_kb":[0-9]*' | cut -d: -f2)
wall=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
echo "wall=$wall before=$before after=$after" | tee "$work/engine.txt"

echo "== the game against a hostile board (endless answers)"
"$here/bench-hostile-board.sh" "$build" | tee "$work/hostile.txt" || echo "  (the hostile board benchmark failed)"

echo "== leaving the game while a silent board holds its requests"
bash "$here/../tests/scripts/leaving_slow_board.sh" "$game" | tee "$work/leaving.txt" ||
  echo "  (the leaving benchmark failed)"

for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  "$b" --benchmark_min_time=0.2 --benchmark_out="$work/$name.json" --benchmark_out_format=json
done

if [ -x "$here/bench-board.sh" ]; then
  echo "== board (about 100 s)"
  "$here/bench-board.sh" "$build" | tee "$work/board.txt" || echo "  (the board benchmark failed)"
fi
if [ -x "$here/bench-window.sh" ]; then
  echo "== window (needs Xvfb; its screens left alone take about 8 minutes)"
  "$here/bench-window.sh" "$build" | tee "$work/window.txt" || echo "  (the window benchmark failed)"
fi
if [ -f "$here/../bench/web/first_visit_bench.py" ]; then
  echo "== web build: a first visit over slow 4G on a mid-range phone, and a repeat visit (about 2 minutes)"
  /usr/bin/python3 "$here/../bench/web/first_visit_bench.py" | tee "$work/first_visit.txt" ||
    echo "  (the first-visit benchmark failed)"
fi
if [ -f "$here/../bench/web/web_bench.py" ]; then
  echo "== web build in headless Chromium (about 2 minutes)"
  /usr/bin/python3 "$here/../bench/web/web_bench.py" --bin "$build/bin" | tee "$work/web.txt" ||
    echo "  (the web benchmark failed)"
fi
if [ -f "$here/../bench/web/pace_bench.py" ]; then
  echo "== the page's pace at a phone's size: screens left alone, and slowed 4x (about 12 minutes)"
  /usr/bin/python3 "$here/../bench/web/pace_bench.py" --bin "$build/bin" | tee "$work/pace.txt" ||
    echo "  (the pace benchmark failed)"
fi

echo
echo "== all figures"
python3 "$here/bench_table.py" "$work"
