#!/usr/bin/env python3
"""Gathers what scripts/bench.sh collected into one table: each figure beside its floor, peer
or target measured in the same run, and the ratio between them."""
import json
import re
import sys
from pathlib import Path

work = Path(sys.argv[1])
rows = []  # (benchmark, figure, yardstick, ratio, target)


def add(name, figure, yard, ratio, target):
    rows.append((name, figure, yard, "" if ratio is None else f"{ratio:.2f}x", target))


def gbench(path):
    """Google Benchmark JSON: name -> (real time in microseconds, counters)."""
    try:
        data = json.loads(path.read_text())
    except (OSError, ValueError):
        return {}
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    out = {}
    for b in data.get("benchmarks", []):
        name = b["name"]
        if b.get("aggregate_name") not in (None, "median"):
            continue
        out[name.split("/")[0]] = (b["real_time"] * scale.get(b.get("time_unit", "ns"), 1e-3), b)
    return out


engine = work / "engine.txt"
if engine.exists():
    f = dict(line.split("=", 1) for line in engine.read_text().split() if "=" in line)
    wall = float(f["wall"])
    add("engine: an hour of virtual time, 200 moving objects", f"{wall:.2f} s", "1 s target", wall / 1.0, "< 1x")
    add("engine: resident memory over that hour", f"{f['after']} KB", f"{f['before']} KB at the start",
        int(f["after"]) / max(1, int(f["before"])), "flat (~1x)")

hostile = work / "hostile.txt"
if hostile.exists():
    for m in re.finditer(r"hostile board (\w+): rss_kb=(\d+) baseline_kb=(\d+) sent_max=(\d+)", hostile.read_text()):
        mode, rss, base, sent = m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))
        add(f"game: memory after start-up, board sends endless {mode}", f"{rss / 1024:.1f} MB",
            f"100 MB target ({base / 1024:.1f} MB with no board; board got {sent / 1e6:.1f} MB out)", rss / 102400,
            "< 1x")

leaving = work / "leaving.txt"
if leaving.exists():
    text = leaving.read_text()
    floor = re.search(r"floor (\d+) ms", text)
    for m in re.finditer(r"(headless|window) (\d+) ms", text):
        add(f"game: closed ({m.group(1)}) while a silent board holds its requests", f"{m.group(2)} ms",
            f"500 ms target (no board: {floor.group(1) if floor else '?'} ms)", int(m.group(2)) / 500, "< 1x")

core = gbench(work / "bench_core.json")
if "BM_SettingsSet400Keys" in core and "BM_BareWriteFloor" in core:
    s, fl = core["BM_SettingsSet400Keys"][0], core["BM_BareWriteFloor"][0]
    add("save store: one set on 400 keys", f"{s:.0f} us", f"{fl:.0f} us bare write+sync+rename", s / fl, "< 1.3x")
if "BM_DeleteFirstOf15Apps" in core:
    d = core["BM_DeleteFirstOf15Apps"][0]
    add("save store: deleting app 1 of 15 (420 rewrites)", f"{d / 1000:.0f} ms", "", None, "figure")

dash = gbench(work / "bench_dashboard.json")
for name, (t, _) in dash.items():
    add(f"dashboard: {name[3:]}", f"{t:.0f} us", "33,333 us frame budget", t / 33333, "small share")

