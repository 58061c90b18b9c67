"""What every web test shares: its options (where the source, the built site and the programs
are), the page opened in a fresh headless Chromium, and one way to end: "ok", or the failure
with what the browser and the servers said, and a picture of the page left beside the test."""
import argparse
import math
import os
import signal
import sys
import time
import traceback

from cdp import Browser, DevToolsError
from player import Player
from servers import Site

# The phone the tests play on: 390 x 844 CSS pixels at a device pixel ratio of 2.
PHONE = {"width": 390, "height": 844, "scale": 2}
# The window build's screen, 640 x 960 device pixels, as a page: the same content area (320 x 480
# points at scale 2) and so the same pictures.
WINDOW = {"width": 320, "height": 480, "scale": 2}


# Well inside ctest's own limit for a web test (tests/web/CMakeLists.txt), so a test that hangs
# still ends its browser and servers itself.
TEST_SECONDS = 180


def options():
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.dirname(os.path.dirname(here))
    p = argparse.ArgumentParser()
    p.add_argument("--source", default=source, help="the source tree (scripts/serve-web.sh, assets)")
    p.add_argument("--site", default=os.environ.get("OVRELUND_WEB_SITE") or os.path.join(source, "build-web", "site"),
                   help="what `make web` built")
    p.add_argument("--bin", default=os.path.join(source, "build", "bin"), help="ovrelund and ovrelund-board")
    p.add_argument("--keep", default=os.getcwd(), help="where a failing test leaves its pictures")
    return p.parse_args()


class Page:
    """The site served on loopback and opened in a fresh browser; close() ends both."""

    def __init__(self, opts, screen=PHONE, site=None):
        self.opts = opts
        self.site = site or Site(opts.source, opts.site)
        self.own_site = site is None
        try:
            self.browser = Browser(**screen)
        except BaseException:
            self.close_site()
            raise
        self.player = Player(self.browser.drive)
        self.content = None  # the content area the game started with, in points

    def tab(self, query="drive", ready=True):
        """Another tab of this page's browser, so of the same profile (its storage, locks and
        channels), opened on `query`; `ready` waits for its game to start as open() does."""
        other = Page.__new__(Page)
        other.opts, other.site, other.own_site, other.content = self.opts, self.site, False, None
        other.browser = self.browser.open_tab()
        other.player = Player(other.browser.drive)
        if query is not None:
            other.open(query, ready=ready)
        return other

    def open(self, query="drive", origin=None, timeout=30, ready=True):
        """The game's page; `query` is the address's options (`drive`: the driver's commands on the
        virtual clock, as `ovrelund --drive`; `seed=N`, `now=STAMP`, `board=URL`, `offline`)."""
        url = (origin or self.site.origin) + "/" + ("?" + query if query else "")
        self.browser.navigate(url, timeout=timeout)
        if ready:
            self.ready(timeout)

    def ready(self, timeout=30):
        """Waits until the program has loaded and the driver answers."""
        self.browser.wait_for("typeof ovrelund === 'object' && typeof ovrelund.drive === 'function'", timeout,
                              "the page's driver entry (ovrelund.drive)")
        # The game's main has run once this settles (a start that failed rejects it).
        self.browser.evaluate("ovrelund.ready.then(() => true)", await_promise=True, timeout=timeout)
        _, _, width, height, dpr = self.canvas()
        self.content = content_area(round(width * dpr), round(height * dpr))
        answer = self.browser.drive("scene")
        if not answer.get("ok"):
            raise DevToolsError(f"the page's driver does not answer: {answer}")

    def wait_scene(self, scene, timeout=20, what=None):
        """Waits, on the page's own clock, until the screen so named is up (the driver only looks)."""
        self.browser.wait_for(f"JSON.parse(ovrelund.drive('scene')).scene === {scene!r}", timeout, what or scene)

    def reload(self, timeout=30):
        self.browser.reload(timeout=timeout)
        self.ready(timeout)

    def canvas(self):
        return self.browser.evaluate("(() => { const r = document.querySelector('canvas').getBoundingClientRect();"
                                     " return [r.left, r.top, r.width, r.height, devicePixelRatio]; })()")

    def content_to_page(self, x, y):
        """Content points (the driver's bounds) to CSS pixels of the page. The game takes its
        content area by its display rule from the canvas it started on (in device pixels) and
        keeps it, letterboxed and centred into the canvas as the page turns or resizes."""
        left, top, width, height, _ = self.canvas()
        cw, ch = self.content
        k = min(width / cw, height / ch)
        return left + (width - cw * k) / 2 + x * k, top + (height - ch * k) / 2 + y * k

    def centre_of(self, name):
        """The CSS pixel at the centre of a visible object, from what the driver's `objects` says."""
        for o in self.player.cmd("objects")["objects"]:
            if o.get("id") == name:
                x1, y1, x2, y2 = o["bounds"]
                return self.content_to_page((x1 + x2) / 2, (y1 + y2) / 2)
        raise AssertionError(f"no visible {name}")

    def still_picture(self, timeout=10):
        """A screenshot once the page has stopped changing: the browser decodes pictures on its
        own time and the page draws each as it arrives, so a driven page, whose clock stands
        between commands, is still once every picture it uses is drawn."""
        deadline = time.monotonic() + timeout
        last = self.browser.screenshot()
        while True:
            time.sleep(0.25)
            shot = self.browser.screenshot()
            if shot == last:
                return shot
            if time.monotonic() > deadline:
                raise DevToolsError(f"the page was still changing after {timeout} s")
            last = shot

    def close_site(self):
        if self.own_site:
            self.site.close()

    def close(self):
        try:
            self.browser.close()
        finally:
            self.close_site()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def content_area(w, h):
    """The game's display rule: device pixels W x H to the content area in points."""
    width, height, scale = w, h, 1
    for s in (1, 1.5, 2, 3, 4, 6, 8):
        if w / s < 320 or h / s < 480:
            break
        width, height, scale = w / s, h / s, s
    if scale < 2:
        f = max(320 / w, 480 / h)
        width, height = w * f, h * f
    return width, height


