"""Saved studios for the page: a save written as plain JSON, scrambled by the program's own
--encode-save, and put into the page's storage before the game starts, as a returning player's
phone holds it."""
import json
import os
import subprocess
import tempfile


def busy_studio(opts, apps=15, conversion=5, name="Bench Studio", titles=(), last_login="2024-05-01T09:59:00Z",
                progress=10):
    """A studio with `apps` finished apps on sale and the tutorial done (scripts/bench-window.sh's
    studio): with conversion 5 they sell every few seconds, with 0 never. Apps are "Bench App N"
    unless `titles` names them; the studio was last played at `last_login`. A `progress` below
    10 leaves the apps still being coded."""
    save = {"sfx": 1, "music": 0, "vibrate": 0, "player.name": name, "player.money": 250000, "player.level": 30,
            "player.xp": 50000, "player.skill_app_limit": 15, "player.numruns": 5, "player.tutorial": 99,
            "player.lastlogin": last_login, "player.numapps": apps}
    save.update({f"player.tutorial{i}": 1 for i in range(2, 10)})
    for i in range(1, apps + 1):
        app = f"player.apps[{i}]."
        title = titles[i - 1] if i <= len(titles) else f"Bench App {i}"
        save.update({app + "title": title, app + "category": i % 5 + 1, app + "progress": progress,
                     app + "complexity": 10, app + "price": i % 5, app + "sales": i * 1234,
                     app + "downloads": i * 2000, app + "rating": i * 40, app + "numratings": i * 10,
                     app + "conversionrate": conversion, app + "lastconversionrate": conversion})
    return encode(opts, save)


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
