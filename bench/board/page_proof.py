#!/usr/bin/env python3
"""What registering an install's key costs a phone's browser: the page's own registration code
(platform/web/js/board.js, its proof of work on the browser's SHA-256) run in headless Chromium
slowed to a mid-range phone (4x CPU throttling), against an ovrelund-board on loopback with its
default proof of work. Prints the median, the 95th percentile and the slowest of ROUNDS
registrations, each a fresh key, and what one key's work costs a script on this machine.
    page_proof.py BUILD_DIR [ROUNDS]
Exit status 1 when the 95th percentile is a second or more (the target: under a second)."""
import hashlib
import http.server
import os
import statistics
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.dirname(os.path.dirname(here))
sys.path.insert(0, os.path.join(source, "tests", "web"))
from cdp import Browser  # noqa: E402
from servers import Board, free_port  # noqa: E402

# The Emscripten runtime's few helpers that board.js calls, over plain JavaScript strings.
STUB = """
var LibraryManager = {library: {}};
function mergeInto(lib, o) { for (var k in o) lib[k] = o[k]; }
var heap = {}, nextPointer = 1, Module = {};
function UTF8ToString(p) { return typeof p === 'string' ? p : heap[p]; }
function lengthBytesUTF8(s) { return s.length; }
function _malloc() { return nextPointer++; }
function stringToUTF8(s, p) { heap[p] = s; }
function _free(p) { delete heap[p]; }
"""

RUN = """
(function () {
  var lib = LibraryManager.library;
  window.ovrBoardText = lib.$ovrBoardText;
  return function (url, code, key) {
    return new Promise(function (resolve) {
      var t0 = performance.now();
      Module._ovr_register_done = function (pk, ok, pr) {
        resolve({ok: ok, reason: heap[pr], ms: performance.now() - t0});
      };
      lib.ovr_register(url, code, key, 10000);
    });
  };
})()
"""


def main():
    build = sys.argv[1]
    # The board's own budget of new keys from one address (20 an hour) bounds the rounds.
    rounds = min(20, int(sys.argv[2]) if len(sys.argv) > 2 else 20)
    page_dir = tempfile.mkdtemp(prefix="ovrelund-proof-")
    with open(os.path.join(source, "platform", "web", "js", "board.js")) as f:
        library = f.read()
    with open(os.path.join(page_dir, "index.html"), "w") as f:
        f.write("<html><body><script>" + STUB + library + "\nwindow.register = " + RUN + ";</script></body></html>")
    port = free_port()
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a):
            super().__init__(*a, directory=page_dir)

        def log_message(self, *a):
            pass

    handler = Quiet
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    origin = f"http://127.0.0.1:{port}"
    times = []
    with Board(os.path.join(build, "bin", "ovrelund-board"), allow_origins=[origin]) as board, Browser() as browser:
        browser.navigate(origin + "/index.html")
        browser.call("Emulation.setCPUThrottlingRate", {"rate": 4})
        for i in range(rounds):
            key = hashlib.sha256(f"page-proof-{time.time()}-{i}".encode()).hexdigest()
            answer = browser.evaluate(f"register('{board.url}/v1/keys', '{board.private_code}', '{key}')",
                                      await_promise=True, timeout=30)
            if not answer["ok"]:
                print(f"page_proof: registration refused: {answer['reason']}", file=sys.stderr)
                return 1
            times.append(answer["ms"])
    httpd.shutdown()
    times.sort()
    p95 = times[min(len(times) - 1, int(len(times) * 0.95))]
    # A script's cost for the same work: as many SHA-256 as a key needs on average.
    bits, tries = 12, 1 << 12
    t0 = time.perf_counter()
    for n in range(tries):
        hashlib.sha256(f"0-0:{'0' * 64}:{n}".encode()).digest()
    script_ms = (time.perf_counter() - t0) * 1000
    print(f"page registration of a new key (proof of work of {bits} bits), 4x throttled, {rounds} keys: "
          f"median {statistics.median(times):.0f} ms, p95 {p95:.0f} ms, slowest {times[-1]:.0f} ms")
    print(f"the same work for one key in a Python script here: {script_ms:.1f} ms")
    return 0 if p95 < 1000 else 1


if __name__ == "__main__":
    sys.exit(main())
