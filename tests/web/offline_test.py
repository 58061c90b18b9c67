#!/usr/bin/env python3
"""Once opened, the game needs no network: with its service worker installed and the server
stopped, a reload still starts the game, which plays on from its own store. A new build put on
the server replaces the old one whole: the next visit runs it, the old copy is dropped, and it is
the new one that then starts without a network."""
import os
import shutil
import tempfile

from servers import Site
from webtest import open_page, run

GAME_FILES = ("Document", "Script", "Fetch", "XHR", "Stylesheet", "Font")


def test(opts, pages):
    page = open_page(opts, pages)
    b = page.browser
    b.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True, timeout=20)
    # The worker takes charge of the page that installed it (or of the next one): a reload while
    # the server still runs makes sure it serves this page's files.
    if not b.evaluate("!!navigator.serviceWorker.controller"):
        page.reload()
    b.wait_for("!!navigator.serviceWorker.controller", 10, "the service worker to control the page")
    p = page.player
    p.to_title()
    p.name_studio("Offline Oak")
    money = p.saved("player.money")

    page.site.stop()
    page.reload()
    p.to_title()
    assert p.get("player.name") == "Offline Oak", p.get("player.name")
    assert p.saved("player.money") >= money
    p.cmd("tap play")
    p.wait_for(lambda: p.scene() == "m_menu", 3000, "the dashboard, with no server")
    # Every file of the site that the game asked for was answered (the page, its scripts, the
    # program and the assets; the browser's own look for a tab icon is not the game's).
    asked = {e["params"]["requestId"]: e["params"]["request"]["url"] for e in b.events
             if e["method"] == "Network.requestWillBeSent" and e["params"].get("type") in GAME_FILES}
    lost = [asked[e["params"]["requestId"]] for e in b.events if e["method"] == "Network.loadingFailed"
            and asked.get(e["params"]["requestId"], "").startswith(page.site.origin)]
    assert not lost, f"with no server these files did not load: {lost}"

    with tempfile.TemporaryDirectory(prefix="ovrelund-next-build-") as work:
        next_build(page, os.path.join(work, "site"))


def next_build(page, site):
    """The same site as another build: every mention of the build's version changed."""
    b = page.browser
    old = b.evaluate("ovrelund.version")
    new = old[::-1] if old[::-1] != old else old + "1"
    shutil.copytree(page.opts.site, site)
    for name in os.listdir(site):
        path = os.path.join(site, name)
        if os.path.isfile(path) and name.endswith((".html", ".js", ".txt", ".webmanifest")):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(old, new))
    port = page.site.port
    page.site.close()
    page.site = Site(page.opts.source, site, port=port)  # the same origin, the new files
    page.reload()
    assert b.evaluate("ovrelund.version") == new, "the reload did not run the new build"
    b.wait_for(f"caches.keys().then(k => k.length === 1 && k[0].endsWith({new!r}))", 20,
               "the new build's copy alone in the cache", await_promise=True)
    page.player.to_title()
    assert page.player.get("player.name") == "Offline Oak"

    page.site.stop()
    page.reload()
    assert b.evaluate("ovrelund.version") == new, "with no server an old build started"
    page.player.to_title()


if __name__ == "__main__":
    run("web offline", test)
