#!/usr/bin/env python3
"""Each phone gets the art its screen shows sharply and nothing more: a big phone (430 x 932 CSS
pixels at 3x, a content scale of 4) fetches and draws the "_4x" pictures; a 390 x 844 phone at 3x
(scale 3) the "_2x" ones, and never downloads a "_4x"."""
import re

from webtest import Page, run

BIG_PHONE = {"width": 430, "height": 932, "scale": 3}
PHONE = {"width": 390, "height": 844, "scale": 3}


def pictures_fetched(page):
    urls = [e["params"]["request"]["url"] for e in page.browser.events if e["method"] == "Network.requestWillBeSent"]
    return [u for u in urls if re.search(r"/assets/.*\.(png|webp)\?", u)]


def title_on(opts, pages, screen):
    page = Page(opts, screen=screen)
    pages.append(page)
    page.open()  # the driven page fetches every file it will use before the game starts
    page.player.to_title()
    return page


def test(opts, pages):
    big = title_on(opts, pages, BIG_PHONE)
    fetched = pictures_fetched(big)
    assert fetched and all("_4x." in u for u in fetched), [u for u in fetched if "_4x." not in u][:5]
    drawn = big.browser.evaluate("FS.analyzePath('/assets/art/title_app_4x.png').exists && "
                                 "!FS.analyzePath('/assets/art/title_app_2x.png').exists")
    assert drawn, "the title does not draw its _4x picture"
    # The same place in points, whatever the twin: the picture's size is its plain one.
    logo = big.player.objects()["logo_bottom"]["bounds"]
    pages.remove(big)
    big.close()

    phone = title_on(opts, pages, PHONE)
    fetched = pictures_fetched(phone)
    assert fetched and not any("_4x." in u for u in fetched), [u for u in fetched if "_4x." in u][:5]
    assert all("_2x." in u for u in fetched), [u for u in fetched if "_2x." not in u][:5]
    small = phone.player.objects()["logo_bottom"]["bounds"]
    assert abs((logo[2] - logo[0]) - (small[2] - small[0])) < 0.5, (logo, small)


if __name__ == "__main__":
    run("web sharp art", test)
