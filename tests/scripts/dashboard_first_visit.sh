#!/bin/bash
# A new studio's first visit to the dashboard, as a player goes: name, funds, the first two
# tutorial balloons, the New-app row into the wizard, back, and back again to the title.
set -euo pipefail
game="$1"
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT

answers=$(printf '%s\n' \
  'wait 8000' 'tap play' 'wait 1000' 'type Tess' 'enter' 'wait 1000' 'tap option1' 'wait 3000' \
  'scene' 'get player.tutorial' 'wait 1500' 'get tutorialactive' \
  'tap veil' 'wait 300' 'objects' 'tap veil' 'wait 400' 'scene' 'get tutorialactive' \
  'tap newapp' 'wait 400' 'scene' 'get curappID' \
  'wait 1100' 'key back' 'wait 400' 'scene' \
  'wait 1100' 'key back' 'wait 400' 'scene' 'quit' |
  "$game" --headless --documents "$docs" --seed 7)

python3 - "$answers" <<'PY'
import json, sys
lines = [json.loads(l) for l in sys.argv[1].splitlines()]
bad = [l for l in lines if not l.get("ok")]
assert not bad, bad
scenes = [l["scene"] for l in lines if "scene" in l]
values = [l["value"] for l in lines if "value" in l]
assert scenes[0] == "m_menu", scenes
assert values[0] == 1, values            # the first entry moved the tutorial to 1
assert values[1] == 1, values            # a balloon of the main tutorial is up
balloons = [o.get("file") for l in lines if "objects" in l for o in l["objects"] if o.get("id") == "balloon"]
assert balloons == ["art/tutorial_balloon2.png"], balloons
assert values[2] == 0, values            # balloon 2 closed
assert scenes[1] == "m_menu" and scenes[2] == "ov_appwiz1", scenes
assert values[3] == 1, values            # the new app takes slot 1
assert scenes[3] == "m_menu", scenes
assert scenes[4] == "m_title", scenes
print("dashboard first visit: ok")
PY
