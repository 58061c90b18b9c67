#!/usr/bin/env python3
"""A save is kept the moment it completes: a studio made and the page reloaded in the same
JavaScript task (so IndexedDB, written a moment later, cannot have caught up), and then an
app created and reloaded the same way; each time the reloaded game finds what was saved. Then
the page's copies of the save themselves: a damaged copy in localStorage is ignored and never
replaces the good save, and a page whose localStorage refuses every write says so once in the
game's log and keeps the save in IndexedDB."""
import json

from webtest import open_page, run

STUDIO = ["player.name", "player.money", "player.tutorial"]
APP = ["player.numapps", "player.apps[1].title", "player.apps[1].complexity"]
COPY_KEY = "ovrelund:/documents/settings.json"


def at_once_then_reload(page, lines, keys):
    """Sends the driver's lines and reloads the page in one task; answers the saved values of
    `keys` as they were just before the reload, and the scene then."""
    script = """(() => {
      const answers = %(lines)s.map(line => JSON.parse(ovrelund.drive(line)));
      const failed = answers.find(a => !a.ok);
      const saved = {};
      for (const key of %(keys)s) saved[key] = JSON.parse(ovrelund.drive('saved ' + key)).value;
      const scene = JSON.parse(ovrelund.drive('scene')).scene;
      location.reload();
      return {failed: failed || null, saved: saved, scene: scene};
    })()""" % {"lines": json.dumps(lines), "keys": json.dumps(keys)}
    page.browser.forget_events()
    answer = page.browser.evaluate(script)
    assert answer["failed"] is None, answer
    page.browser.wait_event("Page.loadEventFired")
    page.ready()
    return answer["saved"], answer["scene"]


def saved_now(page, keys):
    return {k: page.player.saved(k) for k in keys}


def test(opts, pages):
    page = open_page(opts, pages, "drive&seed=5")
    p = page.player
    assert p.saved("player.name") in (None, ""), "the storage was not empty"
    p.to_title()

    # A studio: the name typed, the funds chosen, and straight away the reload.
    saved, scene = at_once_then_reload(page, ["tap play", "wait 600", "type Quick Works", "enter", "wait 600",
                                              "tap option1", "wait 3000"], STUDIO)
    assert scene == "m_menu" and saved["player.name"] == "Quick Works", (scene, saved)
    assert saved_now(page, STUDIO) == saved, f"the reload lost the studio: {saved_now(page, STUDIO)}"

    # An app: through the wizard as a player goes, its creation and the reload in one task.
    p.to_title()
    p.cmd("tap play")
    p.wait_for(lambda: p.scene() == "m_menu", 3000, "the dashboard after Play")
    p.settle(1500)
    p.cmd("tap newapp")
    p.cmd("wait 400")
    p.cmd("tap title")
    p.cmd("type Swift Sums")
    p.cmd("tap next")
    p.settle(600)
    p.cmd("tap next")
    p.settle(600)
    p.expect_scene("ov_appwiz3")
    saved, scene = at_once_then_reload(page, ["tap okay", "wait 1000"], APP)
    assert saved["player.apps[1].title"] == "Swift Sums", (scene, saved)
    assert saved_now(page, APP) == saved, f"the reload lost the app: {saved_now(page, APP)}"

    # A damaged copy in localStorage is left aside: IndexedDB's good save is what loads.
    b = page.browser
    good = saved_now(page, STUDIO + APP)
    wait_until_in_indexeddb(b)
    b.evaluate("(() => { const k = %s, v = localStorage.getItem(k);"
               " localStorage.setItem(k, '999999' + v.slice(v.indexOf(' '), -7) + 'garbled'); })()"
               % json.dumps(COPY_KEY))
    page.reload()
    assert saved_now(page, STUDIO + APP) == good, "a damaged copy replaced the save"
    assert any("Ignored the copy of the save" in line for line in p.cmd("log")["lines"])

    # localStorage refusing every write (a private mode, a full disk): one line in the log, the
    # saves still reach IndexedDB, and the copy left from before, now the older, does not win.
    p.to_title()
    p.cmd("tap play")
    p.wait_for(lambda: p.scene() == "m_menu", 3000, "the dashboard after Play")
    wait_until_in_indexeddb(b)
    b.call("Page.addScriptToEvaluateOnNewDocument", {"source": REFUSE_WRITES})
    page.reload()
    p.to_title()  # the loading screen counts the run: a save
    said = [line for line in p.cmd("log")["lines"] if "local storage" in line]
    assert len(said) == 1 and "at once" in said[0], said
    runs = p.saved("player.numruns")
    wait_until_in_indexeddb(b)
    page.reload()
    assert p.get("player.numruns") == runs + 1 and p.saved("player.name") == "Quick Works"


REFUSE_WRITES = "Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };"

# The save in the page's file system and in its IndexedDB (the record IDBFS keeps for the file).
SAVE_IN_INDEXEDDB = """new Promise(done => {
  const open = indexedDB.open('/documents');
  open.onsuccess = () => {
    const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/documents/settings.json');
    get.onsuccess = () => {
      open.result.close();
      const kept = get.result ? new TextDecoder().decode(get.result.contents) : null;
      done(kept === FS.readFile('/documents/settings.json', {encoding: 'utf8'}));
    };
  };
})"""


def wait_until_in_indexeddb(browser):
    browser.wait_for(SAVE_IN_INDEXEDDB, 10, "the save to reach IndexedDB", await_promise=True)


if __name__ == "__main__":
    run("web save at once", test)
