#!/bin/bash
# A new player's first run, then returning runs up to the rating invitation, through
# `ovrelund --headless` as a script would play it. Usage: bash frontend_first_run.sh path/to/ovrelund
set -u
game="$1"
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs one launch with the given commands; prints the answers, one JSON line each.
play() { printf '%s\n' "$@" quit | timeout 60 "$game" --headless --documents "$docs" --seed 7; }

# Reads a field of the N-th answer (1-based) with python: answer N FIELD.
answer() { python3 -c "import json,sys; a=[json.loads(l) for l in sys.stdin if l.strip()]; print(json.dumps(a[$1-1].get('$2')))"; }

# The first run: loading screen, title, the new studio, the dashboard.
out=$(play "wait 6000" "scene" "tap play" "wait 400" "scene" "type Cobble Code!" "enter" "wait 400" "scene" \
  "texts" "tap option1" "wait 2400" "scene" "saved player.name" "saved player.money" "saved player.networth")
[ "$(echo "$out" | answer 2 scene)" = '"m_title"' ] || fail "no title screen: $out"
[ "$(echo "$out" | answer 5 scene)" = '"m_devname"' ] || fail "play did not open the name screen"
[ "$(echo "$out" | answer 9 scene)" = '"m_funds"' ] || fail "the name did not lead to the funds"
echo "$out" | sed -n 10p | grep -q '"Savings: 1,499"' || fail "Savings does not offer 1,499"
[ "$(echo "$out" | answer 13 scene)" = '"m_menu"' ] || fail "the funds did not lead to the dashboard"
[ "$(echo "$out" | answer 14 value)" = '"Cobble Code"' ] || fail "name saved as $(echo "$out" | answer 14 value)"
[ "$(echo "$out" | answer 15 value)" = '1499' ] || fail "money $(echo "$out" | answer 15 value)"
[ "$(echo "$out" | answer 16 value)" = '1499' ] || fail "net worth $(echo "$out" | answer 16 value)"

# Returning runs 2 to 10: play resumes the game; no rating invitation yet.
for run in 2 3 4 5 6 7 8 9 10; do
  out=$(play "wait 9500" "scene")
  [ "$(echo "$out" | answer 2 scene)" = '"m_title"' ] || fail "run $run: $(echo "$out" | sed -n 2p)"
done
out=$(play "wait 6000" "tap play" "wait 400" "scene")
[ "$(echo "$out" | answer 4 scene)" = '"m_menu"' ] || fail "a named studio did not resume on the dashboard"

# Run 12 (over 10 runs): the invitation; a happy face leads to the review prompt.
out=$(play "wait 9500" "scene" "tap face1" "wait 600" "scene" "saved player.rateapp")
echo "$out" | sed -n 2p | grep -q '"ov_chooserating"' || fail "no rating invitation: $(echo "$out" | sed -n 2p)"
echo "$out" | sed -n 5p | grep -q '"ov_askforreview"' || fail "no review prompt after a happy face"
[ "$(echo "$out" | answer 6 value)" = '1' ] || fail "rateapp not saved"

# Answered once: never again.
out=$(play "wait 9500" "scene")
echo "$out" | sed -n 2p | grep -q '"overlays":\[\]' || fail "the invitation came back: $(echo "$out" | sed -n 2p)"
echo "frontend first run: ok"
