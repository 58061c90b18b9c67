#!/usr/bin/env python3
"""Real input without the driver: a finger (touch events) on a phone, and the mouse on a desktop
window, pressed where the title's Play button is drawn, reach the new studio. The driver only
reads where the button is and which screen is up."""
import time

from webtest import Page, run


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


def test(opts, pages):
    page = Page(opts)
    pages.append(page)
    page.open(query="")  # plain play: the page's own clock and input
    title_ready(page)
    reaches_new_studio(page, page.browser.touch)

    # The mouse, on a desktop window lying on its side: the content area is then wider than the
    # phone's and its points bigger. Nothing was saved on the way, so the reloaded page starts on
    # the title again.
    page.browser.set_screen(900, 600, scale=1, mobile=False)
    page.reload()
    title_ready(page)
    reaches_new_studio(page, page.browser.click)


if __name__ == "__main__":
    run("web touch", test)
