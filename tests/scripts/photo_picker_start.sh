#!/usr/bin/env bash
# The start-up prepares the photo picker as it does the other services, so the program itself
# (not only a test that prepares it by hand) offers the picker's commands: an album, the storage
# switch, and a pick with nothing open is refused with the picker's own reason.
set -euo pipefail
game=$1
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
mkdir "$docs/album"
out=$("$game" --headless --offline --seed 7 --documents "$docs" <<CMDS
album $docs/album
storage deny
pick beach.png
quit
CMDS
)
expect=$(printf '%s\n' '{"ok":true,"album":true}' '{"ok":true}' \
  '{"ok":false,"error":"the photo picker is not open"}' '{"ok":true}')
if [[ "$out" != "$expect" ]]; then
  printf 'expected\n%s\ngot\n%s\n' "$expect" "$out" >&2
  exit 1
fi
