#!/usr/bin/env bash
# ctest-labels: screenshot
# The window build drawn without a display (SDL's dummy video driver, the software renderer):
# drives to a few screens, checks each picture is the screen's size and not blank, and compares
# the steady ones with the pictures kept in tests/sdl/reference (a small tolerance absorbs font
# smoothing). OVRELUND_UPDATE_REFERENCES=1 writes the kept pictures afresh instead.
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")/../sdl/reference" && pwd)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
probe=$("$game" --drive --demo taps </dev/null 2>&1 || true)
if grep -q "has no window" <<<"$probe"; then
  echo "sdl screens: skipped (this build has no window)"
  exit 0
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

fail() {
  printf '%s\n' "$*" >&2
  exit 1
}
# Width and height from the PNG header, as the file says and not as the answer does.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'
}
# Runs the commands on a first start (a fresh documents folder); every answer must be ok.
drive() {
  local answers
  answers=$("$game" --drive --offline --seed 7 --now 2024-05-01T10:00:00 --documents "$(mktemp -d -p "$out")" "$@")
  if grep -v '"ok":true' <<<"$answers" >&2; then fail "a command failed (above)"; fi
  printf '%s\n' "$answers"
}
# A shot must be the screen's size and show more than one colour.
check_shot() {
  local answers=$1 file=$2 size=$3
  [ "$(png_size "$file")" = "$size" ] || fail "$file is $(png_size "$file"), not $size"
  local colours
  colours=$(grep -F "\"file\":\"$file\"" <<<"$answers" | sed 's/.*"colours":\([0-9]*\).*/\1/')
  [ "${colours:-0}" -gt 8 ] || fail "$file looks blank (${colours:-0} colours)"
}
# The screen must match the kept picture: under 0.1 % of pixels visibly changed.
check_like() {
  local answers=$1 ref=$2
  local changed
  changed=$(grep -F "\"changed\":" <<<"$answers" | sed -n "${3:-1}p" | sed 's/.*"changed":\([0-9.e-]*\).*/\1/')
  awk -v c="$changed" 'BEGIN { exit !(c < 0.001) }' || fail "the screen differs from $ref: $changed of its pixels"
}
update=${OVRELUND_UPDATE_REFERENCES:-}

# The engine's demo scene, before and after a tap: the counter must change the picture.
answers=$(drive --demo taps <<CMDS
shot $out/demo_start.png
tap button
shot $out/demo_tapped.png
CMDS
)
check_shot "$answers" "$out/demo_start.png" 640x960
check_shot "$answers" "$out/demo_tapped.png" 640x960
if [ -n "$update" ]; then
  cp "$out/demo_start.png" "$out/demo_tapped.png" "$here/"
fi
answers=$(drive --demo taps <<CMDS
compare $here/demo_start.png
compare $here/demo_tapped.png
tap button
compare $here/demo_tapped.png
CMDS
)
check_like "$answers" demo_start.png 1
check_like "$answers" demo_tapped.png 3
changed=$(grep -F '"changed":' <<<"$answers" | sed -n 2p | sed 's/.*"changed":\([0-9.e-]*\).*/\1/')
awk -v c="$changed" 'BEGIN { exit !(c >= 0.001) }' || fail "a changed counter went unseen by compare ($changed)"

# The game: the loading screen half way, the title screen, the new studio's name field.
answers=$(drive <<CMDS
wait 700
shot $out/load.png
wait 4000
scene
shot $out/title.png
wait 2000
tap play
wait 1000
type Studio Nine
shot $out/devname.png
CMDS
)
check_shot "$answers" "$out/load.png" 640x960
check_shot "$answers" "$out/title.png" 640x960
check_shot "$answers" "$out/devname.png" 640x960
grep -qF '"scene":"m_title"' <<<"$answers" || fail "the title screen did not come up"
if [ -n "$update" ]; then cp "$out/load.png" "$here/load.png"; fi
answers=$(drive <<CMDS
wait 700
compare $here/load.png
CMDS
)
check_like "$answers" load.png

# Other screens: the picture is always the screen's size in device pixels.
for size in 320x480 480x800 750x1334; do
  answers=$(drive --demo taps --screen "$size" <<CMDS
shot $out/demo_$size.png
CMDS
)
  check_shot "$answers" "$out/demo_$size.png" "$size"
done

# Bad commands answer with an error and the window goes on.
answers=$("$game" --drive --demo taps <<CMDS
shot
compare $out/missing.png
compare $out/demo_320x480.png
scene
CMDS
)
grep -qxF '{"ok":false,"error":"shot takes a file name"}' <<<"$answers" || fail "shot without a file: $answers"
grep -qF "cannot read the picture $out/missing.png" <<<"$answers" || fail "compare with no file: $answers"
grep -qF 'not the size of the screen' <<<"$answers" || fail "compare of another size: $answers"
grep -qxF '{"ok":true,"scene":"dev_demo","overlays":[]}' <<<"$answers" || fail "the window did not go on"
echo "sdl screens: ok"
