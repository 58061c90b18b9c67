#!/usr/bin/env python3
"""No tab writes a save older than the one stored, whatever the tabs' locks say. A holding tab
put to sleep has the game taken from it by "Play here", and once awake it saves nothing over the
new tab's changes; a browser without Web Locks moves the game over its channel alone, and one
without a channel either lets the later tab play while the earlier stops writing at once; a tab
killed in the middle of a save leaves the save that completed for the next one."""
import json

from webtest import Page, run
from tabs_test import ANOTHER_TAB, COPY_KEY, press_play_here, shows

COPY_GENERATION = f"Number(localStorage.getItem({json.dumps(COPY_KEY)}).split(' ')[0])"
# A page that can be put to sleep: asleep, it hears nothing its channel brings (a frozen page
# takes in no messages; Chromium's emulated freeze still lets them in and half runs them).
SLEEPY = """window.BroadcastChannel = class extends BroadcastChannel {
  set onmessage(f) { super.onmessage = e => { if (!window.asleep) f(e); }; }
  get onmessage() { return super.onmessage; }
};"""
NO_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});"
NO_CHANNEL = NO_LOCKS + " delete window.BroadcastChannel;"


def fresh_browser(opts, pages, without=None):
    page = Page(opts)
    pages.append(page)
    if without:
        page.browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": without})
    return page


def opened_tab(page, without):
    tab = page.tab(query=None)
    if without:
        tab.browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": without})
    return tab


def options_switch(p, name):
    """Flips a switch on the options screen, from the title, and answers its saved value."""
    p.cmd("tap options")
    p.cmd("wait 600")
    p.cmd("tap " + name)
    value = p.saved(name)
    p.cmd("tap back")
    p.cmd("wait 600")
    p.cmd("wait 3000")
    return value


def asleep(opts, pages):
    a = fresh_browser(opts, pages, SLEEPY)
    a.open("drive&seed=3")
    a.player.to_title()
    b = opened_tab(a, None)
    b.open("drive&seed=4", ready=False)
    shows(b, ANOTHER_TAB)
    a.browser.evaluate("window.asleep = true")
    a.browser.call("Page.setWebLifecycleState", {"state": "frozen"})
    press_play_here(b)  # no answer from the sleeping tab: the game is taken from it
    b.ready(timeout=20)
    b.player.to_title()
    music = options_switch(b.player, "music")
    generation = b.browser.evaluate(COPY_GENERATION)

    a.browser.call("Page.setWebLifecycleState", {"state": "active"})
    a.browser.evaluate("window.asleep = false; ovrelund.drive('event suspend')")  # its save, if it still could
    shows(a, ANOTHER_TAB)
    assert b.browser.evaluate(COPY_GENERATION) == generation, "the woken tab wrote over the newer save"
    assert b.player.saved("music") == music


def without_locks(opts, pages):
    a = fresh_browser(opts, pages, NO_LOCKS)
    a.open("drive&seed=3")
    assert a.browser.evaluate("navigator.locks === undefined")
    a.player.to_title()
    music = options_switch(a.player, "music")
    b = opened_tab(a, NO_LOCKS)
    b.open("drive&seed=4", ready=False)
    shows(b, ANOTHER_TAB)  # the holding tab answered over the channel
    press_play_here(b)
    b.ready()
    shows(a, ANOTHER_TAB)
    assert b.player.get("music") == music


def without_locks_or_channel(opts, pages):
    a = fresh_browser(opts, pages, NO_CHANNEL)
    a.open("drive&seed=3")
    a.player.to_title()
    b = opened_tab(a, NO_CHANNEL)
    b.open("drive&seed=4")  # nobody to ask: the later tab plays
    shows(a, ANOTHER_TAB)  # and the earlier one stops at once
    generation = b.browser.evaluate(COPY_GENERATION)
    a.browser.evaluate("ovrelund.drive('event exit')")  # its exit save, if it still could
    assert b.browser.evaluate(COPY_GENERATION) == generation, "the earlier tab wrote over the later one's save"


def killed_mid_save(opts, pages):
    a = fresh_browser(opts, pages)
    a.open("drive&seed=3")
    a.player.to_title()
    # The switch is saved and the tab killed straight after, before IndexedDB can have caught up.
    a.player.cmd("tap options")
    a.player.cmd("wait 600")
    b = opened_tab(a, None)
    a.browser.evaluate("ovrelund.drive('tap vibrate')")
    a.browser.crash()
    b.open("drive&seed=4")
    assert b.player.saved("vibrate") == 0, "the save that completed before the kill is lost"


def test(opts, pages):
    for case in (asleep, without_locks, without_locks_or_channel, killed_mid_save):
        case(opts, pages)
        for page in pages:
            page.close()
        pages.clear()


if __name__ == "__main__":
    run("web tabs never write an older save", test)
