"""What a player does, step by step, through the driver's command lines: the same lines the
headless scripts send, so these steps play the web page (`ovrelund.drive`) and the headless
program alike. `drive(line)` answers the driver's JSON as a dict."""
import json
import subprocess


class Failed(AssertionError):
    pass


class Player:
    def __init__(self, drive):
        self.drive = drive

    def cmd(self, line):
        answer = self.drive(line)
        if not answer.get("ok"):
            raise Failed(f"{line} -> {answer}")
        return answer

    def scene(self):
        return self.cmd("scene")["scene"]

    def overlays(self):
        return self.cmd("scene")["overlays"]

    def get(self, key):
        return self.cmd("get " + key)["value"]

    def saved(self, key):
        return self.cmd("saved " + key)["value"]

    def objects(self):
        return {o["id"]: o for o in self.cmd("objects")["objects"] if o.get("id")}

    def visible(self, name):
        return name in self.objects()

    def wait_for(self, done, ms, what):
        for _ in range(0, ms + 1, 100):
            if done():
                return
            self.cmd("wait 100")
        raise Failed(f"waited {ms} ms for {what}; {self.cmd('scene')}")

    def close_balloons(self):
        for _ in range(12):
            if "ov_tutorial" not in self.overlays():
                return
            self.cmd("wait 900")  # touches count once the balloon has popped
            self.cmd("tap veil")
            self.cmd("wait 400")
        raise Failed("a tutorial balloon does not close")

    def settle(self, ms=1500):
        self.cmd(f"wait {ms}")
        self.close_balloons()

    # --- the way in ---

    def to_title(self):
        self.wait_for(lambda: self.scene() == "m_title", 15000, "the title screen after loading")
        self.cmd("wait 3000")  # the title's buttons come up about 2.5 s in

    def name_studio(self, name, funds_option=1):
        self.cmd("tap play")
        self.cmd("wait 600")
        if self.scene() != "m_devname":
            raise Failed(f"Play led to {self.scene()}, not the new studio")
        self.cmd("type " + name)
        self.cmd("enter")
        self.cmd("wait 600")
        self.cmd(f"tap option{funds_option}")
        self.wait_for(lambda: self.scene() == "m_menu", 6000, "the dashboard after the funds")
        self.settle(2500)

    # --- an app from the New-app row to its launch ---

    def design_app(self, title):
        self.close_balloons()
        self.cmd("tap newapp")
        self.cmd("wait 400")
        self.expect_scene("ov_appwiz1")
        self.cmd("tap title")
        self.cmd("type " + title)
        self.cmd("tap next")
        self.settle(600)
        self.expect_scene("ov_appwiz2")
        self.cmd("tap next")
        self.settle(600)
        self.expect_scene("ov_appwiz3")
        self.cmd("tap okay")
        self.settle(1000)
        self.expect_scene("m_game")

    def expect_scene(self, name):
        if self.scene() != name:
            raise Failed(f"expected {name}, on {self.cmd('scene')}")

    def solve_puzzle(self, o):
        keys = {o[k]["file"]: k[:-len("_symbol")] for k in o if k.startswith("key") and k.endswith("_symbol")}
        sequence = [o[f"sym{i}"]["file"] for i in range(1, 5) if f"sym{i}" in o]
        if not sequence:  # the odd one out of the grid: the one picture shown once
            cells = [o[k]["file"] for k in o if k.startswith("cell") and k[4:].isdigit()]
            sequence = [f for f in cells if cells.count(f) == 1][:1]
        for symbol in sequence:
            self.close_balloons()  # a balloon over the keys would take the touch
            self.cmd("tap " + keys[symbol])
        self.cmd("wait 600")

    def code_stint(self):
        self.settle(800)
        for _ in range(40):
            o = self.objects()
            if "sym1" not in o and "cell1" not in o:
                break
            self.solve_puzzle(o)
        self.cmd("wait 2000")
        if self.visible("ad_close"):  # every second stint brings an interstitial
            self.cmd("tap ad_close")
            self.cmd("wait 200")
        if not self.visible("continue"):
            raise Failed("the stint did not finish")
        self.cmd("tap monitor")
        self.cmd("wait 500")
        self.expect_scene("m_menu")

    def code_until_done(self, slot):
        app = f"player.apps[{slot}]."
        for _ in range(12):
            if self.scene() != "m_game":
                if self.get(app + "progress") >= self.get(app + "complexity"):
                    return
                self.close_balloons()
                self.cmd(f"tap app{slot}_continue")
                self.cmd("wait 500")
            self.code_stint()
        raise Failed(f"app {slot} is not finished after 12 stints")

    def celebrate(self):
        """The completion overlay, its Launch button, the experience, level-ups and the launch day."""
        self.wait_for(lambda: "ov_appcomplete" in self.overlays(), 3000, "the completion overlay")
        self.settle(800)
        self.wait_for(lambda: self.visible("launch") or "ov_appcomplete" not in self.overlays(), 3000,
                      "the Launch button")
        if self.visible("launch"):
            self.cmd("tap launch")
        launched = False
        for _ in range(400):
            self.cmd("wait 250")
            shown = self.overlays()
            if "ov_tutorial" in shown:
                self.close_balloons()
            elif "ov_levelup" in shown:
                self.cmd("wait 1500")
                for _ in range(5):
                    if "ov_levelup" not in self.overlays():
                        break
                    self.cmd("tap ok")
                    self.cmd("wait 700")
            elif "ov_applaunch" in shown:
                launched = True
                self.cmd("wait 1500")
                self.close_balloons()
                if self.visible("okay"):
                    self.cmd("tap okay")
                    self.cmd("wait 600")
            elif not shown and self.get("addingxp") in (0, False) and self.get("ovID") == 0:
                self.cmd("wait 1500")  # a launch may follow 500 ms after the award
                if not self.overlays():
                    break
        self.close_balloons()
        if not launched:
            raise Failed("the launch day never showed")

    def first_app(self, studio, title):
        """From the title screen of an empty store to a launched app on the dashboard."""
        self.name_studio(studio)
        self.design_app(title)
        self.code_until_done(1)
        self.celebrate()
        self.expect_scene("m_menu")


class Program:
    """The native program's driver (`--headless`, or `--drive` for the window build) as a `drive`
    function: the yardstick the page is held against."""

    def __init__(self, program, *args, env=None):
        self.proc = subprocess.Popen([program, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                     env=env)

    def __call__(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise Failed(f"the program ended at {line!r}")
        return json.loads(answer)

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.close()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
