#!/usr/bin/env python3
"""The page at rest asks nothing of the browser, and still keeps the game's time, on a phone of
pixel ratio 3 in plain play (the page's own clock, real touches), with a studio that sells on every
tick: the options screen, where nothing moves, asks for no animation frame in 5 s and wakes only
for the sales tick, whose sale comes on each second of the page's clock, neither early, late nor
drifting; and after that sleep a touch's slide back to the title runs its 200 ms in pictures
along the way."""
import time

import studio
from webtest import Page, run

PHONE3 = {"width": 390, "height": 844, "scale": 3}

# Counts what the page asks of the browser, and after each callback it runs (a turn of the game's
# loop) notes the moment it began and what `watch` reads then.
PACE = """
(() => {
  const raf = window.requestAnimationFrame.bind(window), later = window.setTimeout.bind(window);
  const pace = window.__pace = {frames: 0, timers: 0, turns: [], watch: null};
  const noted = (cb) => function (...a) {
    const t = performance.now();
    cb.apply(this, a);
    if (pace.watch) pace.turns.push([t, pace.watch()]);
  };
  window.requestAnimationFrame = (cb) => { pace.frames++; return raf(noted(cb)); };
  window.setTimeout = (cb, ms, ...a) => { pace.timers++; return later(typeof cb === 'function' ? noted(cb) : cb, ms, ...a); };
})();
"""
READ = "k => JSON.parse(ovrelund.drive('get ' + k)).value"

# Slack for a busy test machine: a display frame is 17 ms.
LATE_MS = 60


def counts(b):
    return b.evaluate("[__pace.frames, __pace.timers]")


def watch_title(b):
    """Where the title's view is, in every turn from now on (it slides in from the left)."""
    b.evaluate("__pace.turns = [], __pace.watch = () => { const o = JSON.parse(ovrelund.drive('objects')).objects"
               ".find(o => o.id === 'm_title'); return o ? o.bounds[0] : null; }")


def slide_of(b):
    """Each picture of the slide once, with the turn that first showed it."""
    seen = []
    for t, x in b.evaluate("__pace.watch = null, __pace.turns"):
        if x is not None and (not seen or seen[-1][1] != x):
            seen.append((t, x))
    return seen


def test(opts, pages):
    page = Page(opts, screen=PHONE3)
    pages.append(page)
    b = page.browser
    studio.put_save(page, studio.busy_studio(opts, apps=1, conversion=100))
    b.call("Page.addScriptToEvaluateOnNewDocument", {"source": PACE})
    page.open(query="")
    page.wait_scene("m_title")
    time.sleep(3.2)  # the title's buttons come up about 2.5 s in
    b.touch(*page.centre_of("options"))
    page.wait_scene("m_options", 5)
    time.sleep(1)  # the slide in
    back = page.centre_of("back")

    # Motionless: the sales tick runs and sells under it, nothing shows it.
    b.evaluate(f"__pace.turns = [], __pace.watch = () => {{ const g = {READ}; "
               "return [g('player.playtime'), g('player.apps[1].sales')]; }")
    frames, timers = counts(b)
    time.sleep(5)
    frames2, timers2 = counts(b)
    turns = b.evaluate("__pace.watch = null, __pace.turns")
    assert frames2 == frames, f"the motionless options screen asked for {frames2 - frames} animation frames in 5 s"
    assert timers2 - timers <= 7, f"the motionless options screen woke {timers2 - timers} times in 5 s"
    ticks, sales = [], []
    for (_, (play0, sold0)), (t1, (play1, sold1)) in zip(turns, turns[1:]):
        if play1 != play0:
            ticks.append(t1)
        if sold1 != sold0:
            sales.append(t1)
    assert len(ticks) >= 4, f"{len(ticks)} ticks in 5 s: {turns}"
    assert sales == ticks, f"sales at {sales}, ticks at {ticks}"
    for k, t in enumerate(ticks):
        off = t - ticks[0] - 1000 * k
        assert -5 <= off <= LATE_MS, f"tick {k} came {off:.0f} ms off its second: {ticks}"

    # The touch after that sleep starts a slide that runs its length, picture by picture.
    watch_title(b)
    b.touch(*back, hold=0.02)
    page.wait_scene("m_title", 5)
    time.sleep(0.5)
    seen = slide_of(b)
    assert len(seen) - 2 >= 3, f"the slide showed {len(seen) - 2} pictures on its way: {seen}"
    took = seen[-1][0] - seen[0][0]
    assert 200 - 34 <= took <= 200 + LATE_MS, f"the 200 ms slide took {took:.0f} ms: {seen}"
    assert all(a[1] < b[1] for a, b in zip(seen, seen[1:])), f"the slide went back and forth: {seen}"


if __name__ == "__main__":
    run("web sleeping", test)
