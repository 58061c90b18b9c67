#!/usr/bin/env python3
"""One tab holds the game, in one browser profile with two and three tabs: later tabs show
"Ovrelund is open in another tab." and start nothing; every change of the holding tab survives
their closing; "Play here" moves the game with nothing lost, the old tab shows the notice and
writes nothing more, also when it closes; and a tab that let the game go takes it back the same
way. The holding tab is driven; the others play plainly, so that closing one runs its exit
save, as it does on a phone."""
import json

import studio
from save_at_once_test import wait_until_in_indexeddb
from webtest import Page, run

ANOTHER_TAB = "Ovrelund is open in another tab."
COPY_KEY = "ovrelund:/documents/settings.json"
SAVE = {"sfx": 1, "music": 1, "vibrate": 1, "player.name": "Tab Works", "player.money": 5221,
        "player.tutorial": 99, "player.numruns": 3}


def notice(page):
    """The page's notice over the game, or None."""
    return page.browser.evaluate("(() => { const n = document.getElementById('page-notice');"
                                 " return n && n.style.display === 'flex' ? n.textContent : null; })()")


def shows(page, text, timeout=10):
    page.browser.wait_for("(() => { const n = document.getElementById('page-notice');"
                          f" return !!n && n.style.display === 'flex' && n.textContent.startsWith({json.dumps(text)}); }})()",
                          timeout, f"the notice {text!r}")


def press_play_here(page):
    b = page.browser
    b.call("Page.bringToFront")
    x, y = b.evaluate("(() => { const r = document.getElementById('page-notice-button').getBoundingClientRect();"
                      " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    b.touch(x, y)


def front(page):
    page.browser.call("Page.bringToFront")
    page.browser.wait_for("document.visibilityState === 'visible'", 5, "the tab in front")


def holds_its_save(page):
    """The browser's storage holds exactly this tab's last save: localStorage's copy at once, and
    IndexedDB once it has caught up."""
    kept = page.browser.evaluate(f"(() => {{ const c = localStorage.getItem({json.dumps(COPY_KEY)});"
                                 " const text = c.slice(c.indexOf(' ', c.indexOf(' ') + 1) + 1);"
                                 " return text === FS.readFile('/documents/settings.json', {encoding: 'utf8'}); })()")
    assert kept, "localStorage's copy is not this tab's save"
    wait_until_in_indexeddb(page.browser)


def test(opts, pages):
    a = Page(opts)
    pages.append(a)
    studio.put_save(a, studio.encode(opts, SAVE))
    a.open("drive&seed=8")
    a.player.to_title()
    a.player.cmd("tap options")
    a.player.cmd("wait 600")
    a.player.cmd("tap music")
    assert a.player.saved("music") == 0

    # Two more tabs: each says where the game is, and starts nothing.
    others = [a.tab(query="", ready=False) for _ in range(2)]
    for tab in others:
        shows(tab, ANOTHER_TAB)
        assert "Play here" in notice(tab)
        assert not tab.browser.evaluate("!!(window.Module && Module['ovr'] && Module['ovr'].started)")

    front(a)
    a.player.cmd("tap sound")
    for tab in others:
        tab.close()
    holds_its_save(a)  # their closing wrote nothing over it

    # Play here: the holding tab saves and lets go, the game moves with everything in it.
    d = a.tab(query="", ready=False)
    shows(d, ANOTHER_TAB)
    press_play_here(d)
    d.ready()
    shows(a, ANOTHER_TAB)
    assert a.browser.evaluate("ovrelund.drive('scene')").find("the game has ended") > 0
    assert (d.player.get("music"), d.player.get("sfx"), d.player.get("player.money")) == (0, 0, 5221)

    # The tab that let go takes the game back the same way: a fresh start of its page.
    press_play_here(a)
    a.browser.wait_event("Page.loadEventFired")
    a.ready()
    shows(d, ANOTHER_TAB)
    assert (a.player.get("music"), a.player.get("sfx")) == (0, 0)
    d.close()  # it has let go: its exit writes nothing
    front(a)
    holds_its_save(a)

    # Whatever the tabs did, a later start finds every change.
    runs = a.player.saved("player.numruns")
    last = a.tab(query=None)  # a blank tab first, so that the browser lives on
    pages.append(last)
    a.browser.close_page()
    last.open("drive")
    assert (last.player.saved("music"), last.player.saved("sfx"), last.player.saved("player.name")) == \
        (0, 0, "Tab Works")
    assert last.player.saved("player.numruns") == runs + 1

if __name__ == "__main__":
    run("web one tab holds the game", test)
