"""Saved studios for the page: a save written as plain JSON, scrambled by the program's own
--encode-save, and put into the page's storage before the game starts, as a returning player's
phone holds it."""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))

import studio_saves  # noqa: E402


def busy_studio(opts, apps=15, conversion=5, name="Bench Studio", titles=(), last_login="2024-05-01T09:59:00Z",
                progress=10):
    """The save file's text of studio_saves.finished_apps (tests/support/studio_saves.py)."""
    return encode(opts, studio_saves.finished_apps(apps, conversion, name, titles, last_login, progress))


def encode(opts, save):
    """The save file's text for a plain JSON object of saved keys."""
    with tempfile.NamedTemporaryFile("w", suffix=".json") as plain:
        json.dump(save, plain)
        plain.flush()
        return subprocess.run([os.path.join(opts.bin, "ovrelund"), "--config", web_config_path(opts),
                               "--encode-save", plain.name],
                              check=True, capture_output=True, text=True, timeout=30).stdout


def web_config_path(opts):
    return os.path.join(opts.source, "config", "web.json")


def web_config(opts):
    """The settings of the web build (the board's codes, the save's scramble)."""
    with open(web_config_path(opts)) as f:
        return json.load(f)


# The page keeps its documents folder in IndexedDB the way Emscripten's IDBFS does: one database
# named after the folder, one store of files keyed by path.
DOCUMENTS = "/documents"
PUT_FILE = """
new Promise((done, fail) => {
  const open = indexedDB.open(%(db)s, 21);
  open.onupgradeneeded = () => {
    const store = open.result.createObjectStore('FILE_DATA');
    store.createIndex('timestamp', 'timestamp', {unique: false});
  };
  open.onerror = () => fail(String(open.error));
  open.onsuccess = () => {
    const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
    tx.objectStore('FILE_DATA').put(
        {timestamp: new Date(), mode: 0o100666, contents: new TextEncoder().encode(%(text)s)}, %(path)s);
    tx.oncomplete = () => { open.result.close(); done(true); };
    tx.onerror = () => fail(String(tx.error));
  };
})
"""


def put_save(page, text):
    """Writes settings.json into the page's storage for the site's origin before the game has
    ever run there (a page of the origin that is not the game: the server's own 404)."""
    page.browser.navigate(page.site.origin + "/no-game-here")
    page.browser.evaluate(PUT_FILE % {"db": json.dumps(DOCUMENTS), "text": json.dumps(text),
                                      "path": json.dumps(DOCUMENTS + "/settings.json")}, await_promise=True)
