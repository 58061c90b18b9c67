#!/usr/bin/env python3
"""A new player's first visit over a slow phone network (faster than the bench's slow 4G, so the
test takes seconds, but slow enough to see the order things arrive in): the page shows a bar of
the program's bytes as they come, starts the game on the loading screen before the rest of the
art has arrived, and fetches that while the game runs; every screen the player then reaches has
its pictures in when it is first drawn, and no picture is ever drawn before it arrived."""
import time

from webtest import Page, run

PHONE = {"width": 390, "height": 844, "scale": 3}
NETWORK = {"offline": False, "latency": 60, "downloadThroughput": 500_000, "uploadThroughput": 200_000}

# The bar's width each time it changes, from the document's first moment.
BAR_WATCH = """
window.__bar = [];
(function watch() {
  const fill = document.getElementById('fill');
  const w = fill && fill.parentElement.style.display === 'block' ? parseFloat(fill.style.width) : null;
  if (w !== null && window.__bar[window.__bar.length - 1] !== w) window.__bar.push(w);
  if (!window.ovrelund || !window.ovrelund.firstFrameMs) setTimeout(watch, 15);
})();
"""

# Of the pictures visible now, the site files (as the page names them) that have not arrived.
MISSING = """
((files) => {
  const l = Module.ovr.loader;
  return files.filter(f => {
    const dot = f.lastIndexOf('.'), twin = '/assets/' + f.slice(0, dot) + '_2x' + f.slice(dot);
    const target = l.entry(twin) ? twin : '/assets/' + f;
    return l.state(target) !== 'arrived';
  });
})(%s)
"""


def pictures_missing(page):
    files = sorted({o["file"] for o in page.player.cmd("objects")["objects"] if o.get("file", "").endswith(".png")})
    return page.browser.evaluate(MISSING % files)


def reach(page, scene, timeout=30):
    """Waits for the screen on the page's own clock; its pictures must all be in at once."""
    page.wait_scene(scene, timeout)
    missing = pictures_missing(page)
    assert not missing, f"{scene} is drawn before its pictures arrived: {missing}"


def test(opts, pages):
    page = Page(opts, screen=PHONE)
    pages.append(page)
    b, p = page.browser, page.player
    b.call("Page.addScriptToEvaluateOnNewDocument", {"source": BAR_WATCH})
    b.call("Network.emulateNetworkConditions", NETWORK)
    page.open(query="")  # as a player opens it: the page's own clock

    bar = b.evaluate("window.__bar")
    between = sorted({w for w in bar if 0 < w < 100})
    assert len(between) >= 3 and bar[-1] >= 95, f"the bar did not count the program's bytes: {bar}"
    assert p.scene() == "m_load", p.scene()
    coming = b.evaluate("Module.ovr.loader.files.filter(f => f.state !== 'arrived').map(f => f.stage)")
    assert "start" not in coming, "the game started before the loading screen's files were in"
    assert "title" in coming, "every file came before the game started: nothing is left for the loading screen"

    # A new studio as a player makes it, at a player's pace.
    reach(page, "m_title")
    time.sleep(2.5)  # the title's buttons come up about 2.5 s in: a busy machine takes longer
    for _ in range(40):  # until a tap takes (it needs the button up and on the screen)
        b.drive("tap play")
        time.sleep(0.25)
        if p.scene() != "m_title":
            break
    reach(page, "m_devname")
    p.cmd("type Tess")
    p.cmd("enter")
    reach(page, "m_funds")
    p.cmd("tap option1")
    reach(page, "m_menu")
    for _ in range(40):  # the first balloon comes up over the dashboard
        if "ov_tutorial" in p.overlays():
            break
        time.sleep(0.1)
    assert not pictures_missing(page), pictures_missing(page)
    early = b.evaluate("Module.ovr.drawnBeforeArrival || {}")
    assert not early, f"pictures drawn before they arrived: {early}"
    b.evaluate("Module.ovr.loader.all().then(() => true)", await_promise=True, timeout=60)


if __name__ == "__main__":
    run("web first visit", test)
