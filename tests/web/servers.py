"""The servers a web test runs on loopback: the site (scripts/serve-web.sh, as `make serve-web`
runs it) and the leaderboard (ovrelund-board). Each is its own process group, stopped on close
also after a failure, and every wait is bounded."""
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port, proc, what, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError(f"{what} ended at start (code {proc.returncode})")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(f"{what} is not listening on port {port} after {timeout} s")


class Process:
    """A server process in a group of its own, with its output in a log file."""

    def __init__(self, cmd, port, what, env=None):
        self.what = what
        self.port = port
        self.log = tempfile.NamedTemporaryFile(prefix="ovrelund-web-", suffix=".log", delete=False)
        self.proc = subprocess.Popen(cmd, stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                     env=env, start_new_session=True)
        try:
            wait_listening(port, self.proc, what)
        except BaseException:
            self.stop()
            raise

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait(timeout=5)
        else:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)  # whatever the script left behind
            except ProcessLookupError:
                pass

    def output(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            return f.read()[-3000:]

    def close(self):
        self.stop()
        os.unlink(self.log.name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Site(Process):
    """build-web/site served on a free loopback port by the project's own serve script."""

    def __init__(self, source, site, port=None):
        if not os.path.isfile(os.path.join(site, "index.html")):
            raise RuntimeError(f"no site in {site}: `make web` builds it")
        port = port or free_port()
        super().__init__([os.path.join(source, "scripts", "serve-web.sh"), site, str(port)], port, "the site server")
        self.origin = f"http://127.0.0.1:{port}"
        self.url = self.origin + "/"


class Board(Process):
    """ovrelund-board on loopback with a fresh database, allowing the given origins."""

    def __init__(self, program, allow_origins=(), public_code="web-read", private_code="web-write"):
        if not os.access(program, os.X_OK):
            raise RuntimeError(f"no leaderboard service at {program}: `make build` builds it")
        self.dir = tempfile.mkdtemp(prefix="ovrelund-board-")
        port = free_port()
        cmd = [program, "--listen", f"127.0.0.1:{port}", "--db", f"sqlite:{self.dir}/board.db"]
        for origin in allow_origins:
            cmd += ["--allow-origin", origin]
        env = dict(os.environ, OVRELUND_BOARD_PUBLIC_CODE=public_code, OVRELUND_BOARD_PRIVATE_CODE=private_code)
        self.public_code, self.private_code = public_code, private_code
        super().__init__(cmd, port, "the leaderboard service", env=env)
        self.url = f"http://127.0.0.1:{port}"

    def close(self):
        super().close()
        shutil.rmtree(self.dir, ignore_errors=True)
