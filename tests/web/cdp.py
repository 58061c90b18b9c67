"""A small DevTools-protocol client: a headless Chromium of its own (fresh profile, its own port),
one page to steer, and the few things the web tests need from it. Every wait is bounded, and
close() always ends the browser, also after a failure."""
import base64
import itertools
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

import websocket

FLAGS = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-default-browser-check", "--mute-audio",
         "--disable-features=Translate,MediaRouter,OptimizationHints", "--remote-debugging-port=0"]


class DevToolsError(RuntimeError):
    pass


def find_chromium():
    """The browser to run: CHROMIUM when set, else chromium on PATH. A missing browser is an error
    that says how to get one, never a quiet skip."""
    named = os.environ.get("CHROMIUM")
    for candidate in ([named] if named else []) + ["chromium", "chromium-browser"]:
        path = shutil.which(candidate)
        if path:
            return path
    raise DevToolsError("no chromium on this machine: scripts/install-deps.sh installs it (or set CHROMIUM)")


class Browser:
    def __init__(self, width=390, height=844, scale=2, mobile=True, args=(), start_timeout=30):
        self.profile = tempfile.mkdtemp(prefix="ovrelund-chromium-")
        self.log_path = os.path.join(self.profile, "chromium.log")
        cmd = [find_chromium(), *FLAGS, f"--user-data-dir={self.profile}", f"--window-size={width},{height}", *args]
        if os.geteuid() == 0:
            cmd.append("--no-sandbox")  # the sandbox refuses to run as root
        cmd.append("about:blank")
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=log, start_new_session=True)
        self.ws = None
        self.session = None
        self.inbox = {}  # events by the session they came from: every tab's are kept apart
        self.cursor = 0
        self.ids = itertools.count(1)
        self.screen = {"width": width, "height": height, "scale": scale, "mobile": mobile}
        try:
            self._connect(start_timeout)
            self._attach()
            self.set_screen(width, height, scale, mobile)
        except BaseException:
            self.close()
            raise

    # --- start and stop ---

    def _connect(self, timeout):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise DevToolsError(f"chromium ended at start (code {self.proc.returncode}): {self.log_tail()}")
            try:
                with open(port_file) as f:
                    port, path = f.read().split()[:2]
                break
            except (OSError, ValueError):
                time.sleep(0.05)
        else:
            raise DevToolsError(f"chromium gave no DevTools port within {timeout} s: {self.log_tail()}")
        # The browser refuses connections that carry an Origin it was not told to allow.
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}{path}", timeout=10, suppress_origin=True)

    def _attach(self, target_id=None):
        if target_id is None:
            targets = self.call("Target.getTargets", session=False)["targetInfos"]
            target_id = next(t for t in targets if t["type"] == "page")["targetId"]
        self.target = target_id
        self.session = self.call("Target.attachToTarget", {"targetId": target_id, "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Network", "Performance"):
            self.call(domain + ".enable")
        self.call("Page.setLifecycleEventsEnabled", {"enabled": True})

    def close(self):
        """Ends the browser: politely first, then by force; removes its profile."""
        if self.ws is not None:
            try:
                self.ws.settimeout(3)
                self.call("Browser.close", session=False, timeout=3)
            except Exception:
                pass
            try:
                self.ws.close()
            except Exception:
                pass
            self.ws = None
        if self.proc.poll() is None:
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait(timeout=5)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def log_tail(self, chars=1500):
        """The end of what the browser wrote, without its complaints about a missing D-Bus."""
        try:
            with open(self.log_path, "rb") as f:
                lines = f.read().decode(errors="replace").splitlines()
        except OSError:
            return ""
        return "\n".join(line for line in lines if "dbus" not in line)[-chars:]

    def close_page(self):
        """Closes this page only, as a player closes a tab; the browser and its other pages stay."""
        try:
            self.call("Target.closeTarget", {"targetId": self.target}, session=False, timeout=5)
        except Exception:  # the browser itself has gone already
            pass

    def crash(self):
        """Kills this page's renderer, as a phone kills a tab it needs the memory of."""
        try:
            self.call("Page.crash", timeout=3)
        except DevToolsError:
            pass  # the page is gone before it can answer

    def open_tab(self, url=None):
        """Another page in this browser, and so in the same profile (its storage, locks and
        channels), on the same screen: a Tab, which steers it as a Browser steers its first page."""
        return Tab(self, url)

    # --- the protocol ---

    @property
    def events(self):
        """This page's events since its last navigation."""
        return self.inbox.setdefault(self.session, [])

    def _keep(self, msg):
        self.inbox.setdefault(msg.get("sessionId"), []).append(msg)

    def call(self, method, params=None, session=True, timeout=30):
        msg = {"id": next(self.ids), "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = self.session
        self.ws.send(json.dumps(msg))
        deadline = time.monotonic() + timeout
        while True:
            answer = self._receive(deadline, method)
            if answer.get("id") == msg["id"]:
                if "error" in answer:
                    raise DevToolsError(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})
            if "method" in answer:
                self._keep(answer)

    def _receive(self, deadline, what):
        left = deadline - time.monotonic()
        if left <= 0:
            raise DevToolsError(f"no answer to {what} in time")
        self.ws.settimeout(left)
        try:
            return json.loads(self.ws.recv())
        except websocket.WebSocketTimeoutException:
            raise DevToolsError(f"no answer to {what} in time") from None

    def wait_event(self, method, match=lambda p: True, timeout=30):
        """The first event so named, after the last one waited for, whose params match. Every
        event stays in `events` (since the last navigation) for a test to read."""
        deadline = time.monotonic() + timeout
        while True:
            for i in range(self.cursor, len(self.events)):
                e = self.events[i]
                if e["method"] == method and match(e.get("params", {})):
                    self.cursor = i + 1
                    return e.get("params", {})
            msg = self._receive(deadline, method)
            if "method" in msg:
                self._keep(msg)

    def forget_events(self):
        self.events.clear()
        self.cursor = 0

    def pump(self, seconds):
        """Collects the events that arrive within the next few seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                msg = self._receive(deadline, "events")
            except DevToolsError:
                break
            if "method" in msg:
                self._keep(msg)

    # --- the page ---

    def set_screen(self, width, height, scale=2, mobile=True):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 5})

    def evaluate(self, expression, await_promise=False, timeout=30):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise, "timeout": int(timeout * 1000)},
                           timeout=timeout + 5)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise DevToolsError(f"{expression[:80]}: {text}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30, what=None, await_promise=False):
        """Polls a JavaScript condition (or a promise of one) until it is true; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression, await_promise=await_promise)
            except DevToolsError:
                value = None  # the page may be between documents
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError(f"waited {timeout} s for {what or expression}")
            time.sleep(0.05)

    def navigate(self, url, timeout=30):
        self.forget_events()
        answer = self.call("Page.navigate", {"url": url}, timeout=timeout)
        if answer.get("errorText"):
            raise DevToolsError(f"cannot open {url}: {answer['errorText']}")
        self.wait_event("Page.loadEventFired", timeout=timeout)

    def reload(self, ignore_cache=False, timeout=30):
        self.forget_events()
        self.call("Page.reload", {"ignoreCache": ignore_cache}, timeout=timeout)
        self.wait_event("Page.loadEventFired", timeout=timeout)

    def drive(self, line, timeout=60):
        """One driver command through the page's own entry; the answer as the headless driver gives it."""
        text = self.evaluate(f"ovrelund.drive({json.dumps(line)})", timeout=timeout)
        if not isinstance(text, str):
            raise DevToolsError(f"ovrelund.drive({line!r}) answered {text!r}, not a string")
        return json.loads(text)

    # --- input, as a finger or a mouse gives it ---

    def touch(self, x, y, hold=0.08):
        point = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        time.sleep(hold)
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def drag(self, x, y, dx, dy, steps=8):
        """A finger put down, moved by (dx, dy) in a few steps, and lifted: a scroll."""
        def at(i):
            return [{"x": x + dx * i / steps, "y": y + dy * i / steps, "id": 1, "radiusX": 4, "radiusY": 4,
                     "force": 1}]
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": at(0)})
        for i in range(1, steps + 1):
            time.sleep(0.02)
            self.call("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": at(i)})
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def click(self, x, y, hold=0.08):
        base = {"x": x, "y": y, "button": "left", "clickCount": 1}
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        self.call("Input.dispatchMouseEvent", {"type": "mousePressed", **base})
        time.sleep(hold)
        self.call("Input.dispatchMouseEvent", {"type": "mouseReleased", **base})

    # --- pictures and figures ---

    def screenshot(self, path=None):
        data = base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return data

    def metrics(self):
        """Performance.getMetrics as a dict (JSHeapUsedSize, Nodes, TaskDuration, ...)."""
        return {m["name"]: m["value"] for m in self.call("Performance.getMetrics")["metrics"]}

    def processes(self, *kinds):
        """This browser's child processes of the given kinds ("renderer", "gpu-process"), from
        /proc: {pid: the fields of its stat line after the command}."""
        parents, found = {}, {}
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                parents[int(pid)] = int(fields[1])
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    cmd = f.read()  # chromium rewrites its argv
                if any(f"--type={k}".encode() in cmd for k in kinds):
                    found[int(pid)] = fields
            except (OSError, IndexError, ValueError):
                continue

        def ours(pid):
            for _ in range(10):
                if pid == self.proc.pid:
                    return True
                pid = parents.get(pid, 0)
            return False

        return {pid: fields for pid, fields in found.items() if ours(pid)}

    def renderer_rss_kb(self):
        """Resident memory of this browser's renderer processes (the page's), from /proc."""
        total = 0
        for pid in self.processes("renderer"):
            try:
                with open(f"/proc/{pid}/status") as f:
                    total += next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
            except (OSError, StopIteration):
                continue
        return total


class Tab(Browser):
    """A further page of a Browser: the same process, socket and profile, a DevTools session of
    its own; close() closes this page only."""

    def __init__(self, browser, url=None):  # pylint: disable=super-init-not-called
        self.__dict__.update(browser.__dict__)
        self.owner = browser
        self.cursor = 0
        self._attach(browser.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"])
        self.set_screen(**self.screen)
        if url:
            self.navigate(url)

    def close(self):
        self.close_page()
