#!/usr/bin/env bash
# A first start from an empty documents folder: the loading screen counts to 100 % in 50 ticks of
# 30 ms, shows the starting text on the 51st, and 1.5 s later the title screen is up; the run is
# counted and the sound switches are written.
set -euo pipefail
game=$1
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
out=$("$game" --headless --offline --seed 7 --documents "$docs" <<'CMDS'
scene
texts
wait 1520
texts
wait 30
texts
wait 1400
scene
wait 200
scene
get player.numruns
saved player.numruns
saved sfx
saved music
saved vibrate
get isOnline
quit
CMDS
)
answers=()
while IFS= read -r line; do answers+=("$line"); done <<<"$out"
check() {  # check N EXPECTED: the N-th answer (from 1) is exactly EXPECTED
  local got=${answers[$(($1 - 1))]:-}
  if [[ "$got" != "$2" ]]; then
    printf 'answer %s: expected\n  %s\ngot\n  %s\nall answers:\n%s\n' "$1" "$2" "$got" "$out" >&2
    exit 1
  fi
}
check 1 '{"ok":true,"scene":"m_load","overlays":[]}'
check 2 '{"ok":true,"texts":["LOADING 0%"]}'
check 4 '{"ok":true,"texts":["LOADING 100%"]}'
check 6 '{"ok":true,"texts":["STARTING Ovrelund..."]}'
check 8 '{"ok":true,"scene":"m_load","overlays":[]}'
check 10 '{"ok":true,"scene":"m_title","overlays":[]}'
for n in 11 12 13 14 15; do check $n '{"ok":true,"value":1}'; done  # numruns in memory and saved, the switches
check 16 '{"ok":true,"value":0}'  # --offline
test -s "$docs/settings.json" || { echo "no save written" >&2; exit 1; }
