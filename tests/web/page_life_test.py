#!/usr/bin/env python3
"""The page around the game on a phone. Turned sideways, the game pauses under "Turn your phone
upright to play." (its picture hidden, its clock still) and plays on when turned back; a page
opened sideways starts the game only once upright, in the upright shape. Quit's OK saves and
leaves a plain page "Ovrelund is closed." with nothing of the game under it, and "Play again"
starts it afresh."""
import json
import time

import studio
from tabs_test import COPY_KEY, press_play_here, shows
from webtest import PHONE, Page, run

UPRIGHT = "Turn your phone upright to play."
SIDEWAYS = {"width": PHONE["height"], "height": PHONE["width"]}
SAVE = {"sfx": 0, "music": 0, "vibrate": 0, "player.name": "Turn Works", "player.money": 100, "player.tutorial": 99}


def turn(page, screen, settle=True):
    b = page.browser
    b.call("Emulation.setDeviceMetricsOverride", {**screen, "deviceScaleFactor": PHONE["scale"], "mobile": True})
    if settle:
        b.wait_for(f"innerWidth === {screen['width']}", 5, "the page's new size")


def hidden_game(page):
    return page.browser.evaluate("document.getElementById('stage').style.visibility === 'hidden'")


def sideways(opts, pages):
    page = Page(opts)
    pages.append(page)
    studio.put_save(page, studio.encode(opts, SAVE))
    page.open(query="")  # plain play: the page's own clock and life, the sales tick counting time
    p = page.player

    turn(page, SIDEWAYS)
    shows(page, UPRIGHT)
    assert hidden_game(page) and p.get("player.suspended") == 1
    played = p.get("player.playtime")
    time.sleep(2.2)
    assert p.get("player.playtime") == played, "the game played on while sideways"

    turn(page, {"width": PHONE["width"], "height": PHONE["height"]})
    page.browser.wait_for("document.getElementById('page-notice').style.display === 'none'", 5, "the notice gone")
    assert not hidden_game(page) and p.get("player.suspended") == 0
    page.browser.wait_for(f"JSON.parse(ovrelund.drive('get player.playtime')).value > {played}", 5,
                          "the game playing again")

    # Opened sideways, the game waits; upright, it starts in the upright shape.
    late = page.tab(query=None)
    page.browser.close_page()
    turn(late, SIDEWAYS, settle=False)  # before its page opens
    late.open("drive", ready=False)
    shows(late, UPRIGHT)
    time.sleep(0.5)
    assert late.browser.drive("scene")["error"] == "the game has not started yet"
    turn(late, {"width": PHONE["width"], "height": PHONE["height"]})
    late.ready()
    width, height = late.content
    assert width < height, late.content


def quits(opts, pages):
    page = Page(opts)
    pages.append(page)
    page.open("drive&seed=4")
    p, b = page.player, page.browser
    p.to_title()
    p.cmd("key back")
    p.cmd("wait 400")
    p.expect_scene("m_title")
    assert p.overlays() == ["ov_confirmquit"]
    copy = f"Number(localStorage.getItem({json.dumps(COPY_KEY)}).split(' ')[0])"
    before = b.evaluate(copy)
    p.cmd("tap okay")
    shows(page, "Ovrelund is closed.")
    assert "Play again" in b.evaluate("document.getElementById('page-notice').textContent")
    assert hidden_game(page) and b.evaluate(copy) > before, "quit saved nothing, or left the game showing"
    assert "the game has ended" in b.drive("scene")["error"]

    b.forget_events()
    press_play_here(page)  # the notice's one button: Play again
    b.wait_event("Page.loadEventFired")
    page.ready()
    p.to_title()


def test(opts, pages):
    sideways(opts, pages)
    quits(opts, pages)


if __name__ == "__main__":
    run("web page life", test)
