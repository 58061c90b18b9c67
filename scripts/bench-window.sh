#!/usr/bin/env bash
# Window benchmarks under Xvfb with a real window (not part of `make test`):
#   - median frame time at 640x960 on the dashboard with 15 apps, as a share of the 33 ms budget
#   - processor use of an idle dashboard (plain play, real clock), as a share of one core
#   - processor use of the whole process on each screen left alone for a minute (the title, every
#     motionless screen, the dashboard selling: bench/window/pace_bench.py; PACE_SECONDS to shorten)
#   - time from launch to the first drawn frame
#   - peak memory (resident high-water mark) of that run
# Needs Xvfb (Debian: xvfb). Usage: scripts/bench-window.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
game=$build/bin/ovrelund
command -v Xvfb >/dev/null || { echo "bench-window: needs Xvfb (apt-get install xvfb)" >&2; exit 2; }
[ -x "$game" ] || { echo "bench-window: build $game first" >&2; exit 2; }

work=$(mktemp -d)
display_no=$((90 + RANDOM % 9))
Xvfb ":$display_no" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=":$display_no" SDL_AUDIODRIVER=dummy
sleep 1

# A studio with 15 finished apps on sale, the tutorial done. With conversion 5 they sell every
# few seconds (falling icons, a dancer, bursts: the busy dashboard the frame time is taken on);
# with conversion 0 nothing sells and the dashboard is idle.
write_save() {
  local conversion=$1 plain=$work/plain.json
{
  echo '{"sfx": 1, "music": 0, "vibrate": 0, "player.name": "Bench Studio", "player.money": 250000,'
  echo ' "player.level": 30, "player.xp": 50000, "player.skill_app_limit": 15, "player.numruns": 5,'
  echo ' "player.tutorial": 99, "player.tutorial2": 1, "player.tutorial3": 1, "player.tutorial4": 1,'
  echo ' "player.tutorial5": 1, "player.tutorial6": 1, "player.tutorial7": 1, "player.tutorial8": 1,'
  echo ' "player.tutorial9": 1, "player.lastlogin": "2024-05-01T09:59:00Z",'
  for i in $(seq 1 15); do
    sep=","
    [ "$i" -eq 15 ] && sep=""
    echo " \"player.apps[$i].title\": \"Bench App $i\", \"player.apps[$i].category\": $((i % 5 + 1)),"
    echo " \"player.apps[$i].progress\": 10, \"player.apps[$i].complexity\": 10, \"player.apps[$i].price\": $((i % 5)),"
    echo " \"player.apps[$i].sales\": $((i * 1234)), \"player.apps[$i].downloads\": $((i * 2000)),"
    echo " \"player.apps[$i].rating\": $((i * 40)), \"player.apps[$i].numratings\": $((i * 10)),"
    echo " \"player.apps[$i].conversionrate\": $conversion, \"player.apps[$i].lastconversionrate\": $conversion$sep"
  done
  echo '}'
} >"$plain"
  mkdir -p "$2"
  "$game" --encode-save "$plain" >"$2/settings.json"
}
docs=$work/docs
write_save 5 "$docs"
idle_docs=$work/idle_docs
write_save 0 "$idle_docs"

# To the dashboard: the title screen, then Play.
to_menu=$'wait 7000\ntap play\nwait 2000\n'

# 1. Frame time on the dashboard, on the virtual clock with every frame drawn.
answers=$(printf '%sscene\nframes 300\nshot %s/menu.png\nquit\n' "$to_menu" "$work" |
  "$game" --drive --offline --seed 1 --now 2024-05-01T10:00:00 --documents "$docs")
scene=$(grep -o '"scene":"[a-z_]*"' <<<"$answers" | head -1)
frames=$(grep -F '"median_ms"' <<<"$answers")
echo "screen: $scene"
if [ -n "${OVRELUND_BENCH_SHOT:-}" ]; then cp "$work/menu.png" "$OVRELUND_BENCH_SHOT"; fi
echo "frame time at 640x960: $frames"

# 2. Idle processor use and memory: plain play on the real clock, nobody touching.
#    Launch to first frame: the window notes when its first frame showed, counted from the
#    kernel's record of the process's start.
for run in 1 2 3 4 5; do
  printf 'window\nquit\n' | "$game" --drive --offline --documents "$(mktemp -d -p "$work")" | head -1
done >"$work/first"
renderer=$(head -1 "$work/first" | sed 's/.*"renderer":"\([^"]*\)".*/\1/')
first=$(sed 's/.*"first_frame_ms":\([0-9.-]*\).*/\1/' "$work/first" | sort -n | sed -n 3p)
echo "launch to first drawn frame (median of 5): $first ms, renderer $renderer"

# Plain play on the real clock, nobody touching: the title first, then (with xdotool, Debian:
# xdotool) a click on Play and the dashboard. Without xdotool the idle figure is the title's.
"$game" --offline --documents "$idle_docs" >/dev/null 2>&1 &
pid=$!
sleep 9  # past the loading screen and the title's entrance
where="title screen"
if command -v xdotool >/dev/null; then
  win=$(xdotool search --sync --name '^Ovrelund$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # Play sits at (160, 434) of the 320 x 480 content area.
  xdotool mousemove $((X + WIDTH * 160 / 320)) $((Y + HEIGHT * 434 / 480)) click 1
  sleep 3
  where="dashboard with 15 apps"
fi
ticks=$(getconf CLK_TCK)
a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep 10
b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true
awk -v a="$a" -v b="$b" -v t="$ticks" -v w="$where" 'BEGIN { printf "processor, %s idle for 10 s: %.1f %% of one core\n", w, (b - a) / t / 10 * 100 }'
echo "peak memory (plain play): $((hwm / 1024)) MB"
if command -v xdotool >/dev/null; then
  python3 "$(dirname "$0")/../bench/window/pace_bench.py" "$game" "$work"
fi
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
