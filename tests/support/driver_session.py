"""One running game under the driver (`--headless` or, in the window build, `--drive`), as the
driver scripts under tests/scripts play it: a command line in, its JSON answer out."""
import json
import os
import subprocess

# A new studio from the first screen: the title's Play, a studio name, the first funds option.
NEW_STUDIO = ["wait 8000", "tap play", "wait 1000", "type Tess", "enter", "wait 1000", "tap option1",
              "wait 4500"]

WINDOWLESS = dict(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")


def has_window(game):
    """Whether this build has the window backend (the dummy video driver stands in for a screen)."""
    probe = subprocess.run([game, "--drive", "--demo", "taps"], input="", capture_output=True, text=True,
                           env=dict(os.environ, **WINDOWLESS))
    return "has no window" not in probe.stdout + probe.stderr


class Session:
    def __init__(self, game, mode, docs, *args, env=None, stderr=None):
        self.name = mode
        self.p = subprocess.Popen([game, mode, "--documents", docs, *args], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=stderr, text=True, env=env)

    def cmd(self, line, ok=True):
        """The answer to one command line; unless ok is False, an answer without "ok" ends the script."""
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        out = self.p.stdout.readline()
        if not out:
            errors = self.p.stderr.read() if self.p.stderr else ""
            raise SystemExit(f"{self.name}: no answer to {line}: {errors}")
        answer = json.loads(out)
        if ok and not answer.get("ok"):
            raise SystemExit(f"{line} -> {answer}")
        return answer

    def run(self, *lines):
        for line in lines:
            self.cmd(line)

    def overlays(self):
        return self.cmd("scene")["overlays"]

    def objects(self):
        return {o["id"]: o for o in self.cmd("objects")["objects"] if o["id"]}

    def close_balloons(self):
        """Taps tutorial balloons away; False if one is still up after ten."""
        for _ in range(10):
            if "ov_tutorial" not in self.overlays():
                return True
            self.cmd("tap veil")
            self.cmd("wait 700")
        return False

    def quit(self, timeout=10):
        self.cmd("quit")
        self.p.wait(timeout=timeout)
