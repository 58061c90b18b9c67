#!/bin/bash
# ctest-labels: screenshot slow
# Words on bands, bars, panels and buttons must read: in the window build (SDL's dummy video
# driver), every such text of the screens below measures at least 4.5:1 against what it is drawn
# on, in each of the six colour themes. Measured from the screenshots, not from the code's
# colours (tests/support/screen_contrast.py).
source "$(dirname "$0")/../support/driver_script.sh" "$@"
needs_window "text contrast"

"$python" - "$game" "$work" <<'PY'
import json, os, shutil, subprocess, sys
from driver_session import Session
from png_file import read_png
from screen_contrast import text_contrast

game, work = sys.argv[1], sys.argv[2]

env = dict(os.environ)
low = []
lowest = [99.0, ""]


class Game(Session):
    def __init__(self, docs, network="--offline"):
        super().__init__(game, "--drive", docs, "--seed", "5", network, "--now", "2024-05-01T10:00:00", env=env)
        self.shots = 0
        self.docs = docs

    def check(self, where, ids, within=None):
        """Every named text that is on the screen now must reach 4.5:1; names ending in * take
        every id that begins so. With `within`, only texts whose centre lies on that object."""
        self.shots += 1
        shot = os.path.join(self.docs, f"shot{self.shots}.png")
        self.cmd("shot " + shot)
        picture = read_png(shot, channels=3)
        seen = 0
        objects = self.cmd("objects")["objects"]
        area = next((o["bounds"] for o in objects if o["id"] == within), None) if within else None
        for o in objects:
            b = o["bounds"]
            if area and not (area[0] <= (b[0] + b[2]) / 2 <= area[2] and area[1] <= (b[1] + b[3]) / 2 <= area[3]):
                continue
            if o["kind"] != "text" or not o.get("text", "").strip():
                continue
            if not any(o["id"] == i or (i.endswith("*") and o["id"].startswith(i[:-1])) for i in ids):
                continue
            seen += 1
            c, ink, ground = text_contrast(picture, o["bounds"], 2)
            if c < lowest[0]:
                lowest[:] = [c, f"{where}: {o['id']}"]
            if c < 4.5:
                low.append(f"{where}: {o['id']} \"{o['text']}\" {c:.2f}:1 ({ink} on {ground})")
        if seen == 0:
            raise SystemExit(f"{where}: none of {ids} is on the screen")

    def key_with(self, objects, file):
        return next(k for k in (f"key{n}" for n in range(1, 9)) if objects.get(k + "_symbol", {}).get("file") == file)

    def solve_stint(self):
        """Solves the puzzles on show without a wrong key until the stint is done, and goes
        back to the dashboard."""
        self.cmd("wait 800")
        for _ in range(40):
            o = self.objects()
            if "sym1" in o:
                for f in [o[f"sym{i}"]["file"] for i in range(1, 9) if f"sym{i}" in o]:
                    self.cmd("tap " + self.key_with(o, f))
            elif "cell1" in o:
                files = [o[f"cell{i}"]["file"] for i in range(1, 65) if f"cell{i}" in o]
                self.cmd("tap " + self.key_with(o, next(f for f in files if files.count(f) == 1)))
            else:
                break
            self.cmd("wait 600")
        self.cmd("wait 2000")
        if "ad_close" in self.objects():
            self.cmd("tap ad_close")
            self.cmd("wait 200")
        self.cmd("tap monitor")
        self.cmd("wait 500")


# A new studio: the funds screen's bar and bands (a new game is always in theme 1).
docs = os.path.join(work, "new")
os.makedirs(docs)
g = Game(docs)
for line in ["wait 6000", "tap play", "wait 1000", "type Tess", "enter", "wait 1500"]:
    g.cmd(line)
g.check("funds", ["money", "option*"])
g.run("tap option1", "wait 4500")
g.quit()

# The same studio grown: two apps (one on sale, one in progress), sales in the week, all ten
# stars, every palette owned, an hour away. Then each theme in turn.
plain = json.loads(subprocess.run([game, "--decode-save", os.path.join(docs, "settings.json")],
                                  capture_output=True, text=True, check=True).stdout)
plain.update({"player.level": 30, "player.nextxp": 310, "player.startxp": 309, "player.money": 90000, "player.networth": 90000,
              "player.tutorial": 6, "player.numapps": 2, "player.lastlogin": "2024-05-01T09:00:00Z"})
for n in range(2, 10):
    plain[f"player.tutorial{n}"] = 1
for n in range(1, 8):
    plain[f"player.daysales[{n}]"] = 100 * n
for n in range(1, 11):
    plain[f"player.starsunlocked[{n}]"] = 1