board = work / "board.txt"
if board.exists():
    text = board.read_text()
    def rate(label):
        m = re.search(re.escape(label) + r"\s+(\d+)\s+([\d.]+)\s+(\d+)", text)
        return (int(m.group(1)), float(m.group(2)), int(m.group(3))) if m else None
    b, n = rate("list, board (SQLite), 50 conn"), rate("list, nginx static file, 50 conn")
    if b and n:
        add("board: listings/s, 100 entries, 50 conn", f"{b[0]}/s p99 {b[1]} ms", f"nginx {n[0]}/s", b[0] / max(1, n[0]),
            ">= 1x")
    for label in ("add, SQLite, 50 conn", "add, Redis, 50 conn"):
        r = rate(label)
        if r:
            add(f"board: {label}", f"{r[0]}/s p99 {r[1]} ms", "", None, "figure")
    slow = rate("list, 10 conn, beside 1000 slow conn")
    if slow:
        add("board: listing p99 beside 1000 slow conn", f"{slow[1]} ms, {slow[2]} failed", "50 ms target", slow[1] / 50,
            "< 1x")
    m = re.search(r"peak (\d+) KB", text)
    if m:
        add("board: peak memory through a 50 MB header flood", f"{int(m.group(1)) // 1024} MB", "100 MB target",
            int(m.group(1)) / 1024 / 100, "< 1x")
    for label in ("full board, 10% adds, gzip, 300 conn", "full board, 10% adds, plain, 300 conn"):
        r = rate(label)
        if r:
            add(f"board: {label}", f"p99 {r[1]} ms, {r[2]} failed, {r[0]}/s", "50 ms target, 0 failed", r[1] / 50,
                "< 1x, 0 failed")

window = work / "window.txt"
if window.exists():
    text = window.read_text()
    m = re.search(r"\"median_ms\":\s*([\d.]+)", text)
    if m:
        add("window: median frame, dashboard, 15 apps", f"{m.group(1)} ms", "33.3 ms budget", float(m.group(1)) / 33.33,
            "< 0.12x")
    m = re.search(r"processor, .*?: ([\d.]+) %", text)
    if m:
        add("window: idle dashboard processor", f"{m.group(1)} % of a core", "5 % target", float(m.group(1)) / 5, "< 1x")
    m = re.search(r"first drawn frame .*?: ([\d.]+) ms", text)
    if m:
        add("window: launch to first frame", f"{m.group(1)} ms", "300 ms target", float(m.group(1)) / 300, "< 1x")
    m = re.search(r"peak memory .*?: ([\d.]+) MB", text)
    if m:
        add("window: peak memory", f"{m.group(1)} MB", "150 MB target", float(m.group(1)) / 150, "< 1x")
    # Each screen left alone a minute, the whole process (bench/window/pace_bench.py).
    for m in re.finditer(r"alone (.+?) percent of a core: ([\d.]+)", text):
        name, share = m.group(1), float(m.group(2))
        # The credits carry the title's typing developer at half size: the title's budget.
        target = {"title": 3, "dashboard with 15 apps selling": None, "credits": 3}.get(name, 1)
        if target:
            add(f"window: {name} left alone 60 s", f"{share:.2f} % of a core", f"{target} % target", share / target,
                "< 1x")
        else:
            add(f"window: {name} left alone 60 s", f"{share:.2f} % of a core", "", None, "figure")

web = work / "web.txt"
if web.exists():
    f = dict(line.split(": ", 1) for line in web.read_text().splitlines() if ": " in line)

    def num(key):
        try:
            return float(f[key])
        except (KeyError, ValueError):
            return None

    mb = 1024 * 1024
    for key, label, target in (("first visit gzip bytes", "web: first visit, gzip, all it loads", 6),
                               ("first visit program gzip bytes", "web: first visit, gzip, the program", 2)):
        if num(key) is not None:
            add(label, f"{num(key) / mb:.2f} MB", f"{target} MB target", num(key) / mb / target, "< 1x")
    for key, label, target in (("first frame ms, first visit (median)", "web: to first frame, first visit", 1500),
                               ("first frame ms, cached (median)", "web: to first frame, cached", 500)):
        if num(key) is not None:
            add(label, f"{num(key):.0f} ms", f"{target} ms target", num(key) / target, "< 1x")
    if num("dashboard median frame ms") is not None:
        m = num("dashboard median frame ms")
        add("web: median frame, dashboard, 15 apps", f"{m:.2f} ms", "4 ms target", m / 4, "< 1x")
    if num("dashboard main thread ms per frame") is not None:
        m = num("dashboard main thread ms per frame")
        add("web: page's main thread per frame, with painting", f"{m:.2f} ms", "33.3 ms budget", m / 33.33, "figure")
    # Against the first minute's figure: the first minute fills the caches a page keeps.
    for label in ("js heap", "wasm memory", "renderer rss"):
        a, z = num(f"memory {label} kb at 60 s"), num(f"memory {label} kb at 600 s")
        if a and z:
            add(f"web: {label} after 10 min of play", f"{z / 1024:.1f} MB", f"{a / 1024:.1f} MB after 1 min", z / a,
                "flat (~1x)")

