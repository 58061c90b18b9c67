#!/usr/bin/env bash
# The game against a hostile board (scripts/hostile_board.py): a brand-new game started headless
# with --board at a board whose every answer never ends, and its resident memory once both
# start-up fetches are over, beside the same start-up with the board kept in memory.
# Prints one line per kind of endless answer: "hostile board MODE: rss_kb=N baseline_kb=N sent_max=N".
set -uo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
game="$build/bin/ovrelund"
work=$(mktemp -d "${TMPDIR:-/tmp}/ovrelund-hostile.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Both start-up fetches have been answered (or given up) once the wait is over: the driver's
# wait lets background requests finish first.
commands='wait 5000\nstats\nscene\nquit\n'
rss() { grep -o '"rss_kb":[0-9]*' | cut -d: -f2; }

mkdir -p "$work/baseline"
baseline=$(printf "$commands" | "$game" --headless --online --seed 5 --documents "$work/baseline" | rss)

for mode in headers line body; do
  python3 "$here/hostile_board.py" "$mode" > "$work/$mode.log" &
  pid=$!
  for _ in $(seq 1 250); do
    [ -s "$work/$mode.log" ] && break
    sleep 0.02
  done
  port=$(head -n1 "$work/$mode.log")
  mkdir -p "$work/$mode"
  start=$(date +%s.%N)
  answers=$(printf "$commands" | "$game" --headless --online --seed 5 --documents "$work/$mode" \
    --board "http://127.0.0.1:$port")
  end=$(date +%s.%N)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
  scene=$(grep -o '"scene":"[a-z_]*"' <<<"$answers" | head -n1)
  sent=$(grep '^sent ' "$work/$mode.log" | cut -d' ' -f2 | sort -n | tail -n1)
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
  echo "hostile board $mode: rss_kb=$(rss <<<"$answers") baseline_kb=$baseline sent_max=${sent:-0} wall_s=$wall $scene"
done
