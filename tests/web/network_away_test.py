#!/usr/bin/env python3
"""A first visit whose network goes away once the game has started: the loading screen stays, with
a spinner and "Waiting for the network…", instead of handing over to a title without its
pictures; when the network comes back the files arrive and the title opens whole. Nothing the
player did is lost on the way (the studio's first run is counted and saved)."""
import time

from webtest import Page, run

SLOW = {"offline": False, "latency": 40, "downloadThroughput": 400_000, "uploadThroughput": 200_000}
AWAY = {"offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0}


def test(opts, pages):
    page = Page(opts, screen={"width": 390, "height": 844, "scale": 3})
    pages.append(page)
    b, p = page.browser, page.player
    b.call("Network.emulateNetworkConditions", SLOW)
    page.open(query="")
    b.call("Network.emulateNetworkConditions", AWAY)
    assert p.scene() == "m_load"

    time.sleep(4.5)  # the loading screen's own 3 seconds, and more
    assert p.scene() == "m_load", "the title opened without its pictures"
    b.wait_for("document.getElementById('waiting').classList.contains('slow')", 5,
               "the spinner's word that the network is away")
    assert p.saved("player.numruns") == 1, "the start was not saved while the network was away"

    b.call("Network.emulateNetworkConditions", SLOW)
    page.wait_scene("m_title", 20, "the title once the network is back")
    assert not b.evaluate("document.getElementById('waiting').classList.contains('on')"), "the spinner stayed"
    early = b.evaluate("Module.ovr.drawnBeforeArrival || {}")
    assert not early, f"pictures drawn before they arrived: {early}"


if __name__ == "__main__":
    run("web network away", test)
