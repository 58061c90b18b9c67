#!/bin/bash
# A studio's first visit to the shop, as a player goes: the Shop tab, the shop's balloon, a book
# bought through the confirmation, the experience that turns the level over, the level-up, and
# the back key to the title screen.
set -euo pipefail
game="$1"
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT

# A studio at level 3, two points short of level 4, with 1,000 coins.
cat >"$docs/plain.json" <<'JSON'
{"player.name": "Tess", "player.uid": "QVQV", "player.tutorial": 6, "player.money": 1000,
 "player.networth": 1000, "player.level": 3, "player.nextxp": 40, "player.startxp": 38,
 "player.xp": 100, "player.energy": 5, "sfx": 1, "music": 0}
JSON
"$game" --encode-save "$docs/plain.json" >"$docs/settings.json"
rm "$docs/plain.json"

answers=$(printf '%s\n' \
  'wait 8000' 'tap play' 'wait 2000' 'tap tab_shop' 'wait 1500' 'scene' \
  'tap veil' 'wait 400' 'scene' \
  'tap item2_buy' 'wait 300' 'scene' 'texts' \
  'tap okay' 'wait 2000' 'scene' \
  'saved player.money' 'saved player.items[2]' 'saved player.level' 'saved player.energy' 'saved player.tutorial3' \
  'tap ok' 'wait 600' 'tap ok' 'wait 600' 'scene' \
  'wait 1100' 'key back' 'wait 400' 'scene' 'quit' |
  "$game" --headless --documents "$docs" --seed 7 --offline)

python3 - "$answers" <<'PY'
import json, sys
lines = [json.loads(l) for l in sys.argv[1].splitlines()]
bad = [l for l in lines if not l.get("ok")]
assert not bad, bad
scenes = [(l["scene"], l["overlays"]) for l in lines if "scene" in l]
values = [l["value"] for l in lines if "value" in l]
texts = [l["texts"] for l in lines if "texts" in l]
assert scenes[0] == ("m_shop", ["ov_tutorial"]), scenes
assert scenes[1] == ("m_shop", []), scenes
assert scenes[2] == ("m_shop", ["ov_confirmbuy"]), scenes
for t in ("Would you like to purchase", "Book: Advanced C+++ for Noobs?", "This item costs:", "100"):
    assert t in texts[0], (t, texts[0])
assert scenes[3] == ("m_shop", ["ov_levelup"]), scenes
# 1,000 - 100 coins; the book taken; level 4; 5 - 1 energy + 2 for the level; the balloon seen.
assert values == [900, 1, 4, 6, 1], values
assert scenes[4] == ("m_shop", []), scenes
assert scenes[5][0] == "m_title", scenes
print("shop first purchase: ok")
PY
