#!/usr/bin/env python3
"""The window build's pace when left alone, under a virtual display (scripts/bench-window.sh runs
this with DISPLAY set): the processor share of the whole process on each screen nobody touches
(60 s each, PACE_SECONDS to shorten): the title, every motionless screen, and the dashboard with
15 apps selling. The screens are reached by clicks (xdotool) where the headless driver says the
buttons are. Prints "alone NAME percent of a core: X" lines for scripts/bench_table.py.
Usage: pace_bench.py GAME WORK"""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "tests", "support"))
import studio_saves  # noqa: E402

game, work = sys.argv[1], sys.argv[2]
ALONE_S = float(os.environ.get("PACE_SECONDS", "60"))
TICKS = os.sysconf("SC_CLK_TCK")


def save(folder, apps, conversion):
    """A studio with `apps` finished apps and the tutorial done, played a moment ago (no time away
    to pay: its overlay would stand over the screen measured)."""
    last = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.localtime())
    plain = studio_saves.finished_apps(apps, conversion, last_login=last)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "plain.json"), "w") as f:
        json.dump(plain, f)
    with open(os.path.join(folder, "settings.json"), "w") as f:
        subprocess.run([game, "--encode-save", os.path.join(folder, "plain.json")], stdout=f, check=True)


def centres(folder, route):
    """Where each named button's centre is (content points), on the screens `route` leads through."""
    lines = ["wait 7000"]
    for name, _ in route:
        lines += ["objects", f"tap {name}", "wait 3000"]
    answers = subprocess.run([game, "--headless", "--offline", "--documents", folder],
                             input="\n".join(lines + ["quit"]) + "\n", capture_output=True, text=True,
                             check=True).stdout.splitlines()
    found, objects = {}, [json.loads(a) for a in answers if '"objects"' in a]
    for (name, _), answer in zip(route, objects):
        o = next(o for o in answer["objects"] if o["id"] == name)
        x1, y1, x2, y2 = o["bounds"]
        found[name] = ((x1 + x2) / 2, (y1 + y2) / 2)
    return found


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def share(pid):
    before, started = ticks(pid), time.monotonic()
    time.sleep(ALONE_S)
    return (ticks(pid) - before) / TICKS / (time.monotonic() - started) * 100


def figure(name, value):
    print(f"{name}: {value}", flush=True)


def window_of(pid):
    win = subprocess.run(["xdotool", "search", "--sync", "--pid", str(pid), "--name", "^Ovrelund$"],
                         capture_output=True, text=True, check=True).stdout.split()[0]
    geo = dict(line.split("=") for line in subprocess.run(["xdotool", "getwindowgeometry", "--shell", win],
                                                          capture_output=True, text=True,
                                                          check=True).stdout.split())
    return {k: int(v) for k, v in geo.items() if k in ("X", "Y", "WIDTH", "HEIGHT")}


def click(geo, point):
    # The content area is 320 x 480 points, letterboxed whole in the window.
    k = min(geo["WIDTH"] / 320, geo["HEIGHT"] / 480)
    x = geo["X"] + (geo["WIDTH"] - 320 * k) / 2 + point[0] * k
    y = geo["Y"] + (geo["HEIGHT"] - 480 * k) / 2 + point[1] * k
    subprocess.run(["xdotool", "mousemove", str(int(x)), str(int(y)), "click", "1"], check=True)


def alone_in(folder, route, measure):
    """Plays the window from `folder`, following `route` (button, then the screen's name to measure,
    or None) and measuring each named screen."""
    places = centres(os.path.join(work, "probe-" + os.path.basename(folder)), route) if route else {}
    game_proc = subprocess.Popen([game, "--offline", "--documents", folder], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
    try:
        time.sleep(9)  # past the loading screen and the title's entrance
        geo = window_of(game_proc.pid)
        if measure:
            figure(f"alone {measure} percent of a core", f"{share(game_proc.pid):.2f}")
        for name, screen in route:
            click(geo, places[name])
            time.sleep(3.5)  # the slide, and the title's buttons coming up again
            if screen:
                figure(f"alone {screen} percent of a core", f"{share(game_proc.pid):.2f}")
    finally:
        game_proc.terminate()
        game_proc.wait(timeout=10)


def main():
    quiet = os.path.join(work, "quiet")
    save(quiet, 0, 0)
    save(os.path.join(work, "probe-quiet"), 0, 0)
    route = [("options", "options"), ("back", None), ("trash", "credits"), ("page", None),
             ("play", "dashboard with no app"), ("tab_shop", "shop"), ("tab_charts", "charts")]
    alone_in(quiet, route, "title")

    selling = os.path.join(work, "selling")
    save(selling, 15, 5)
    save(os.path.join(work, "probe-selling"), 15, 5)
    alone_in(selling, [("play", "dashboard with 15 apps selling")], None)


if __name__ == "__main__":
    main()
