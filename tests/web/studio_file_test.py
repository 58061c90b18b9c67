#!/usr/bin/env python3
"""The studio as a file in the browser, through the options rows and real touches: Export goes to
the share sheet where the browser takes files, else to a download named after the studio and the
date; Import takes a file from the file picker, asks before it replaces the studio, and starts the
game again on it, icons and all. A file that is huge, cut short, of another game or hand-edited
is refused with a clear message and the studio stays as it was; so does an import the browser's
storage refuses to keep. And the browser is asked to keep the site's storage once there is a
studio, at the player's next touch."""
import glob
import json
import os
import shutil
import subprocess
import tempfile
import time

import studio
from webtest import Page, run

SAVE = {"sfx": 0, "music": 0, "vibrate": 0, "player.name": "Home Works", "player.money": 777, "player.tutorial": 99}
OTHER = {"sfx": 0, "music": 0, "vibrate": 0, "player.name": "Far Works", "player.money": 31337, "player.tutorial": 99,
         "player.numapps": 1, "player.apps[1].title": "Far Sums", "player.apps[1].appicon": "app1.png",
         "player.apps[1].progress": 1, "player.apps[1].complexity": 1}
SHARE_STUB = """navigator.canShare = () => true;
navigator.share = data => { const f = data.files[0]; window.shared = {name: f.name, type: f.type, size: f.size};
                            return Promise.resolve(); };"""
COUNT_PERSIST = """window.persistAsked = 0;
navigator.storage.persist = () => { window.persistAsked += 1; return Promise.resolve(false); };"""
REFUSE_INDEXEDDB = """IDBObjectStore.prototype.put = function () {
  throw new DOMException('the disk is full', 'QuotaExceededError'); };"""


def exported_by_the_program(opts, work):
    """A studio file as another install exports it (the headless program, the web build's key)."""
    docs = os.path.join(work, "other")
    os.makedirs(docs)
    with open(os.path.join(docs, "settings.json"), "w") as f:
        f.write(studio.encode(opts, OTHER))
    shutil.copy(os.path.join(opts.source, "assets", "art", "icon_app_items.png"), os.path.join(docs, "app1.png"))
    out = os.path.join(work, "far.txt")
    subprocess.run([os.path.join(opts.bin, "ovrelund"), "--headless", "--offline", "--documents", docs,
                    "--config", studio.web_config_path(opts)],
                   input=f"wait 6000\nexport {out}\nquit\n", text=True, check=True, capture_output=True, timeout=60)
    with open(out) as f:
        return f.read()


def on_options(page):
    p = page.player
    p.to_title()
    p.cmd("tap options")
    p.cmd("wait 600")
    p.expect_scene("m_options")


def touch(page, name):
    page.browser.touch(*page.centre_of(name))
    page.player.cmd("wait 400")


def notice(page):
    """The studio notice's heading and message, then closed."""
    p = page.player
    p.wait_for(lambda: "ov_studionotice" in p.overlays(), 3000, "the studio notice")
    o = p.objects()
    said = o["heading"]["text"] + ": " + o["message"]["text"]
    p.cmd("tap okay")
    p.cmd("wait 400")
    return said


def hand_in(page, path):
    """A touch on Import, and `path` picked in the file chooser it opens."""
    b = page.browser
    b.call("Page.setInterceptFileChooserDialog", {"enabled": True})
    touch(page, "import")
    chooser = b.wait_event("Page.fileChooserOpened", timeout=10)
    b.call("DOM.setFileInputFiles", {"files": [path], "backendNodeId": chooser["backendNodeId"]})
    page.player.cmd("wait 100")
    page.player.wait_for(lambda: page.player.overlays(), 5000, "an answer to the file")


