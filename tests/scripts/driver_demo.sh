#!/usr/bin/env bash
# The driver end to end: open the engine's demo scene, tap, wait, read the texts.
set -euo pipefail
game=$1
out=$("$game" --headless --demo taps <<'CMDS'
scene
ids
tap button
tap text:Tap me
tap button
texts
wait 600
texts
tap nothing_here
frobnicate
quit
CMDS
)
expect() {
  if ! grep -qxF -- "$1" <<<"$out"; then
    printf 'expected line:\n  %s\ngot:\n%s\n' "$1" "$out" >&2
    exit 1
  fi
}
expect '{"ok":true,"scene":"dev_demo","overlays":[]}'
expect '{"ok":true,"ids":["dev_demo","label","button","caption"]}'
expect '{"ok":true,"texts":["Taps: 3","Tap me"]}'
expect '{"ok":true,"texts":["Three taps!","Tap me"]}'
expect '{"ok":false,"error":"no visible object nothing_here"}'
expect '{"ok":false,"error":"unknown command frobnicate"}'
[ "$(wc -l <<<"$out")" -eq 11 ] || { echo "one answer per command expected" >&2; exit 1; }
echo "driver demo: ok"
