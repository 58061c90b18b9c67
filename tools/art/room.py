"""The coding room: monitors, the window and its views, and the items bought in the shop."""

from svgkit import C, circle, ellipse, group, line, path, poly, rect, star, text

W = C["white"]

# Every monitor has the same footprint and screen, so the puzzle lays out the same on each.
MON_W, MON_H = 300, 200
SCREEN = (12, 12, 276, 146)


def monitor(level):
    bezel = [C["dark"], C["offwhite"], C["violet"], "#1b1f24"][level - 1]
    stand = [C["midgrey"], C["grey"], C["purple"], C["dark"]][level - 1]
    sx, sy, sw, sh = SCREEN
    body = [rect(130, 166, 40, 22, stand), rect(90, 186, 120, 12, stand, rx=6),
            rect(0, 0, MON_W, 170, bezel, rx=14),
            rect(sx, sy, sw, sh, "#10222e", rx=6),
            rect(sx, sy, sw, 40, W, rx=6, opacity=0.04)]
    if level >= 2:
        body.append(circle(150, 6, 2.5, C["green"]))
    if level >= 3:
        body += [rect(4, 164, 292, 4, C["pink"], rx=2), circle(282, 164, 3, C["yellow"])]
    if level == 4:
        for i, col in enumerate([C["red"], C["orange"], C["yellow"], C["green"], C["sky"], C["purple"]]):
            body.append(rect(40 + i * 38, 160, 36, 4, col, rx=2))
    return MON_W, MON_H, "".join(body)


def window():
    # Frame only: the city or beach view is laid into the clear pane from behind.
    w, h = 140, 120
    d = ("M10 0 H130 A10 10 0 0 1 140 10 V110 A10 10 0 0 1 130 120 H10 A10 10 0 0 1 0 110 V10 A10 10 0 0 1 10 0 Z "
         "M12 12 V108 H128 V12 Z")
    body = [f'<path d="{d}" fill="{C["wood"]}" fill-rule="evenodd"/>', rect(67, 12, 6, 96, C["wood"]),
            rect(12, 57, 116, 6, C["wood"]), rect(0, 110, 140, 10, C["brown"], rx=4)]
    return w, h, "".join(body)


VIEW_W, VIEW_H = 116, 96


def city():
    body = [rect(0, 0, VIEW_W, VIEW_H, "#7fd3f7"), circle(92, 18, 9, C["yellow"])]
    blocks = [(0, 50, 18, C["navy"]), (16, 36, 20, C["deep"]), (34, 58, 16, C["blue"]), (48, 28, 22, C["navy"]),
              (68, 46, 18, C["deep"]), (84, 34, 16, C["blue"]), (98, 52, 18, C["navy"])]
    for x, y, w, col in blocks:
        body.append(rect(x, y, w, VIEW_H - y, col))
        for wy in range(y + 6, VIEW_H - 6, 10):
            for wx in range(x + 4, x + w - 4, 7):
                body.append(rect(wx, wy, 3, 4, C["yellow"], opacity=0.8))
    return VIEW_W, VIEW_H, "".join(body)


def beach():
    body = [rect(0, 0, VIEW_W, 50, "#8fe3ff"), circle(26, 20, 10, C["yellow"]),
            rect(0, 48, VIEW_W, 22, C["sky"]), path("M0 54 Q14 50 28 54 T56 54 T84 54 T116 54", stroke=W, sw=2, opacity=0.7),
            path(f"M0 70 Q58 60 {VIEW_W} 68 V{VIEW_H} H0 Z", fill="#ffe29a"),
            path("M86 88 Q84 64 92 44", stroke=C["brown"], sw=4),
            path("M92 44 Q78 38 70 46 M92 44 Q104 34 112 42 M92 44 Q88 30 78 30 M92 44 Q100 28 108 30", stroke=C["green"], sw=4)]
    return VIEW_W, VIEW_H, "".join(body)


