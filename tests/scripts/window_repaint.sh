#!/bin/bash
# Painting only what changed gives the window exactly the picture painting everything gives: the
# played sequence of tests/support/repaint_steps.py, each step checked by `repaint`, drawn with
# OpenGL on a virtual display, as on a desktop. (SDL's software renderer, which stands in where
# there is no display, paints the whole picture on every change: it does not draw a turned
# picture the same twice, so no picture of it can be checked to the pixel.)
source "$(dirname "$0")/../support/driver_script.sh" "$@"
needs_window "window repaint"
python3 -c 'import json, repaint_steps; print(json.dumps(repaint_steps.studio_save()))' >"$work/plain.json"
"$game" --encode-save "$work/plain.json" >"$work/settings.json"

# Plays the sequence on the renderer named first, with SDL's settings that follow.
play() {
  local want=$1
  shift
  mkdir -p "$work/$want"
  cp "$work/settings.json" "$work/$want/"
  env "$@" python3 - "$game" "$work/$want" "$want" <<'PY'
import sys

import repaint_steps
from driver_session import Session

game, docs, want = sys.argv[1:4]
g = Session(game, "--drive", docs, "--offline", "--seed", "5", "--now", repaint_steps.NOW)
renderer = g.cmd("window")["renderer"]
assert renderer == want, f"the window drew with {renderer}, not {want}"
checked = []


def check(what):
    a = g.cmd("repaint")
    assert a["differing"] == 0, f"{want}: {what}: {a['differing']} of {a['pixels']} pixels differ, within {a['where']}"
    checked.append(what)


repaint_steps.play(g.cmd, check)
g.quit()
print(f"window repaint, {want}: {len(checked)} pictures, each the whole picture to the pixel")
PY
}

# A virtual display of its own: Xvfb picks a free number and writes it down.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "window repaint: Xvfb gave no display" >&2; exit 1; }
play opengl SDL_VIDEODRIVER=x11 DISPLAY=":$(head -1 "$work/display")" SDL_RENDER_DRIVER=opengl
echo "window repaint: ok"
