#!/bin/bash
# A studio moved between two installs by the driver's studio file commands: exported from one
# (with its icon), refused when foreign or cut short, and imported into the other, which asks,
# starts again on the studio it took and keeps its own aside.
source "$(dirname "$0")/../support/driver_script.sh"

mkdir "$work/from" "$work/to"
cat >"$work/plain.json" <<'JSON'
{"player.name": "Quick Works", "player.uid": "QVQV8aaaaaaaaaaaa", "player.tutorial": 6,
 "player.money": 4321, "player.networth": 4321, "player.installkey": "ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12",
 "player.numapps": 1, "player.apps[1].title": "Swift Sums", "player.apps[1].appicon": "app1.png",
 "player.apps[1].progress": 1, "player.apps[1].complexity": 1, "sfx": 0, "music": 0}
JSON
"$game" --encode-save "$work/plain.json" >"$work/from/settings.json"
cp "$(dirname "$0")/../../assets/art/icon_app_items.png" "$work/from/app1.png"

answer=$(printf '%s\n' 'wait 6000' "export $work/quick.txt" 'quit' |
  "$game" --headless --documents "$work/from" --offline | sed -n 2p)
grep -q '"name":"Ovrelund Quick Works ' <<<"$answer" || { echo "export answered $answer" >&2; exit 1; }
head -c 200 "$work/quick.txt" > "$work/cut.txt"
printf '{"game":"Elsewhere","save":"1"}' > "$work/foreign.txt"

answers=$(printf '%s\n' 'wait 6000' 'tap options' 'wait 600' 'get player.numruns' \
  "import $work/foreign.txt" "import $work/cut.txt" "import $work/quick.txt" 'wait 400' 'scene' \
  'tap okay' 'wait 400' 'scene' 'wait 6000' 'scene' 'get player.name' 'get player.money' \
  'saved player.installkey' 'get player.apps[1].appicon' 'quit' |
  "$game" --headless --documents "$work/to" --offline --seed 2)

python3 - "$answers" "$work/to" <<'PY'
import json, os, sys
lines = [json.loads(l) for l in sys.argv[1].splitlines()]
to = sys.argv[2]
refusals = [l.get("error") for l in lines if not l.get("ok")]
assert refusals == ["This is not an Ovrelund studio file.", "This studio file is damaged or cut short."], refusals
assert any(l.get("studio") == "Quick Works" for l in lines), lines
scenes = [(l["scene"], l["overlays"]) for l in lines if "scene" in l]
assert scenes == [("m_options", ["ov_confirmimport"]), ("m_load", []), ("m_title", [])], scenes
values = [l["value"] for l in lines if "value" in l]
assert values[1:] == ["Quick Works", 4321, "ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12ab12", "app1.png"], values
with open(os.path.join(to, "app1.png"), "rb") as f:
    assert f.read(8) == b"\x89PNG\r\n\x1a\n", "the icon did not come along"
assert os.path.exists(os.path.join(to, "studio-before-import.txt")), os.listdir(to)
PY
echo "studio file: ok"
