#!/usr/bin/env python3
"""Leaving the page is the game's exit, as closing the app is on a phone: in plain play (the
page's own clock, nobody driving) the sales tick counts play time and coins in memory only, and
a reload must find them saved. The driven page takes its application events from the driver
instead, so this is played without it."""
import time

import studio
from webtest import Page, run


def counters(p):
    return {k: p.get(k) for k in ("player.playtime", "player.money", "player.apps[1].sales")}


def test(opts, pages):
    page = Page(opts)
    pages.append(page)
    studio.put_save(page, studio.busy_studio(opts, apps=1, conversion=5, name="Away Works"))
    page.open(query="")
    b = page.browser
    b.wait_for("JSON.parse(ovrelund.drive('scene')).scene === 'm_title'", 20, "the title screen")
    time.sleep(3)  # seconds of play the sales tick counts
    before = counters(page.player)
    assert before["player.playtime"] != page.player.saved("player.playtime"), "nothing was left to save"

    page.reload()
    after = counters(page.player)
    for key, value in before.items():
        assert after[key] >= value, f"leaving the page lost {key}: {value} before, {after[key]} after"


if __name__ == "__main__":
    run("web leaving the page", test)
