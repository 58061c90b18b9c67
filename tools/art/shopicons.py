"""Icons of the shop rows, one tile each (48 x 48), a glyph on a coloured rounded square.

The social rows use our own abstract glyphs (a heart bubble, a bell with a plus),
no company's mark.
"""

from svgkit import C, circle, ellipse, line, path, poly, rect, star, text

W = C["white"]


def tile(colour, inner):
    return rect(2, 4, 44, 43, "#1d2b36", rx=12, opacity=0.3) + rect(2, 2, 44, 43, colour, rx=12) + inner


GLYPHS = {
    "book": (C["blue"], rect(13, 10, 22, 28, W, rx=3) + rect(13, 10, 5, 28, C["sky"], rx=2) + line(22, 18, 31, 18, C["blue"], 2) + line(22, 24, 31, 24, C["blue"], 2)),
    "online": (C["teal"], rect(9, 12, 30, 20, W, rx=3) + rect(6, 32, 36, 4, W, rx=2) + poly([(21, 17), (29, 22), (21, 27)], C["teal"])),
    "badge": (C["sky"], poly([(18, 28), (15, 40), (21, 37), (24, 41)], C["red"]) + poly([(30, 28), (33, 40), (27, 37), (24, 41)], C["red"])
              + circle(24, 21, 11, C["yellow"], stroke=W, sw=2) + star(24, 21, 6, W)),
    "robot": (C["midgrey"], rect(13, 14, 22, 17, W, rx=5) + circle(19, 22, 3, C["sky"]) + circle(29, 22, 3, C["sky"])
              + rect(16, 32, 16, 8, W, rx=3) + line(24, 8, 24, 14, W, 2) + circle(24, 8, 2.5, C["red"])),
    "appshop": (C["blue"], path("M12 17 H36 L34 38 H14 Z", fill=W) + path("M18 18 V14 A6 6 0 0 1 30 14 V18", stroke=W, sw=3)
                + path("M19 28 L24 23 L29 28 M24 23 V34", stroke=C["blue"], sw=3)),
    "chair": (C["purple"], rect(15, 9, 18, 18, W, rx=6) + rect(12, 27, 24, 6, W, rx=3) + line(24, 33, 24, 38, W, 3)
              + line(16, 40, 32, 40, W, 3)),
    "monitor": (C["dark"], rect(9, 11, 30, 20, W, rx=3) + rect(12, 14, 24, 14, C["sky"], rx=2) + rect(21, 31, 6, 5, W) + rect(15, 36, 18, 3, W, rx=1.5)),
    "window": (C["wood"], rect(11, 10, 26, 28, W, rx=3) + rect(14, 13, 20, 22, "#7fd3f7") + line(24, 13, 24, 35, W, 2.5) + line(14, 24, 34, 24, W, 2.5)),
    "turtle": (C["lime"], path("M10 30 Q24 8 38 30 Z", fill=C["darkgreen"]) + ellipse(39, 28, 5, 4, W) + rect(14, 29, 5, 6, W, rx=2) + rect(29, 29, 5, 6, W, rx=2)),
    "iguana": (C["green"], path("M7 28 Q22 18 36 24 Q40 25 42 22 Q41 29 35 29 Q22 32 7 28 Z", fill=W) + path("M16 22 L19 17 L22 21 L25 16 L28 21", stroke=W, sw=2)),
    "plant": (C["darkgreen"], path("M24 30 Q14 20 16 9 Q24 18 24 30 Z M24 30 Q34 20 32 9 Q24 18 24 30 Z", fill=W) + path("M15 30 H33 L31 41 H17 Z", fill=C["orange"])),
    "campaign": (C["orange"], poly([(11, 20), (27, 12), (27, 36), (11, 28)], W) + rect(8, 19, 6, 10, W, rx=2)
                 + path("M31 18 Q35 24 31 30 M35 14 Q41 24 35 34", stroke=W, sw=2.5)),
    "wallpaper": (C["pink"], "".join(rect(x, 10, 5, 28, W, rx=2, opacity=0.9) for x in (12, 21, 30)) + rect(10, 22, 28, 3, C["purple"], opacity=0.5)),
    "floor": ("#ffb68f", "".join(rect(10 + (i % 3) * 10, 12 + (i // 3) * 9, 9, 8, W, rx=1.5, opacity=0.6 + 0.13 * (i % 3)) for i in range(9))),
    "themes": (C["violet"], circle(18, 19, 7, C["yellow"]) + circle(30, 19, 7, C["pink"]) + circle(18, 31, 7, C["lime"]) + circle(30, 31, 7, C["sky"])),
    "coffee": (C["brown"], rect(13, 18, 18, 18, W, rx=4) + path("M31 22 Q38 22 38 27 Q38 32 31 32", stroke=W, sw=3)
               + path("M18 9 Q16 12 18 15 M24 9 Q22 12 24 15", stroke=W, sw=2)),
    "desk": (C["lightwood"], rect(8, 20, 32, 6, W, rx=2) + rect(11, 26, 4, 13, W, rx=1) + rect(33, 26, 4, 13, W, rx=1) + rect(17, 12, 14, 8, C["brown"], rx=2)),
    "facebook": ("#3b6fd6", path("M10 12 H38 Q40 12 40 14 V30 Q40 32 38 32 H20 L13 38 V32 H10 Q8 32 8 30 V14 Q8 12 10 12 Z", fill=W)
                 + path("M24 28 C16 22 16 17 20 16 C22 15.5 23.5 17 24 18 C24.5 17 26 15.5 28 16 C32 17 32 22 24 28 Z", fill=C["red"])),
    "twitter": (C["sky"], path("M24 9 Q32 9 33 18 V26 L37 31 H11 L15 26 V18 Q16 9 24 9 Z", fill=W) + circle(24, 34, 3.5, W)
                + path("M36 8 V16 M32 12 H40", stroke=C["yellow"], sw=3)),
    "video": (C["red"], rect(8, 12, 32, 24, W, rx=6) + poly([(20, 17), (30, 24), (20, 31)], C["red"])),
    "energy": (C["green"], poly([(27, 6), (13, 26), (22, 26), (19, 42), (35, 20), (26, 20)], C["yellow"], stroke=W, sw=2)),
}


def draw(add):
    for name, (colour, inner) in GLYPHS.items():
        add(f"art/shop_icon_{name}.png", 48, 48, tile(colour, inner))


__all__ = ["draw", "text"]
