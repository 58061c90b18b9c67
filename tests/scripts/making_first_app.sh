#!/bin/bash
# A new player's first app, as a player goes: a new studio, the New-app row, the three wizard
# steps (with the tutorial balloons they bring), the first coding stint solved key by key, and
# the way back to the dashboard with one point of progress.
source "$(dirname "$0")/../support/driver_script.sh" "$@"

python3 - "$game" "$work" <<'PY'
import sys
from driver_session import NEW_STUDIO, Session

game, docs = sys.argv[1], sys.argv[2]
g = Session(game, "--headless", docs, "--seed", "11")
cmd, objects = g.cmd, g.objects


def close_balloons():
    if not g.close_balloons():
        raise SystemExit("a tutorial balloon does not close")


g.run(*NEW_STUDIO)
close_balloons()
assert cmd("scene")["scene"] == "m_menu"
money = cmd("get player.money")["value"]

cmd("tap newapp"); cmd("wait 400")
assert cmd("scene")["scene"] == "ov_appwiz1"
cmd("tap title"); cmd("type Rocket Run!"); cmd("enter"); cmd("wait 1000")
close_balloons()
assert cmd("scene")["scene"] == "ov_appwiz2", cmd("scene")
assert cmd("get newapp.title")["value"] == "Rocket Run"
o = objects()
assert o["cost"]["text"] == "200" and o["complexity"]["text"] == "Complexity: 3", o["cost"]
cmd("tap next"); cmd("wait 1000")
close_balloons()
assert cmd("scene")["scene"] == "ov_appwiz3"
cmd("tap okay"); cmd("wait 1500")
close_balloons()
assert cmd("scene")["scene"] == "m_game"
assert cmd("saved player.money")["value"] == money - 200
assert cmd("saved player.apps[1].title")["value"] == "Rocket Run"

solved = 0
while solved < 40:
    o = objects()
    syms = [o[f"sym{i}"]["file"] for i in range(1, 5) if f"sym{i}" in o]
    if not syms:
        break
    keys = {o[k]["file"]: k[:-len("_symbol")] for k in o if k.startswith("key") and k.endswith("_symbol")}
    for s in syms:
        cmd("tap " + keys[s])
        close_balloons()
    cmd("wait 600")
    solved += 1
assert solved == 25, solved
cmd("wait 2000")
assert "continue" in objects()
assert cmd("saved player.apps[1].progress")["value"] == 1
cmd("tap monitor"); cmd("wait 400")
assert cmd("scene")["scene"] == "m_menu"
assert cmd("get player.fromgame")["value"] == 0  # the dashboard took it on entry
g.quit(timeout=30)
print("making first app: ok")
PY