def plant():
    body = [path("M25 52 Q10 30 14 12 Q24 26 25 52", fill=C["green"]), path("M25 52 Q40 30 38 10 Q27 26 25 52", fill=C["darkgreen"]),
            path("M25 52 Q24 24 26 4 Q31 28 25 52", fill=C["lime"]),
            path("M10 50 H40 L36 78 H14 Z", fill=C["orange"]), rect(8, 48, 34, 7, C["red"], rx=3)]
    return 50, 80, "".join(body)


def robot():
    body = [line(25, 2, 25, 10, C["midgrey"], 2), circle(25, 3, 3, C["red"]),
            rect(8, 10, 34, 24, C["grey"], rx=8), circle(18, 22, 4.5, C["sky"]), circle(32, 22, 4.5, C["sky"]),
            rect(12, 36, 26, 20, C["midgrey"], rx=6), rect(19, 42, 12, 5, C["yellow"], rx=2),
            rect(2, 38, 8, 14, C["grey"], rx=4), rect(40, 38, 8, 14, C["grey"], rx=4)]
    return 50, 58, "".join(body)


def turtle():
    body = [ellipse(47, 22, 8, 6, C["lime"]), circle(49, 21, 1.3, C["dark"]),
            rect(10, 24, 8, 8, C["lime"], rx=3), rect(30, 24, 8, 8, C["lime"], rx=3),
            path("M4 26 Q24 -4 44 26 Z", fill=C["darkgreen"]),
            path("M14 24 L19 14 L29 14 L34 24", stroke=C["lime"], sw=2), poly([(4, 24), (0, 28), (6, 26)], C["lime"])]
    return 56, 34, "".join(body)


def iguana():
    body = [path("M8 26 Q30 10 56 20 Q66 22 76 18 Q70 28 56 28 Q30 32 8 26 Z", fill=C["green"]),
            path("M76 18 Q86 16 88 22 Q82 26 74 24 Z", fill=C["lime"]), circle(82, 19, 1.4, C["dark"]),
            path("M8 26 Q2 30 -2 36 M20 22 L26 14 L32 20 L38 12 L44 18 L50 12 L56 20", stroke=C["darkgreen"], sw=2),
            path("M30 28 L26 38 M52 27 L56 37", stroke=C["green"], sw=3)]
    return 90, 40, group("".join(body), "translate(2 0)")


def book(colour, stripe, label):
    # A book standing on the desk, spine facing the player.
    body = [rect(2, 2, 22, 46, colour, rx=3), rect(2, 10, 22, 3, stripe), rect(2, 38, 22, 3, stripe),
            text(13, 30, label, 8, W)]
    return 26, 50, "".join(body)


def badge(colour, mark):
    body = [poly([(10, 26), (6, 44), (14, 40), (18, 46), (20, 28)], C["red"]),
            poly([(30, 26), (34, 44), (26, 40), (22, 46), (20, 28)], C["red"]),
            circle(20, 18, 16, colour, stroke=C["gold"], sw=3), mark]
    return 40, 48, "".join(body)


def draw(add):
    for level in range(1, 5):
        add(f"art/monitor{level}.png", *monitor(level))
    add("art/item_window.png", *window())
    add("art/item_city.png", *city())
    add("art/item_beach.png", *beach())
    add("art/item_plant.png", *plant())
    add("art/item_robot.png", *robot())
    add("art/item_pet_turtle.png", *turtle())
    add("art/item_iguana.png", *iguana())
    add("art/item_book_cplus.png", *book(C["blue"], C["sky"], "C++"))
    add("art/item_book_ux.png", *book(C["pink"], C["purple"], "UX"))
    add("art/item_book_meditation.png", *book(C["teal"], C["lime"], "Zen"))
    add("art/item_badge_onlinemktg.png", *badge(C["orange"], text(20, 23, "MKT", 9, W)))
    add("art/item_badge.png", *badge(C["sky"], star(20, 18, 9, W)))
