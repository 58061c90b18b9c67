#!/usr/bin/env python3
"""What the game asks of the phone outside itself goes through the browser's own interfaces: in
plain play, the shop's offer to like the game's social page opens that page (window.open, the
address from the settings of the web build), all by a player's touches. The site as built here
sets no page, and then makes no such offer: the test serves it with a page set, as a studio
would build it for its own host."""
import datetime
import json
import os
import shutil
import tempfile
import time

import studio
from servers import Site
from webtest import Page, run

PAGE = "https://ovrelund.example/social"

# Notes what the page asks to open, and opens nothing.
LISTEN = "window.__opened = []; window.open = (url, ...rest) => { window.__opened.push(String(url)); return null; };"


def touch(page, name, then, what):
    page.browser.touch(*page.centre_of(name))
    page.wait_scene(then, 10, what)


def link_or_copy(src, dst):
    try:
        os.link(src, dst)
    except OSError:
        shutil.copy2(src, dst)


def site_with_a_page(opts, folder):
    """The built site, its settings naming the studio's social page (every other file as built)."""
    copy = os.path.join(folder, "site")
    # Hard links, not symbolic ones: the server refuses a file whose real path leaves its folder.
    shutil.copytree(opts.site, copy, copy_function=link_or_copy)
    path = os.path.join(copy, "config", "web.json")
    with open(path) as f:
        settings = json.load(f)
    settings["social"]["facebookPage"] = PAGE
    os.remove(path)
    with open(path, "w") as f:
        json.dump(settings, f)
    return Site(opts.source, copy)


def test(opts, pages):
    folder = tempfile.mkdtemp(prefix="ovrelund-site-")
    try:
        offer_opens_the_page(opts, pages, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def offer_opens_the_page(opts, pages, folder):
    site = site_with_a_page(opts, folder)
    pages.append(site)
    page = Page(opts, site=site)
    pages.append(page)
    b = page.browser
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    studio.put_save(page, studio.busy_studio(opts, apps=1, conversion=0, name="Social Works", last_login=now))
    b.call("Page.addScriptToEvaluateOnNewDocument", {"source": LISTEN})
    page.open(query="")  # plain play: a driven page only records such calls
    page.wait_scene("m_title")
    time.sleep(3.2)  # the title's buttons come up about 2.5 s in
    touch(page, "play", "m_menu", "the dashboard")
    time.sleep(1)
    touch(page, "tab_shop", "m_shop", "the shop")
    offer = None
    for _ in range(6):  # the offers stand low in the list: the finger scrolls to them
        time.sleep(1)
        rows = {o["text"]: o["id"][:-len("_title1")] for o in page.player.cmd("objects")["objects"]
                if o.get("id", "").endswith("_title1") and o.get("text")}
        offer = rows.get("Like our Facebook Page")
        if offer and page.player.visible(offer + "_buy"):
            break
        x, y = page.centre_of("shop_list")
        b.drag(x, y + 150, 0, -300)
    assert offer, f"no social offer in the shop: {sorted(rows)}"
    b.touch(*page.centre_of(offer + "_buy"))
    b.wait_for("JSON.parse(ovrelund.drive('scene')).overlays.includes('ov_confirmbuy')", 10,
               "the purchase confirmation")
    time.sleep(0.5)
    b.touch(*page.centre_of("okay"))
    b.wait_for("__opened.length > 0", 10, "the social page opened")
    assert b.evaluate("__opened") == [PAGE], b.evaluate("__opened")


if __name__ == "__main__":
    run("web outside the game", test)