def exports(page, work):
    b = page.browser
    downloads = os.path.join(work, "downloads")
    b.call("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads}, session=False)
    touch(page, "export")
    said = notice(page)
    deadline = time.monotonic() + 10
    while not glob.glob(os.path.join(downloads, "*.txt")) and time.monotonic() < deadline:
        time.sleep(0.1)
    files = glob.glob(os.path.join(downloads, "*.txt"))
    assert len(files) == 1, files
    name = os.path.basename(files[0])
    assert name.startswith("Ovrelund Home Works 2") and said == f"Studio exported: Saved in your downloads as {name}.", \
        (name, said)
    with open(files[0]) as f:
        assert json.load(f)["game"] == "Ovrelund"

    # Where the browser shares files, the share sheet gets it instead.
    b.call("Page.addScriptToEvaluateOnNewDocument", {"source": SHARE_STUB})
    page.reload()
    on_options(page)
    touch(page, "export")
    assert notice(page) == f"Studio exported: Sent as {name}."
    shared = b.evaluate("window.shared")
    assert (shared["name"], shared["type"]) == (name, "text/plain"), shared
    assert abs(shared["size"] - os.path.getsize(files[0])) < 100, shared  # the same studio, a run later


def refuses_bad_files(page, work, good):
    bad = {
        "huge.txt": " " * (16 * 1024 * 1024 + 1),
        "cut.txt": good[: len(good) // 2],
        "other-game.txt": json.dumps({"game": "Tiny Farm", "format": 1, "save": "x"}),
        "edited.txt": good.replace('"save":"', '"save":"Z', 1),
    }
    for name, text in bad.items():
        path = os.path.join(work, name)
        with open(path, "w") as f:
            f.write(text)
        hand_in(page, path)
        said = notice(page)
        assert said.startswith("Import refused: This ") and said.endswith(" Your studio is unchanged."), (name, said)
        assert page.player.saved("player.name") == "Home Works", name


def imports(page, far):
    hand_in(page, far)
    p = page.player
    assert p.overlays() == ["ov_confirmimport"]
    assert p.objects()["message"]["text"] == "Replace this studio with Far Works?"
    page.browser.forget_events()
    p.cmd("tap okay")
    page.browser.wait_event("Page.loadEventFired", timeout=20)  # the game starts again on it
    page.ready()
    p.to_title()
    assert (p.saved("player.name"), p.saved("player.money")) == ("Far Works", 31337)
    kept = page.browser.evaluate("FS.readdir('/documents')")
    assert "app1.png" in kept and "studio-before-import.txt" in kept, kept


def storage_refused(opts, pages, far):
    page = Page(opts)
    pages.append(page)
    studio.put_save(page, studio.encode(opts, SAVE))
    page.open("drive&seed=2")
    on_options(page)
    page.browser.evaluate(REFUSE_INDEXEDDB)
    # A save while IndexedDB refuses: the player is told, and localStorage keeps it.
    page.player.cmd("tap vibrate")
    page.browser.wait_for("(() => { const s = document.getElementById('page-strip');"
                          " return !!s && s.style.display === 'block'; })()", 10, "the strip about the storage")
    # An import the browser cannot keep: said so, and the studio of before is what a start finds.
    hand_in(page, far)
    page.player.cmd("tap okay")
    page.browser.wait_for("(() => { const n = document.getElementById('page-notice');"
                          " return !!n && n.style.display === 'flex' && n.textContent.includes('imported studio'); })()",
                          10, "the notice that the import was not kept")
    page.reload()
    assert (page.player.saved("player.name"), page.player.saved("vibrate")) == ("Home Works", 1)


def asks_to_keep_storage(opts, pages):
    page = Page(opts)
    pages.append(page)
    page.browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_PERSIST})
    page.open("drive&seed=2")
    p = page.player
    p.to_title()
    p.name_studio("Kept Works")
    assert page.browser.evaluate("window.persistAsked") == 0, "asked without a touch of the player's"
    x, y = page.centre_of("header")
    page.browser.touch(x, y)
    page.browser.wait_for("window.persistAsked === 1", 5, "the browser asked to keep the storage")
    page.browser.touch(x, y)
    p.cmd("wait 300")
    assert page.browser.evaluate("window.persistAsked") == 1, "asked more than once"


def test(opts, pages):
    work = tempfile.mkdtemp(prefix="ovrelund-studio-file-")
    try:
        far = os.path.join(work, "far.txt")
        good = exported_by_the_program(opts, work)
        page = Page(opts)
        pages.append(page)
        studio.put_save(page, studio.encode(opts, SAVE))
        page.open("drive&seed=2")
        on_options(page)
        exports(page, work)
        refuses_bad_files(page, work, good)
        imports(page, far)
        storage_refused(opts, pages, far)
        asks_to_keep_storage(opts, pages)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    run("web studio file", test)
