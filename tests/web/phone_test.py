#!/usr/bin/env python3
"""The phone's own gestures on the page: a screen larger than a phone's, turned, keeps the game
playable in its letterbox (a finger at the Options button's new place opens the options; a
phone turned sideways pauses instead, sideways_test.py), and Escape and the back gesture (the
browser's history going back) are the game's back key, leaving the player on the page."""
from webtest import open_page, run


def on(page, scene, what):
    page.player.wait_for(lambda: page.player.scene() == scene, 2000, what)


def test(opts, pages):
    page = open_page(opts, pages)
    p, b = page.player, page.browser
    p.to_title()

    # Turned, on a tablet's screen: the page takes its new size and the game follows it.
    b.set_screen(1024, 768)
    b.wait_for("innerWidth === 1024 && innerHeight === 768", 5, "the page's new size")
    b.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))", await_promise=True)
    b.touch(*page.centre_of("options"))
    on(page, "m_options", "the options after a touch on the turned screen")

    b.evaluate("window.stillHere = true")
    b.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": "Escape", "code": "Escape",
                                      "windowsVirtualKeyCode": 27})
    b.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Escape", "code": "Escape", "windowsVirtualKeyCode": 27})
    on(page, "m_title", "the title after Escape")

    p.cmd("wait 3000")  # the title's buttons come up again
    b.touch(*page.centre_of("options"))
    on(page, "m_options", "the options again")
    b.evaluate("history.back()")
    on(page, "m_title", "the title after the back gesture")
    assert b.evaluate("window.stillHere === true"), "the back gesture left the page"


if __name__ == "__main__":
    run("web phone gestures", test)
