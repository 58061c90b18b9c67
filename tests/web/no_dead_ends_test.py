#!/usr/bin/env python3
"""No dead ends in the page, by a player's touches and keys: a browser has no game network, so
the title's left button opens the credits, and Escape and the back gesture bring the title back
with no quit question over it; the site is built without a board, so the charts say the game is
offline although the browser is online. Nothing the page shows is a service's stand-in card."""
import studio
from webtest import Page, run


def on(page, scene, what):
    page.player.wait_for(lambda: page.player.scene() == scene, 3000, what)


def escape(browser):
    for kind in ("keyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                                "windowsVirtualKeyCode": 27})


def test(opts, pages):
    page = Page(opts)
    pages.append(page)
    studio.put_save(page, studio.busy_studio(opts, apps=1, conversion=0, name="Quiet Lane"))
    page.open()  # a driven page: what a player's browser shows, on the driver's clock
    p, b = page.player, page.browser
    p.to_title()
    files = [o.get("file") for o in p.cmd("objects")["objects"]]
    assert "art/icon_credits.png" in files, "the left button shows the game network's board"

    b.touch(*page.centre_of("leaderboard"))
    on(page, "m_credits", "the credits after the left button")
    assert not p.visible("leaderboard_card"), "a stand-in's card in the page"
    escape(b)
    on(page, "m_title", "the title after Escape on the credits")
    p.cmd("wait 1200")  # the back key rests for a second after each press
    assert p.overlays() == [], p.overlays()

    p.cmd("wait 2000")  # the title's buttons come up again
    b.touch(*page.centre_of("leaderboard"))
    on(page, "m_credits", "the credits again")
    b.evaluate("history.back()")
    on(page, "m_title", "the title after the back gesture")

    p.cmd("wait 3000")
    b.touch(*page.centre_of("play"))
    on(page, "m_menu", "the dashboard")
    p.close_balloons()
    b.touch(*page.centre_of("tab_charts"))
    on(page, "m_charts", "the charts")
    assert p.get("isOnline") == 1, "the browser was offline: the notice would say nothing new"
    assert p.visible("offline_line1") and p.visible("offline_line2"), "the charts of a site with no board say nothing"


if __name__ == "__main__":
    run("web no dead ends", test)
