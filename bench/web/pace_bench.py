#!/usr/bin/env python3
"""The page's pace as a phone feels it, in a headless Chromium at a phone's size (390 x 844 CSS
pixels at a pixel ratio of 3, mobile, touch, no graphics card), in plain play (the page's own
clock, real touches). `make bench` runs it; nothing here fails on a slow figure:
  - the processor share of the browser's renderer and GPU processes while a screen is left alone
    (60 s each): a blank page (the server's 404) for the floor, a page presenting 8 and 30 pictures
    a second of a canvas of a few pixels (what presenting costs by itself), every motionless
    screen, the title and the dashboard with 15 apps selling;
  - with the processor slowed 4x, as a mid-range phone: the main thread's tasks (their 95th
    percentile) and the pictures the page paints a second, on the title, on the coding screen
    tapped steadily and on the 15-app dashboard.
Each figure is one line "name: value" for scripts/bench_table.py. PACE_SECONDS shortens the
screens' minute for a quick look."""
import base64
import json
import os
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
from webtest import Page  # noqa: E402

PHONE3 = {"width": 390, "height": 844, "scale": 3}
ALONE_S = float(os.environ.get("PACE_SECONDS", "60"))
SLOWED_S = 10
TRACE = "devtools.timeline,disabled-by-default-devtools.timeline.frame,toplevel"


def processor_ticks(browser):
    """utime + stime (1/100 s) of this browser's renderer and GPU processes, from /proc."""
    return sum(int(f[11]) + int(f[12]) for f in browser.processes("renderer", "gpu-process").values())


def share(browser, seconds=ALONE_S):
    """Percent of one core the page's processes use while nobody touches it for `seconds`."""
    before, started = processor_ticks(browser), time.monotonic()
    time.sleep(seconds)
    used = processor_ticks(browser) - before
    return used / os.sysconf("SC_CLK_TCK") / (time.monotonic() - started) * 100


def alone(name, browser):
    figure(f"alone {name} percent of a core", f"{share(browser):.2f}")


def ago(seconds):
    """A save's stamp of `seconds` ago on the page's clock (the real one)."""
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.localtime(time.time() - seconds))


def played(opts, site, save):
    """The site's page on the phone in plain play, from `save`, at its title with the buttons up."""
    page = Page(opts, screen=PHONE3, site=site)
    studio.put_save(page, save)
    page.open(query="offline")
    page.wait_scene("m_title", 30)
    time.sleep(3.2)  # the title's buttons come up about 2.5 s in
    return page


def to(page, name, scene, settle=2.0):
    page.browser.touch(*page.centre_of(name))
    page.wait_scene(scene, 10)
    time.sleep(settle)  # the slide, the pictures decoded


def pay_time_away(page):
    b = page.browser
    b.wait_for("JSON.parse(ovrelund.drive('scene')).overlays.includes('ov_earnoffline')", 15, "the time away")
    time.sleep(1.2)  # its OK answers from the first second on
    b.touch(*page.centre_of("ok"))
    b.wait_for("JSON.parse(ovrelund.drive('scene')).overlays.length === 0", 10, "the time away to close")
    time.sleep(1.5)


def busy_dashboard(opts, site):
    """The dashboard of 15 apps selling, an hour's time away paid."""
    page = played(opts, site, studio.busy_studio(opts, apps=15, conversion=5, last_login=ago(3600)))
    try:
        to(page, "play", "m_menu", 0.5)
        pay_time_away(page)
    except BaseException:
        page.close()
        raise
    return page


# A page of nothing but a canvas of a few pixels, painted N times a second: what presenting that
# many pictures costs this browser by itself, whatever is painted.
PRESENTING = """(() => { const c = document.createElement('canvas'); c.width = c.height = 8; document.body.appendChild(c);
  const x = c.getContext('2d', {alpha: false}); let n = 0;
  setInterval(() => { x.fillStyle = n++ %% 2 ? '#f00' : '#0f0'; x.fillRect(0, 0, 8, 8); }, %f); })()"""