first = work / "first_visit.txt"
if first.exists():
    f = dict(line.split(": ", 1) for line in first.read_text().splitlines() if ": " in line)

    def value(key):
        try:
            return float(f[key].split()[0])
        except (KeyError, ValueError, IndexError):
            return None

    blank = f.get("blank page over slow 4G ms", "?")
    for key, label, target in (("slow 4G first frame ms (median)", "web, slow 4G, 4x: first drawn frame", 2500),
                               ("slow 4G title tappable ms (median)", "web, slow 4G, 4x: title tappable", 9000)):
        if value(key) is not None:
            add(label, f"{value(key):.0f} ms", f"{target} ms target (blank page {blank} ms)", value(key) / target,
                "< 1x")
    kb = 1000
    for key, label, target in (("slow 4G bytes before the first frame", "web, slow 4G: bytes before the first frame", 600),
                               ("slow 4G bytes of the first visit", "web, slow 4G: bytes of the whole first visit",
                                3000)):
        if value(key) is not None:
            add(label, f"{value(key) / kb:.0f} KB", f"{target} KB target", value(key) / kb / target, "< 1x")
    if value("repeat visit first frame ms (median)") is not None:
        m = value("repeat visit first frame ms (median)")
        add("web, repeat visit, unthrottled: first drawn frame", f"{m:.0f} ms", "500 ms target", m / 500, "< 1x")

pace = work / "pace.txt"
if pace.exists():
    f = dict(line.split(": ", 1) for line in pace.read_text().splitlines() if ": " in line)

    def share(name):
        try:
            return float(f[f"alone {name} percent of a core"])
        except (KeyError, ValueError):
            return None

    blank = share("blank page")
    if blank is not None:
        add("web 3x: blank page left alone 60 s (the floor)", f"{blank:.2f} % of a core", "", None, "floor")
    for rate in (8, 30):
        if share(f"page presenting {rate} pictures a second") is not None:
            add(f"web 3x: a bare canvas presenting {rate} pictures/s", f"{share(f'page presenting {rate} pictures a second'):.2f} %",
                "", None, "floor")
    for name in ("dashboard with no app", "shop", "options", "charts"):
        if share(name) is not None and blank is not None:
            floor = max(2 * blank, 0.01)
            add(f"web 3x: {name} left alone 60 s", f"{share(name):.2f} % of a core", f"2x blank = {floor:.2f} %",
                share(name) / floor, "< 1x")
    # The credits carry the title's typing developer at half size: the title's budget.
    for name, target in (("title", 3), ("credits", 3), ("dashboard with 15 apps selling", 8)):
        if share(name) is not None:
            add(f"web 3x: {name} left alone 60 s", f"{share(name):.2f} % of a core", f"{target} % target",
                share(name) / target, "< 1x")
    for name in ("title", "coding screen tapped", "dashboard with 15 apps selling"):
        try:
            p95 = float(f[f"slowed {name} task p95 ms"])
            painted = float(f[f"slowed {name} pictures painted a second"])
            presented = float(f[f"slowed {name} frames presented a second"])
        except (KeyError, ValueError):
            continue
        add(f"web 4x slower: {name}, main-thread task p95", f"{p95:.1f} ms", "16.7 ms target", p95 / 16.7, "< 1x")
        add(f"web 4x slower: {name}, pictures painted", f"{painted:.1f}/s ({presented:.0f} frames presented)",
            "30/s the game's clock", painted / 30, "every change")

widths = [max(len(str(r[i])) for r in rows + [("benchmark", "figure", "against", "ratio", "target")]) for i in range(5)]
def line(r):
    return "  ".join(str(c).ljust(w) for c, w in zip(r, widths))
print(line(("benchmark", "figure", "against", "ratio", "target")))
print("  ".join("-" * w for w in widths))
for r in rows:
    print(line(r))
