"""The 17 puzzle symbols of the coding screen and the 20 reviewer avatars.

Symbols must be told apart at a glance, at half size too, on the dark monitor and on
any key colour: each has its own shape and its own colour, with a dark rim.
"""

from svgkit import C, circle, ellipse, path, poly, rect, star, regular, star_points, rounded_poly

RIM = "#1d2b36"
S = 40


def shape(kind, col):
    rim = dict(stroke=RIM, sw=2.5)
    if kind == "circle":
        return circle(20, 20, 15, col, **rim)
    if kind == "square":
        return rect(6, 6, 28, 28, col, rx=6, **rim)
    if kind == "triangle":
        return f'<path d="{rounded_poly(regular(20, 23, 18, 3), 4)}" fill="{col}" stroke="{RIM}" stroke-width="2.5"/>'
    if kind == "diamond":
        return f'<path d="{rounded_poly([(20, 3), (36, 20), (20, 37), (4, 20)], 4)}" fill="{col}" stroke="{RIM}" stroke-width="2.5"/>'
    if kind == "star":
        return poly(star_points(20, 21, 18, 8), col, **rim)
    if kind == "hexagon":
        return f'<path d="{rounded_poly(regular(20, 20, 17, 6, 0), 3)}" fill="{col}" stroke="{RIM}" stroke-width="2.5"/>'
    if kind == "heart":
        return path("M20 35 C4 24 3 14 9 9 C14 5 19 8 20 13 C21 8 26 5 31 9 C37 14 36 24 20 35 Z", fill=col, **rim)
    if kind == "plus":
        return path("M15 4 H25 V15 H36 V25 H25 V36 H15 V25 H4 V15 H15 Z", fill=col, **rim)
    if kind == "cross":
        return path("M20 14 L28 6 L34 12 L26 20 L34 28 L28 34 L20 26 L12 34 L6 28 L14 20 L6 12 L12 6 Z", fill=col, **rim)
    if kind == "moon":
        return path("M26 4 A16 16 0 1 0 36 27 A13 13 0 1 1 26 4 Z", fill=col, **rim)
    if kind == "bolt":
        return poly([(23, 2), (7, 23), (18, 23), (15, 38), (33, 15), (22, 15)], col, **rim)
    if kind == "drop":
        return path("M20 3 C26 13 33 19 33 26 A13 13 0 0 1 7 26 C7 19 14 13 20 3 Z", fill=col, **rim)
    if kind == "ring":
        return circle(20, 20, 13, "none", stroke=RIM, sw=10) + circle(20, 20, 13, "none", stroke=col, sw=5.5)
    if kind == "braces":
        d = "M15 5 Q9 5 9 11 V16 Q9 20 5 20 Q9 20 9 24 V29 Q9 35 15 35 M25 5 Q31 5 31 11 V16 Q31 20 35 20 Q31 20 31 24 V29 Q31 35 25 35"
        return path(d, stroke=RIM, sw=8) + path(d, stroke=col, sw=4)
    if kind == "tag":
        d = "M13 9 L4 20 L13 31 M27 9 L36 20 L27 31 M23 7 L17 33"
        return path(d, stroke=RIM, sw=8) + path(d, stroke=col, sw=4)
    if kind == "cloud":
        return path("M11 31 A7 7 0 0 1 10 17 A10 10 0 0 1 29 14 A8.5 8.5 0 0 1 30 31 Z", fill=col, **rim)
    if kind == "pill":
        return rect(4, 12, 32, 16, col, rx=8, **rim) + rect(20, 12, 16, 16, "#ffffff", rx=8, opacity=0.45)
    raise ValueError(kind)


SYMBOLS = [("circle", C["red"]), ("square", C["sky"]), ("triangle", C["yellow"]), ("diamond", C["green"]),
           ("star", C["orange"]), ("hexagon", C["purple"]), ("heart", C["pink"]), ("plus", C["lime"]),
           ("cross", "#ff5e57"), ("moon", "#ffe66d"), ("bolt", "#ffc312"), ("drop", C["ice"]),
           ("ring", C["teal"]), ("braces", "#fd79a8"), ("tag", "#55efc4"), ("cloud", "#dfe6e9"), ("pill", C["violet"])]

SKINS = [C["skin"], C["skin2"], C["skin3"], C["skin4"]]
HAIRS = ["#2d1e12", "#6b3e1f", "#e0a400", "#b33939", "#222f3e", "#8e44ad", "#d35400"]
BACKS = [C["sky"], C["pink"], C["lime"], C["orange"], C["purple"], C["teal"], C["yellow"], C["red"], C["violet"]]


def avatar(n):
    if n == 1:
        # The AppShop's own: its shopping bag on the store's blue.
        body = [circle(22, 22, 21, C["blue"]), path("M11 17 H33 L31 35 H13 Z", fill="#ffffff"),
                path("M17 18 V14 A5 5 0 0 1 27 14 V18", stroke="#ffffff", sw=2.5), star(22, 26, 5, C["yellow"])]
        return "".join(body)
    skin, hair, back = SKINS[n % 4], HAIRS[(n * 3) % 7], BACKS[(n * 5) % 9]
    style = n % 4
    body = [circle(22, 22, 21, back), path("M6 40 Q22 26 38 40 A21 21 0 0 1 6 40 Z", fill=C["white"], opacity=0.9),
            ellipse(22, 21, 10, 11, skin)]
    if style == 0:
        body.append(path("M12 19 Q12 8 22 8 Q32 8 32 19 Q27 13 12 19 Z", fill=hair))
    elif style == 1:
        body.append(path("M11 24 Q9 7 22 7 Q35 7 33 24 L31 16 Q22 10 13 16 Z", fill=hair))
    elif style == 2:
        body.append(circle(22, 9, 6, hair))
        body.append(path("M12 17 Q22 8 32 17", stroke=hair, sw=4))
    else:
        body.append(path("M12 16 H32 V14 Q22 4 12 14 Z", fill=hair))
        body.append(rect(10, 15, 24, 3, hair, rx=1.5))
    body += [circle(18, 21, 1.6, RIM), circle(26, 21, 1.6, RIM), path("M18 26 Q22 29 26 26", stroke=RIM, sw=1.6)]
    if n % 5 == 0:
        body.append(path("M14 21 H20 M24 21 H30 M20 21 H24", stroke=RIM, sw=1.2))
        body.append(circle(17, 21, 3, "none", stroke=RIM, sw=1.2) + circle(27, 21, 3, "none", stroke=RIM, sw=1.2))
    return "".join(body)


def draw(add):
    for i, (kind, col) in enumerate(SYMBOLS, start=1):
        add(f"art/symbol{i}.png", S, S, shape(kind, col))
    for n in range(1, 21):
        add(f"art/avatar{n}.png", 44, 44, avatar(n))
