#!/usr/bin/env python3
"""A new player's first visit on a phone over mobile data, and a returning player's start, in a
headless Chromium (`make bench` runs this; not a test, nothing here fails on a slow figure).

The phone: 390 x 844 CSS pixels at a pixel ratio of 3, mobile, touch, no GPU, its processor slowed
4x (a mid-range phone). The network: slow 4G, 150 ms, 1.6 Mbit/s down, 750 kbit/s up. The site is
served as a host serves it (scripts/serve_web.py: compressed, cached). Figures, each the median of
the runs, as "name: value" lines for scripts/bench_table.py:
  - first drawn frame (navigation start to the game's first frame), ms;
  - title tappable (until the title's buttons have come up and take a touch), ms;
  - bytes before the first frame (as they crossed the network, headers and compressed bodies),
    and of the whole first visit (the bodies the server sent: every file the page loads and its
    service worker's copies), with the number of requests;
  - a repeat visit, unthrottled, from the worker's copy: first drawn frame, ms;
  - the browser with nothing to do (a page that is not there, as fast as the network allows).
"""
import argparse
import os
import re
import statistics
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.dirname(os.path.dirname(here))
sys.path.insert(0, os.path.join(source, "tests", "web"))

from cdp import Browser  # noqa: E402
from servers import Site  # noqa: E402
from player import Player  # noqa: E402

PHONE = {"width": 390, "height": 844, "scale": 3, "mobile": True}
SLOW_4G = {"offline": False, "latency": 150, "downloadThroughput": 1_600_000 / 8, "uploadThroughput": 750_000 / 8}
FAST = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}


def figure(name, value):
    print(f"{name}: {value}", flush=True)


def wire_bytes(browser, until_s):
    """Bytes received for the page's requests finished by `until_s` (seconds on the protocol's
    clock): headers and compressed bodies, as they crossed the network; and how many."""
    total, count = 0, 0
    for e in browser.events:
        if e["method"] == "Network.loadingFinished":
            p = e["params"]
            if p["timestamp"] <= until_s:
                total += p.get("encodedDataLength", 0)
                count += 1
    return total, count


def server_sent(site, since):
    """Bytes of the bodies the server sent after `since` (its log's length then): the page's
    files and its service worker's copies alike, and how many answers."""
    site.log.flush()
    with open(site.log.name, errors="replace") as f:
        text = f.read()[since:]
    sizes = [int(m.group(1)) for m in re.finditer(r'HTTP/[\d.]+" (?:200|304) (\d+)', text)]
    return sum(sizes), len(sizes)


def log_length(site):
    site.log.flush()
    with open(site.log.name, errors="replace") as f:
        return len(f.read())


def title_tappable_ms(browser, timeout=60):
    """The page's clock when the title's buttons have stopped coming up (the Play button stands
    still, seen twice): the buttons take touches once their slide is over."""
    player = Player(browser.drive)
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        now = browser.evaluate("performance.now()")
        answer = browser.drive("objects")
        play = next((o for o in answer.get("objects", []) if o.get("id") == "play"), None)
        if player.scene() == "m_title" and play:
            if last and last[1] == play["bounds"]:
                return last[0]
            last = (now, play["bounds"])
        else:
            last = None
        time.sleep(0.1)
    raise RuntimeError("the title's buttons never came up")


def first_visit(site):
    with Browser(**PHONE) as b:
        # The page's console lines would each cross to us at 4x: a player's browser has no such
        # listener (answers to evaluate still come).
        b.call("Runtime.disable")
        b.call("Emulation.setCPUThrottlingRate", {"rate": 4})
        b.call("Network.emulateNetworkConditions", SLOW_4G)
        since = log_length(site)
        b.navigate(site.url, timeout=60)
        first = b.wait_for("typeof ovrelund === 'object' && ovrelund.firstFrameMs", 60, "the first frame")
        tappable = title_tappable_ms(b)
        b.evaluate("Module.ovr.loader.all().then(() => true)", await_promise=True, timeout=120)
        b.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True, timeout=60)
        b.pump(4)  # the worker's own copy of the shell
        start = next(e["params"]["timestamp"] for e in b.events if e["method"] == "Network.requestWillBeSent")
        before, _ = wire_bytes(b, start + first / 1000)
        everything, requests = server_sent(site, since)
        # A returning player: the worker's copy, the processor and the network at full speed.
        b.call("Emulation.setCPUThrottlingRate", {"rate": 1})
        b.call("Network.emulateNetworkConditions", FAST)
        repeat = []
        for _ in range(3):
            b.reload(timeout=30)
            repeat.append(b.wait_for("typeof ovrelund === 'object' && ovrelund.firstFrameMs", 30, "the repeat frame"))
        return first, tappable, before, everything, requests, statistics.median(repeat)


def blank_page(site):
    """The browser itself: a page the server does not have, on the same phone and network."""
    with Browser(**PHONE) as b:
        b.call("Emulation.setCPUThrottlingRate", {"rate": 4})
        b.call("Network.emulateNetworkConditions", SLOW_4G)
        b.navigate(site.origin + "/not-here", timeout=60)
        return b.evaluate("performance.getEntriesByType('navigation')[0].loadEventEnd")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default=os.environ.get("OVRELUND_WEB_SITE") or os.path.join(source, "build-web", "site"))
    ap.add_argument("--source", default=source)
    ap.add_argument("--runs", type=int, default=3)
    opts = ap.parse_args()
    with open("/proc/loadavg") as f:
        figure("load average at the start", " ".join(f.read().split()[:3]))
    runs = []
    with Site(opts.source, opts.site) as site:
        figure("blank page over slow 4G ms", f"{blank_page(site):.0f}")
        for _ in range(opts.runs):
            try:
                runs.append(first_visit(site))
            except Exception as e:  # one run lost is no reason to lose the others
                print(f"a first visit failed: {e!r}", flush=True)
    if not runs:
        return 1
    med = [statistics.median(r[i] for r in runs) for i in range(6)]
    figure("slow 4G first frame ms (median)", f"{med[0]:.0f}")
    figure("slow 4G first frame ms (runs)", " ".join(f"{r[0]:.0f}" for r in runs))
    figure("slow 4G title tappable ms (median)", f"{med[1]:.0f}")
    figure("slow 4G title tappable ms (runs)", " ".join(f"{r[1]:.0f}" for r in runs))
    figure("slow 4G bytes before the first frame", f"{med[2]:.0f}")
    figure("slow 4G bytes of the first visit", f"{med[3]:.0f}")
    figure("slow 4G requests of the first visit", f"{med[4]:.0f}")
    figure("repeat visit first frame ms (median)", f"{med[5]:.0f}")
    with open("/proc/loadavg") as f:
        figure("load average at the end", " ".join(f.read().split()[:3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
