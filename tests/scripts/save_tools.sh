#!/usr/bin/env bash
# The save tools on the command line: a real save decodes to plain JSON, an edited JSON encodes
# to a save the game then loads, and a damaged save is refused with the reason.
set -euo pipefail
game=$1
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT

printf 'wait 4000\nquit\n' | "$game" --headless --offline --documents "$docs" > /dev/null
"$game" --decode-save "$docs/settings.json" > "$docs/plain.json"
grep -q '"player.uid": "QVQV' "$docs/plain.json" || { echo "no player id in the decoded save" >&2; exit 1; }
grep -q '"player.numruns": 1' "$docs/plain.json" || { echo "numruns is not 1 after one run" >&2; exit 1; }

# Edit by hand, encode, and let the game load it.
sed -i 's/"player.numruns": 1/"player.numruns": 41/' "$docs/plain.json"
"$game" --encode-save "$docs/plain.json" > "$docs/settings.json"
answer=$(printf 'wait 4000\nget player.numruns\nquit\n' | "$game" --headless --offline --documents "$docs" | sed -n 2p)
[ "$answer" = '{"ok":true,"value":42}' ] || { echo "the encoded save did not load: $answer" >&2; exit 1; }

# A damaged save: refused, with a message, and exit code 1.
printf 'not a save at all' > "$docs/broken.json"
if "$game" --decode-save "$docs/broken.json" > /dev/null 2> "$docs/err.txt"; then
  echo "a damaged save decoded" >&2
  exit 1
fi
[ -s "$docs/err.txt" ] || { echo "no reason given for the damaged save" >&2; exit 1; }
echo "save tools: ok"