def screens_alone(opts, site):
    with Browser(**PHONE3) as blank:
        blank.navigate(site.origin + "/no-game-here")
        time.sleep(2)
        alone("blank page", blank)
    for rate in (8, 30):
        with Browser(**PHONE3) as floor:
            floor.navigate(site.origin + "/no-game-here")
            floor.evaluate(PRESENTING % (1000 / rate))
            time.sleep(2)
            alone(f"page presenting {rate} pictures a second", floor)
    page = played(opts, site, studio.busy_studio(opts, apps=0, last_login=ago(60)))
    try:
        alone("title", page.browser)
        to(page, "options", "m_options")
        alone("options", page.browser)
        to(page, "back", "m_title", 3.2)
        to(page, "trash", "m_credits")
        alone("credits", page.browser)
        to(page, "page", "m_title", 3.2)
        to(page, "play", "m_menu")
        alone("dashboard with no app", page.browser)
        to(page, "tab_shop", "m_shop")
        alone("shop", page.browser)
        to(page, "tab_charts", "m_charts")
        alone("charts", page.browser)
    finally:
        page.close()
    page = busy_dashboard(opts, site)
    try:
        alone("dashboard with 15 apps selling", page.browser)
    finally:
        page.close()


def trace_events(b, seconds, during=None):
    """The browser's trace over `seconds` (`during` runs meanwhile), as a list of events."""
    b.call("Tracing.start", {"categories": TRACE, "transferMode": "ReturnAsStream"})
    started = time.monotonic()
    while time.monotonic() - started < seconds:
        if during:
            during()
        else:
            time.sleep(0.1)
    b.call("Tracing.end")
    handle = b.wait_event("Tracing.tracingComplete", timeout=120)["stream"]
    chunks = []
    while True:
        r = b.call("IO.read", {"handle": handle, "size": 1 << 20})
        chunks.append(base64.b64decode(r["data"]).decode() if r.get("base64Encoded") else r["data"])
        if r.get("eof"):
            break
    b.call("IO.close", {"handle": handle})
    trace = json.loads("".join(chunks))
    return trace["traceEvents"] if isinstance(trace, dict) else trace


def slowed(name, page, during=None):
    """At 4x: the renderer main thread's tasks and the pictures painted and presented a second."""
    b = page.browser
    b.call("Emulation.setCPUThrottlingRate", {"rate": 4})
    try:
        time.sleep(1)
        painted = b.evaluate("Module.ovr.pictures || 0")
        started = time.monotonic()
        events = trace_events(b, SLOWED_S, during)
        seconds = time.monotonic() - started
        painted = b.evaluate("Module.ovr.pictures || 0") - painted
    finally:
        b.call("Emulation.setCPUThrottlingRate", {"rate": 1})
    threads = {(e["pid"], e["tid"]): e["args"]["name"] for e in events
               if e.get("ph") == "M" and e.get("name") == "thread_name"}
    main = [e for e in events if threads.get((e.get("pid"), e.get("tid"))) == "CrRendererMain"]
    tasks = sorted(e["dur"] / 1000 for e in main if e.get("name") == "ThreadControllerImpl::RunTask" and "dur" in e)
    presented = sum(1 for e in events if e.get("name") == "SubmitCompositorFrameToPresentationCompositorFrame")
    busy = sum(tasks)
    figure(f"slowed {name} tasks", len(tasks))
    figure(f"slowed {name} task p95 ms", f"{tasks[int(len(tasks) * 0.95)] if tasks else 0:.1f}")
    figure(f"slowed {name} task longest ms", f"{tasks[-1] if tasks else 0:.1f}")
    figure(f"slowed {name} main thread busy percent", f"{busy / 10 / seconds:.1f}")
    figure(f"slowed {name} pictures painted a second", f"{painted / seconds:.1f}")
    figure(f"slowed {name} frames presented a second", f"{presented / seconds:.1f}")


def screens_slowed(opts, site):
    page = played(opts, site, studio.busy_studio(opts, apps=0, last_login=ago(60)))
    try:
        slowed("title", page)
    finally:
        page.close()

    # A studio with one app being coded: its row's Continue leads to the coding screen.
    page = played(opts, site, studio.busy_studio(opts, apps=1, conversion=0, last_login=ago(60), progress=2))
    try:
        to(page, "play", "m_menu")
        to(page, "app1_continue", "m_game", 3)
        page.player.close_balloons()
        shown = page.player.objects()
        keys = [page.centre_of(f"key{i}") for i in range(1, 9) if f"key{i}" in shown]
        taps = iter(range(10 ** 6))

        def tap_steadily():
            page.browser.touch(*keys[next(taps) % len(keys)], hold=0.05)
            time.sleep(0.2)

        slowed("coding screen tapped", page, tap_steadily)
    finally:
        page.close()

    page = busy_dashboard(opts, site)
    try:
        slowed("dashboard with 15 apps selling", page)
    finally:
        page.close()


STEPS = (screens_alone, screens_slowed)


if __name__ == "__main__":
    run_steps(STEPS)
