"""Backgrounds, panels, the loading screen and the two-part title logo."""

from svgkit import C, circle, group, path, poly, rect, star, text, polar, rounded_poly

# Backgrounds are taller than the 320 x 480 content area so tall phones see no edge.
BG_W, BG_H = 320, 600


def bg_main():
    # Light and nearly white: the coding room tints it (teal, pale yellow), so it must stay pale.
    body = [rect(0, 0, BG_W, BG_H, "#f2f5f8")]
    for i in range(-BG_H, BG_W, 28):
        body.append(path(f"M{i} {BG_H} L{i + BG_H} 0", stroke="#e6ebf0", sw=9))
    for x in range(20, BG_W, 64):
        for y in range(30, BG_H, 64):
            body.append(circle(x + (y // 64 % 2) * 32, y, 2.5, "#dde4ea"))
    return "".join(body)


def load_bg():
    body = [rect(0, 0, BG_W, BG_H, C["navy"])]
    for i, col in enumerate([C["deep"], C["blue"], C["sky"]]):
        r = 330 - i * 90
        body.append(circle(160, 250, r, col, opacity=0.35 + i * 0.1))
    for k in range(24):
        x, y = polar(160, 250, 150 + (k % 3) * 40, k * 15)
        body.append(circle(x, y, 2 + k % 3, C["white"], opacity=0.35))
    return "".join(body)


def logo_mark(cx, cy, s):
    """The studio mark: a rounded app tile with a spark, used by the loading logo and the title."""
    body = [
        rect(cx - 40 * s, cy - 40 * s, 80 * s, 80 * s, C["orange"], rx=20 * s),
        rect(cx - 40 * s, cy - 40 * s, 80 * s, 72 * s, C["yellow"], rx=20 * s),
        star(cx, cy - 4 * s, 26 * s, C["white"], inner=0.42),
        circle(cx + 22 * s, cy - 24 * s, 5 * s, C["white"]),
    ]
    return "".join(body)


def load_logo():
    w, h = 260, 150
    body = [logo_mark(130, 52, 0.9), wordmark(130, 132, 34)]
    return w, h, "".join(body)


def wordmark(cx, baseline, size, colour=None):
    colour = colour or C["white"]
    shadow = text(cx + 2, baseline + 3, "Ovrelund", size, C["deep"], opacity=0.55)
    return shadow + text(cx, baseline, "Ovrelund", size, colour)


def title_app():
    w, h = 170, 70
    body = [
        rect(4, 8, 162, 56, C["orange"], rx=18),
        rect(4, 4, 162, 54, C["yellow"], rx=18),
        star(30, 31, 15, C["white"], inner=0.42),
        text(104, 40, "app studio", 17, C["navy"]),
    ]
    return w, h, "".join(body)


def title_ovrelund():
    w, h = 290, 80
    body = [
        rect(6, 10, 278, 64, C["deep"], rx=24),
        rect(6, 6, 278, 62, C["sky"], rx=24),
        text(145, 51, "Ovrelund", 40, C["deep"], opacity=0.5),
        text(145, 48, "Ovrelund", 40, C["white"]),
    ]
    return w, h, "".join(body)


def bg_lines2():
    # A wall pattern laid over the room; translucent so the tint beneath still shows.
    w, h = 320, 300
    body = []
    for x in range(0, w + 1, 20):
        body.append(rect(x, 0, 8, h, C["white"], opacity=0.45))
    for y in range(40, h, 80):
        body.append(rect(0, y, w, 3, C["blue"], opacity=0.12))
    return w, h, "".join(body)


def bg_pop():
    w = h = 200
    rays = []
    for k in range(16):
        a0, a1 = k * 22.5, k * 22.5 + 11.25
        p0, p1 = polar(100, 100, 100, a0), polar(100, 100, 100, a1)
        rays.append(poly([(100, 100), p0, p1], C["yellow"], opacity=0.55))
    body = [circle(100, 100, 98, C["orange"], opacity=0.35)] + rays + [circle(100, 100, 46, C["yellow"], opacity=0.8)]
    return w, h, "".join(body)


def bg_panel_bug():
    w, h = 44, 22
    return w, h, rect(1, 1, 42, 20, C["red"], rx=10) + rect(1, 1, 42, 10, C["white"], rx=5, opacity=0.15)


def na_textbox():
    w, h = 280, 48
    body = [rect(2, 4, 276, 42, C["deep"], rx=14, opacity=0.35), rect(2, 2, 276, 42, C["white"], rx=14),
            rect(8, 8, 264, 30, "#f4f7fa", rx=10)]
    return w, h, "".join(body)


def na_bglist():
    w, h = 280, 220
    body = [rect(2, 4, 276, 214, C["deep"], rx=16, opacity=0.35), rect(2, 2, 276, 212, C["white"], rx=16),
            rect(8, 8, 264, 200, C["cream"], rx=12)]
    return w, h, "".join(body)


def pbar_mask():
    # A frame over the 250-point stint bar: solid rim, clear middle, so the bar shows through.
    w, h = 258, 24
    d = ("M12 0 H246 A12 12 0 0 1 258 12 A12 12 0 0 1 246 24 H12 A12 12 0 0 1 0 12 A12 12 0 0 1 12 0 Z "
         "M14 5 A7 7 0 0 0 14 19 H244 A7 7 0 0 0 244 5 Z")
    body = [f'<path d="{d}" fill="{C["white"]}" fill-rule="evenodd"/>',
            path("M14 6 H244", stroke=C["white"], sw=2, opacity=0.6)]
    return w, h, "".join(body)


def draw(add):
    add("art/bg_main.png", BG_W, BG_H, bg_main())
    add("load_bg.png", BG_W, BG_H, load_bg())
    add("load_logo.png", *load_logo())
    for name, fn in [("title_app", title_app), ("title_ovrelund", title_ovrelund), ("bg_lines2", bg_lines2),
                     ("bg_pop", bg_pop), ("bg_panel_bug", bg_panel_bug), ("na_textbox", na_textbox),
                     ("na_bglist", na_bglist), ("pbar_mask", pbar_mask)]:
        add(f"art/{name}.png", *fn())


__all__ = ["draw", "logo_mark", "wordmark", "rounded_poly", "group"]
