#!/usr/bin/env python3
"""Real input without the driver: a finger (touch events) on a phone, and the mouse on a desktop
window, pressed where the title's Play button is drawn, reach the new studio; the phone's
keyboard types the studio's name into the page's input element, erases and returns as the game's
own typing does. The driver only reads where the button is and what the screens show."""
import os
import tempfile
import time

from player import Player, Program
from webtest import Page, run

TYPED, ERASED = "Tess Wörkss", 1  # a letter the name does not take, and one too many


def title_ready(page):
    """The title on the page's own clock: the driver only looks, nothing is run for it."""
    page.browser.wait_for("JSON.parse(ovrelund.drive('scene')).scene === 'm_title'", 20, "the title screen")
    time.sleep(3.2)  # the title's buttons come up about 2.5 s in
    assert page.player.visible("play"), "the title shows no Play button"


def reaches_new_studio(page, press):
    x, y = page.centre_of("play")
    press(x, y)
    p = page.player
    # The touch is handled on the page's next frames, on the page's own clock.
    page.browser.wait_for("JSON.parse(ovrelund.drive('scene')).scene === 'm_devname'", 10,
                          f"the new studio after pressing Play at ({x:.0f}, {y:.0f})")
    assert p.scene() == "m_devname"


def key(browser, name, code, text=None):
    for kind in ("keyDown", "keyUp"):
        event = {"type": kind, "key": name, "code": name, "windowsVirtualKeyCode": code}
        if text and kind == "keyDown":
            event["text"] = text
        browser.call("Input.dispatchKeyEvent", event)


def name_as_the_game_takes_it(opts):
    """The headless game given the same typing: the name the page must end up with."""
    with tempfile.TemporaryDirectory() as docs:
        with Program(os.path.join(opts.bin, "ovrelund"), "--headless", "--documents", docs) as game:
            p = Player(game)
            p.to_title()
            p.cmd("tap play")
            p.cmd("wait 600")
            p.cmd("type " + TYPED)
            p.cmd(f"erase {ERASED}")
            p.cmd("enter")
            p.cmd("wait 600")
            return p.get("player.name")


def types_the_name(opts, page):
    b = page.browser
    b.wait_for("document.activeElement && document.activeElement.id === 'typing'", 5,
               "the page's input element to take the keyboard on the name field")
    b.call("Input.insertText", {"text": TYPED})
    for _ in range(ERASED):
        key(b, "Backspace", 8)
    key(b, "Enter", 13, "\r")
    b.wait_for("JSON.parse(ovrelund.drive('scene')).scene === 'm_funds'", 10, "the funds after the return key")
    expected = name_as_the_game_takes_it(opts)
    assert page.player.get("player.name") == expected, (page.player.get("player.name"), expected)


def test(opts, pages):
    page = Page(opts)
    pages.append(page)
    page.open(query="")  # plain play: the page's own clock and input
    title_ready(page)
    reaches_new_studio(page, page.browser.touch)
    types_the_name(opts, page)

    # The mouse, on a desktop window lying on its side: the content area is then wider than the
    # phone's and its points bigger. From empty storage again, so Play leads to the new studio: a
    # browser of its own, since the first page's last writes to its storage may still land after
    # a clear of that storage.
    desk = Page(opts, screen={"width": 900, "height": 600, "scale": 1, "mobile": False}, site=page.site)
    pages.append(desk)
    desk.open(query="")
    title_ready(desk)
    reaches_new_studio(desk, desk.browser.click)


if __name__ == "__main__":
    run("web touch", test)