for n in range(1, 7):
    plain[f"player.themes[{n}]"] = 1
for i, (title, progress) in enumerate([("Tide Clock", 6), ("Rocket Run", 5)], start=1):
    k = f"player.apps[{i}]."
    plain.update({k + "title": title, k + "appicon": "", k + "category": 1, k + "bugs": 1, k + "progress": progress,
                  k + "complexity": 6, k + "rating": 8, k + "numratings": 2, k + "sales": 1234, k + "price": 3,
                  k + "conversionrate": 60, k + "lastconversionrate": 60, k + "toprank": 2, k + "lifectr": 1,
                  k + "lifespan": 8, k + "downloads": 300})

for theme in range(1, 7):
    docs = os.path.join(work, f"theme{theme}")
    os.makedirs(docs)
    plain["player.theme"] = theme
    plain["player.showovrelund"] = 0
    with open(os.path.join(docs, "plain.json"), "w") as f:
        json.dump(plain, f)
    save = subprocess.run([game, "--encode-save", os.path.join(docs, "plain.json")], capture_output=True,
                          check=True).stdout
    with open(os.path.join(docs, "settings.json"), "wb") as f:
        f.write(save)
    g = Game(docs, "--online")  # the charts list the studio's own apps from the board stand-in
    t = f"theme {theme}"
    for line in ["wait 6000", "tap play", "wait 2200"]:
        g.cmd(line)
    # Entering: the congratulation and the offline notice, one after the other.
    assert g.overlays() == ["ov_ovrelund"], g.overlays()
    g.check(t + ", congratulation", ["congrats", "line1", "line2", "hint"])
    g.cmd("wait 1000")
    g.run("tap ok", "wait 1300")
    assert g.overlays() == ["ov_earnoffline"], g.overlays()
    g.check(t + ", offline notice", ["line1", "line2", "total", "top_heading", "app1_revenue"])
    g.run("tap ok", "wait 400")
    g.check(t + ", dashboard", ["money", "level", "xp", "energy", "stats_title", "bar*_amount", "app1_title",
                                "app1_category", "app1_sales", "app1_rank", "app2_title", "app2_category",
                                "app2_progress"])
    g.run("tap tab_shop", "wait 400")
    g.check(t + ", shop", ["item*"])
    # A purchase whose experience finishes the level: the question, then the level-up.
    g.run("tap item2_buy", "wait 400")
    assert g.overlays() == ["ov_confirmbuy"], g.overlays()
    g.check(t + ", purchase", ["line1", "line2", "caption", "caption2", "price", "energy"], within="band")
    g.run("tap okay", "wait 2500")
    assert g.overlays() == ["ov_levelup"], g.overlays()
    g.check(t + ", level-up", ["level_up", "cheer", "unlocked", "page_title", "hint"])
    for _ in range(5):
        if not g.overlays():
            break
        g.run("tap ok", "wait 700")
    g.run("tap tab_charts", "wait 400")
    g.check(t + ", charts", ["heading", "row*"])
    g.run("tap tab_apps", "wait 400")
    g.run("tap app1_delete", "wait 400")
    assert g.overlays() == ["ov_confirmdelete"], g.overlays()
    g.check(t + ", delete question", ["question", "title"])
    g.run("tap cancel", "wait 400")
    g.run("tap newapp", "wait 600")
    g.check(t + ", wizard", ["wiz_*", "line1", "line2", "hint1", "hint2"])
    g.run("key back", "wait 1200")
    g.run("tap app2_continue", "wait 1000")
    g.run("key back", "wait 500")
    assert g.overlays() == ["ov_pausegame"], g.overlays()
    g.check(t + ", pause", ["line1", "line2"])
    g.run("tap okay", "wait 400")
    # The stint that finishes app 2, then its completion and launch.
    g.solve_stint()
    g.cmd("wait 800")
    assert g.overlays() == ["ov_appcomplete"], g.overlays()
    g.check(t + ", completion", ["heading", "subline"])
    g.cmd("tap launch")
    for _ in range(20):
        g.cmd("wait 300")
        if g.overlays() == ["ov_applaunch"]:
            break
    assert g.overlays() == ["ov_applaunch"], g.overlays()
    g.cmd("wait 400")
    g.check(t + ", launch", ["heading", "report", "review*_line*", "review*_stars"])
    g.quit()

if low:
    print("texts that do not reach 4.5:1:\n  " + "\n  ".join(low), file=sys.stderr)
    raise SystemExit(1)
print(f"text contrast: ok (lowest {lowest[0]:.2f}:1, {lowest[1]})")
PY
