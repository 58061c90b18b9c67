#!/bin/bash
# The driver example of the README, run as it stands: every command must succeed and Play must
# lead a fresh game to the new studio.
set -euo pipefail
game="$1"
readme="$(dirname "$0")/../../README.md"
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
line=$(grep -m1 "^\$ printf '.*ovrelund --headless" "$readme")
commands=$(sed "s/^\$ printf '\(.*\)' | .*/\1/" <<<"$line")
answers=$(printf "$commands" | "$game" --headless --documents "$docs")
if grep -v '"ok":true' <<<"$answers"; then
  echo "the README's example fails a command (above)" >&2
  exit 1
fi
grep -q '"scene":"m_devname"' <<<"$answers" || { echo "Play did not lead to the new studio: $answers" >&2; exit 1; }
echo "readme example: ok"
