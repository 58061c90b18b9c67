#!/usr/bin/env python3
"""The web build's figures, measured in a headless Chromium on loopback (`make bench` runs this;
not a test, nothing here fails on a slow figure):
  - bytes of a first visit (the page and its service worker), compressed as a static host
    would send them (gzip), in all and for the program alone;
  - navigation to the first drawn frame, first visit (empty profile) and cached (reload);
  - median time the page spends on one frame of the dashboard with 15 apps selling;
  - memory of the page over ten minutes of play (at the start, after 1, 5 and 10 minutes).
Each figure is one line "name: value" for scripts/bench_table.py."""
import gzip
import os
import re
import statistics
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.dirname(os.path.dirname(here))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(source, "tests", "web"))

from cdp import Browser  # noqa: E402
from bench_steps import figure, run_steps  # noqa: E402
import studio  # noqa: E402
from webtest import PHONE, WINDOW, Page  # noqa: E402


def gzipped(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), compresslevel=9))


def site_files(site):
    for root, _, files in os.walk(site):
        for f in files:
            if not f.endswith((".gz", ".br")):  # the compressed copies beside the files
                yield os.path.join(root, f)


def first_visit_bytes(opts, site):
    """What a first visit moves: every file the server sent while the page loaded and its service
    worker made its copy (from the server's log), each as gzip would send it; the program (the
    WebAssembly and its script) on its own; and everything the site holds, for comparison."""
    with open(site.log.name, errors="replace") as f:
        start = len(f.read())
    with Browser(**PHONE) as b:
        b.navigate(site.url)
        b.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True, timeout=20)
        b.pump(3)
    site.log.flush()
    with open(site.log.name, errors="replace") as f:
        served = re.findall(r'"GET (/[^ ?"]*)[^ "]* HTTP/[\d.]+" 200', f.read()[start:])
    files = [os.path.join(opts.site, "index.html" if p.endswith("/") else p.lstrip("/")) for p in served]
    files = [f for f in files if os.path.isfile(f)]
    figure("first visit requests", len(files))
    figure("first visit gzip bytes", sum(gzipped(f) for f in files))
    program = [f for f in files if os.path.basename(f) in ("ovrelund.wasm", "ovrelund.js")]
    figure("first visit program gzip bytes", sum(gzipped(f) for f in program))
    figure("program files fetched", len(program))
    figure("site gzip bytes", sum(gzipped(f) for f in site_files(opts.site)))


def first_frame_ms(browser):
    """Navigation start to the game's first drawn frame, as the page reports it."""
    return browser.wait_for("typeof ovrelund === 'object' && ovrelund.firstFrameMs", 20, "the first drawn frame")


def first_frame(opts, site, runs=5):
    first, cached = [], []
    for _ in range(runs):
        with Browser(**PHONE) as b:
            b.navigate(site.url)
            first.append(first_frame_ms(b))
            b.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True, timeout=20)
            b.pump(1)
            b.reload()
            cached.append(first_frame_ms(b))
    figure("first frame ms, first visit (median)", f"{statistics.median(first):.0f}")
    figure("first frame ms, cached (median)", f"{statistics.median(cached):.0f}")


# Times every animation-frame callback of the page: the game's own work per frame.
FRAME_CLOCK = """
(() => {
  const raf = window.requestAnimationFrame.bind(window);
  window.__frameTimes = [];
  window.requestAnimationFrame = cb => raf(t => {
    const a = performance.now(); cb(t);
    const times = window.__frameTimes; if (times.length < 20000) times.push(performance.now() - a);
  });
})();
"""


def dashboard_frames(opts, site):
    page = Page(opts, screen=WINDOW, site=site)
    try:
        b = page.browser
        b.call("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_CLOCK})
        studio.put_save(page, studio.busy_studio(opts, conversion=5))
        page.open(query="")  # plain play: the page's own clock, every frame drawn
        p = page.player
        page.wait_scene("m_title")
        time.sleep(3.2)  # the title's buttons come up about 2.5 s in
        b.touch(*page.centre_of("play"))
        page.wait_scene("m_menu", 10)
        time.sleep(2)
        sales = [p.get(f"player.apps[{i}].sales") for i in range(1, 16)]
        b.evaluate("window.__frameTimes.length = 0")
        busy, started = b.metrics()["TaskDuration"], time.monotonic()
        time.sleep(10)  # real frames, on the page's own clock
        seconds = time.monotonic() - started
        busy = (b.metrics()["TaskDuration"] - busy) * 1000
        times = sorted(b.evaluate("window.__frameTimes"), reverse=True)
        # The browser calls back 60 times a second and the game runs a frame on every second
        # call: the game's frames are the longest 30 a second of them.
        frames = times[:int(30 * seconds)]
        sold = sum(p.get(f"player.apps[{i}].sales") for i in range(1, 16)) - sum(sales)
        figure("dashboard callbacks measured", len(times))
        figure("dashboard median frame ms", f"{statistics.median(frames):.2f}")
        figure("dashboard p95 frame ms", f"{frames[len(frames) // 20]:.2f}")
        figure("dashboard main thread ms per frame", f"{busy / (30 * seconds):.2f}")
        figure("dashboard sales in 10 s", sold)
    finally:
        page.close()


def memory(page):
    b = page.browser
    b.call("Runtime.discardConsoleEntries")  # what the console kept for us is not the page's
    b.call("HeapProfiler.collectGarbage")
    m = b.metrics()
    wasm = b.evaluate("window.Module && Module.HEAP8 ? Module.HEAP8.length : 0") or 0
    return m.get("JSHeapUsedSize", 0) / 1024, wasm / 1024, b.renderer_rss_kb()


def ten_minutes(opts, site):
    page = Page(opts, screen=PHONE, site=site)
    try:
        studio.put_save(page, studio.busy_studio(opts, conversion=5))
        page.open()
        p = page.player
        p.to_title()
        p.cmd("tap play")
        p.wait_for(lambda: p.scene() == "m_menu", 5000, "the dashboard")
        p.close_balloons()
        readings = {0: memory(page)}
        sales = p.get("player.apps[1].downloads")
        started = time.monotonic()
        # Ten minutes of the game's time, a second per command: every frame of it runs, and the
        # page draws in between as the browser's frames come.
        for second in range(1, 601):
            p.cmd("wait 1000")
            if second % 60 == 0:
                p.close_balloons()
            if second in (60, 300, 600):
                readings[second] = memory(page)
        wall = time.monotonic() - started
        figure("ten minutes of play downloads of app 1", p.get("player.apps[1].downloads") - sales)
        figure("ten minutes of play wall s", f"{wall:.1f}")
        for i, label in enumerate(("js heap", "wasm memory", "renderer rss")):
            for second, r in readings.items():
                figure(f"memory {label} kb at {second} s", int(r[i]))
        figure("memory stats", p.cmd("stats"))
        figure("console lines", sum(1 for e in page.browser.events if e["method"] == "Runtime.consoleAPICalled"))
    finally:
        page.close()


STEPS = (first_visit_bytes, first_frame, dashboard_frames, ten_minutes)


if __name__ == "__main__":
    run_steps(STEPS)
