#!/bin/bash
# Leaving the game while a board that never answers holds its requests: the start-up's fetch and
# its submission are still pending when the game is closed. The game saves at the exit event and
# is gone within a moment, abandoning them (they would only be logged), headless at the end of
# its commands and in the window at a close (SIGTERM, which SDL turns into a quit). Prints the
# time each took from the close to the end of the process (target 500 ms), beside the same
# headless run with no board; fails past 3 s, far below the requests' own 5 to 10 s deadlines.
source "$(dirname "$0")/../support/driver_script.sh" "$@"

python3 - "$game" "$work" <<'PY'
import json, os, signal, socket, subprocess, sys, threading, time

sys.path.insert(0, os.environ["PYTHONPATH"].split(":")[0])
from driver_session import WINDOWLESS, has_window

game, work = sys.argv[1], sys.argv[2]
LIMIT_S = 3.0

# Takes every connection and says nothing, for as long as the client waits.
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(64)
port = listener.getsockname()[1]
held = []


def accept():
    while True:
        try:
            held.append(listener.accept()[0])
        except OSError:
            return


threading.Thread(target=accept, daemon=True).start()

# A studio with one finished app that scores above 1, so the start-up submits it.
studio = {"player.name": "Slow Co", "player.numapps": 1, "player.tutorial": 6,
          "player.apps[1].title": "Waiting", "player.apps[1].category": 1, "player.apps[1].complexity": 3,
          "player.apps[1].progress": 3, "player.apps[1].price": 1, "player.apps[1].downloads": 500,
          "player.apps[1].rating": 8, "player.apps[1].numratings": 2, "player.apps[1].conversionrate": 10,
          "player.apps[1].lastconversionrate": 10}
plain = os.path.join(work, "studio.json")
with open(plain, "w") as f:
    json.dump(studio, f)
save = subprocess.run([game, "--encode-save", plain], capture_output=True, check=True, timeout=30).stdout


def documents(name):
    docs = os.path.join(work, name)
    os.mkdir(docs)
    with open(os.path.join(docs, "settings.json"), "wb") as f:
        f.write(save)
    return docs


def saved(docs, key):
    text = subprocess.run([game, "--decode-save", os.path.join(docs, "settings.json")], capture_output=True,
                          text=True, check=True, timeout=30).stdout
    return json.loads(text).get(key)


board = ["--board", f"http://127.0.0.1:{port}", "--online"]

# Headless: the exit event, then the end of the commands; the floor is the same with no board.
def leave_headless(name, *args):
    p = subprocess.Popen([game, "--headless", "--documents", documents(name), *args],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    for line in ("calls", "event exit"):
        p.stdin.write(line + "\n")
        p.stdin.flush()
        answer = json.loads(p.stdout.readline())
        assert answer["ok"], answer
        if line == "calls":
            assert "leaderboard: add Waiting" in " ".join(answer["calls"]), answer
    began = time.monotonic()
    p.stdin.close()
    p.wait(timeout=30)
    assert p.returncode == 0, p.returncode
    return (time.monotonic() - began) * 1000


floor_ms = leave_headless("floor", "--offline")
headless_ms = leave_headless("headless", *board)

# The window: closed once the sales tick has counted a few seconds of play, which only the exit
# event saves this early.
window_ms = None
if has_window(game):
    docs = documents("window")
    env = dict(os.environ, **WINDOWLESS)
    p = subprocess.Popen([game, "--documents", docs, *board], stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    deadline = time.monotonic() + 20
    while saved(docs, "player.numruns") is None:
        assert time.monotonic() < deadline and p.poll() is None, "the window game did not start"
        time.sleep(0.1)
    time.sleep(2.5)
    began = time.monotonic()
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=30)
    window_ms = (time.monotonic() - began) * 1000
    assert p.returncode == 0, p.returncode
    assert (saved(docs, "player.playtime") or 0) >= 1, "the exit event's save is on disk"

listener.close()
figures = f"headless {headless_ms:.0f} ms" + (f", window {window_ms:.0f} ms" if window_ms is not None else "")
print(f"leaving with a silent board: {figures} (target 500 ms; floor {floor_ms:.0f} ms headless with no board)")
assert headless_ms < LIMIT_S * 1000 and (window_ms or 0) < LIMIT_S * 1000, "the game waited for the board"
PY
