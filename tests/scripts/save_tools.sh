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
key=$(grep -o '"player.installkey": "[0-9a-f]\{64\}"' "$docs/plain.json" | cut -d'"' -f4)
[ -n "$key" ] || { echo "no install key in the decoded save" >&2; exit 1; }

# Edit by hand, encode, and let the game load it.
sed -i 's/"player.numruns": 1/"player.numruns": 41/' "$docs/plain.json"
"$game" --encode-save "$docs/plain.json" > "$docs/settings.json"
answers=$(printf 'wait 4000\nget player.numruns\nget player.installkey\nquit\n' |
  "$game" --headless --offline --documents "$docs")
answer=$(sed -n 2p <<<"$answers")
[ "$answer" = '{"ok":true,"value":42}' ] || { echo "the encoded save did not load: $answer" >&2; exit 1; }
answer=$(sed -n 3p <<<"$answers")
[ "$answer" = "{\"ok\":true,\"value\":\"$key\"}" ] || { echo "the install key changed: $answer" >&2; exit 1; }

# A damaged save: refused, with a message, and exit code 1.
printf 'not a save at all' > "$docs/broken.json"
if "$game" --decode-save "$docs/broken.json" > /dev/null 2> "$docs/err.txt"; then
  echo "a damaged save decoded" >&2
  exit 1
fi
[ -s "$docs/err.txt" ] || { echo "no reason given for the damaged save" >&2; exit 1; }
echo "save tools: ok"
