"""Pieces of the title screen's room, which the opening animation drops into place one by one.

Each piece is its own image so it can fall, squash and bounce on its own; the room at
rest on the credits page reuses them at half size.
"""

from svgkit import C, circle, ellipse, path, rect

W = C["white"]


def carpet():
    w, h = 300, 70
    return w, h, (ellipse(150, 35, 148, 33, C["deep"]) + ellipse(150, 33, 140, 28, C["sky"])
                  + ellipse(150, 33, 118, 20, "none", stroke=W, sw=3, opacity=0.5))


def shadow():
    return 220, 30, ellipse(110, 15, 108, 13, C["black"], opacity=0.5)


def desk():
    w, h = 210, 100
    body = [rect(0, 0, 210, 16, C["wood"], rx=6), rect(0, 12, 210, 6, C["brown"], opacity=0.5),
            rect(12, 16, 14, 84, C["brown"], rx=4), rect(184, 16, 14, 84, C["brown"], rx=4),
            rect(120, 18, 58, 36, C["lightwood"], rx=5), rect(142, 32, 14, 4, C["brown"], rx=2)]
    return w, h, "".join(body)


def laptop():
    w, h = 80, 56
    body = [path("M12 4 Q12 0 16 0 H64 Q68 0 68 4 L70 44 H10 Z", fill=C["dark"]), rect(15, 4, 50, 36, C["sky"], rx=2),
            rect(19, 10, 24, 3, W, rx=1.5, opacity=0.8), rect(19, 17, 34, 3, C["yellow"], rx=1.5), rect(19, 24, 18, 3, W, rx=1.5, opacity=0.8),
            path("M2 44 H78 Q78 54 70 54 H10 Q2 54 2 44 Z", fill=C["grey"]), circle(40, 10, 0, W)]
    return w, h, "".join(body)


def mug():
    w, h = 30, 32
    body = [path("M20 10 Q29 10 29 17 Q29 24 20 24", stroke=C["red"], sw=4), rect(2, 6, 20, 24, C["red"], rx=5),
            rect(5, 12, 14, 4, W, rx=2, opacity=0.7), path("M8 4 Q6 2 8 0 M14 4 Q12 2 14 0", stroke=C["grey"], sw=1.5)]
    return w, h, "".join(body)


def trash():
    w, h = 44, 56
    body = [path("M6 14 H38 L34 54 H10 Z", fill=C["midgrey"]), rect(2, 8, 40, 7, C["grey"], rx=3), rect(16, 3, 12, 6, C["grey"], rx=3),
            path("M16 20 L17 48 M22 20 V48 M28 20 L27 48", stroke=C["grey"], sw=2.5),
            path("M10 8 Q16 -2 24 6", stroke=W, sw=2, opacity=0.0)]
    return w, h, "".join(body)


def joke_balloon():
    # The joke's text box (about 130 x 104) is laid inside by the game.
    w, h = 160, 140
    body = [path("M28 114 L14 138 L48 116 Z", fill=W), rect(4, 4, 152, 114, "#1d2b36", rx=24, opacity=0.2),
            rect(2, 2, 152, 112, W, rx=24)]
    return w, h, "".join(body)


def draw(add):
    for name, fn in [("carpet", carpet), ("shadow", shadow), ("desk", desk), ("laptop", laptop), ("mug", mug),
                     ("trash", trash), ("balloon", joke_balloon)]:
        add(f"art/title_{name}.png", *fn())
