#!/usr/bin/env bash
# Three runs of the game against a real board on loopback: two studios submit their finished
# apps at start-up, and a third run (the second studio, started again) fetches the chart and
# finds its app's rank, which the charts screen and the save then show. Each studio writes with
# the install key its save keeps; the scores are ones a key the board has just seen may have.
set -euo pipefail
game=$1
board="$(dirname "$game")/ovrelund-board"
[ -x "$board" ] || { echo "no ovrelund-board beside the game: skipped"; exit 0; }
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
export OVRELUND_BOARD_PUBLIC_CODE=three-games-read-$$ OVRELUND_BOARD_PRIVATE_CODE=three-games-write-$$
"$board" --listen "127.0.0.1:$port" --db "sqlite:$work/board.db" --figures off > "$work/board.log" 2>&1 &
pid=$!
for _ in $(seq 1 250); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.02
done

# A saved studio with one finished app whose sales and ratings give it a board score.
studio() {
  local dir=$1 name=$2 uid=$3 title=$4 downloads=$5
  mkdir -p "$dir"
  cat > "$dir/plain.json" <<JSON
{"sfx": 0, "music": 0, "vibrate": 0, "player.name": "$name", "player.uid": "$uid",
 "player.numruns": 3, "player.tutorial": 6, "player.tutorial2": 1, "player.numapps": 1,
 "player.lastlogin": "2024-05-01T10:00:00Z", "player.lastday": 1,
 "player.apps[1].title": "$title", "player.apps[1].appicon": "", "player.apps[1].category": 1,
 "player.apps[1].complexity": 3, "player.apps[1].progress": 3, "player.apps[1].bugs": 0,
 "player.apps[1].price": 1, "player.apps[1].cost": 0, "player.apps[1].conversionrate": 0,
 "player.apps[1].lastconversionrate": 0, "player.apps[1].downloads": $downloads,
 "player.apps[1].sales": $downloads, "player.apps[1].adrevenue": 0, "player.apps[1].rating": 8,
 "player.apps[1].numratings": 2, "player.apps[1].toprank": 0}
JSON
  "$game" --encode-save "$dir/plain.json" > "$dir/settings.json"
}
play() {
  "$game" --headless --online --seed 5 --now 2024-05-01T10:00:00 --board "http://127.0.0.1:$port" \
    --documents "$1"
}
studio "$work/a" "Fjord Works" QVQV8aaaaaaaaaaaa "Rain Radar" 1200
studio "$work/b" "Birch Lab" QVQV9bbbbbbbbbbbb "Snow Day" 600

# A game writes to the board only with the install key its save keeps.
if printf 'wait 100\nget player.installkey\nquit\n' | play "$work/a" | grep -q '"unknown key player.installkey"'; then
  echo "the game keeps no install key yet: skipped"
  exit 0
fi

printf 'wait 4000\nquit\n' | play "$work/a" > /dev/null
printf 'wait 4000\nquit\n' | play "$work/b" > /dev/null
out=$(printf 'wait 4000\nget player.apps[1].toprank\nsaved player.apps[1].toprank\nget topapps[1].appname\nget topapps[2].devname\nquit\n' |
  play "$work/b")
expect() {
  grep -qxF -- "$1" <<<"$out" || { printf 'expected %s in:\n%s\nboard log:\n' "$1" "$out" >&2; cat "$work/board.log" >&2; exit 1; }
}
expect '{"ok":true,"value":2}'
expect '{"ok":true,"value":"Rain Radar"}'
expect '{"ok":true,"value":"Birch Lab"}'
[ "$(grep -c '"value":2' <<<"$out")" -eq 2 ] || { echo "the rank was not saved: $out" >&2; exit 1; }
echo "three games on one board: ok"
