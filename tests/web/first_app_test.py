#!/usr/bin/env python3
"""A phone's first visit, from empty storage: a new studio, an app designed, coded, completed and
launched through ovrelund.drive with the lines the headless scripts send; then a reload of the
page finds the game where it was: the money, the app, the tutorial flags and the install key the
browser's secure source made."""
import re

from webtest import open_page, run

FLAGS = ["player.tutorial"] + [f"player.tutorial{i}" for i in range(2, 10)]
KEPT = ["player.name", "player.numapps", "player.apps[1].title", "player.apps[1].progress",
        "player.apps[1].complexity", "player.level", "player.xp", "player.installkey"] + FLAGS


def test(opts, pages):
    page = open_page(opts, pages, "drive&seed=11")
    p = page.player
    assert p.get("player.name") in (None, ""), "the storage was not empty"
    p.to_title()
    p.first_app("Tess Works", "Rocket Run")

    assert p.get("player.apps[1].title") == "Rocket Run"
    assert p.get("player.apps[1].progress") == p.get("player.apps[1].complexity")
    before = {k: p.get(k) for k in KEPT}
    stored = {k: p.saved(k) for k in KEPT}
    assert before["player.tutorial"] not in (None, 0), before
    assert re.fullmatch("[0-9a-f]{64}", before["player.installkey"] or ""), before["player.installkey"]
    money = p.saved("player.money")

    # The driven page takes no exit from the browser (the driver sends application events), so a
    # reload here is a phone's app killed: what the saves completed must all be there.
    page.reload()
    assert p.get("player.money") == money, (money, p.get("player.money"))
    p.to_title()
    after = {k: p.get(k) for k in KEPT}
    assert after == before, f"the reload lost something:\n before {before}\n after  {after}"
    assert {k: p.saved(k) for k in KEPT} == stored, "the store changed across the reload"
    # And the player goes on where they left off: Play leads to the dashboard with the app on it.
    p.cmd("tap play")
    p.wait_for(lambda: p.scene() == "m_menu", 3000, "the dashboard after Play")
    p.settle(1500)
    assert p.visible("app1_title"), p.objects().keys()
    assert p.objects()["app1_title"]["text"] == "Rocket Run"


if __name__ == "__main__":
    run("web first app", test)