def open_page(opts, pages, query="drive"):
    """A Page in a browser of its own, kept in `pages` (so that it is closed whatever happens) and
    opened on `query`."""
    page = Page(opts)
    pages.append(page)
    page.open(query)
    return page


def run(name, test):
    """Runs test(opts, pages) where pages is a list the test appends its Pages (and servers) to;
    they are closed whatever happens. Exits 0 with "NAME: ok", or 1 with the failure and what
    the page showed."""
    opts = options()
    pages = []
    started = time.monotonic()
    failed = False

    # Ended from outside, or out of time: fail here, so that the browsers and servers still end.
    def stop(signum, _frame):
        raise TimeoutError(f"stopped by signal {signum}" if signum != signal.SIGALRM else
                           f"the test took over {TEST_SECONDS} s")

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGALRM, stop)
    signal.alarm(TEST_SECONDS)
    try:
        test(opts, pages)
    except BaseException as e:  # also a time-out or an interrupt: the browsers must still end
        failed = True
        traceback.print_exc()
        print(f"{name}: FAILED: {e}", file=sys.stderr)
        for i, page in enumerate(pages):
            keep(opts, name, i, page)
    finally:
        signal.alarm(0)
        for page in pages:
            try:
                page.close()
            except Exception as e:
                print(f"closing a page: {e}", file=sys.stderr)
    if failed:
        sys.exit(1)
    print(f"{name}: ok ({math.ceil(time.monotonic() - started)} s)")


def keep(opts, name, i, thing):
    """What helps a person see why: the page as it was, the browser's and the servers' last words."""
    browser = getattr(thing, "browser", None)
    try:
        if browser:
            path = os.path.join(opts.keep, f"{name.replace(' ', '_')}-{i}.png")
            browser.screenshot(path)
            print(f"the page as it was: {path}", file=sys.stderr)
            print("chromium said:\n" + browser.log_tail(), file=sys.stderr)
        server = getattr(thing, "site", thing)
        print(f"{server.what} said:\n" + server.output(), file=sys.stderr)
    except Exception as e:
        print(f"(could not keep everything: {e})", file=sys.stderr)
