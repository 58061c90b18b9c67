"""Button glyphs, tab icons, badges, tick boxes, the default app icon and its masks."""

from svgkit import C, circle, ellipse, group, line, path, poly, rect, star, text, regular, rounded_poly

W = C["white"]


def glyph(body, size=32):
    """White glyphs drawn on a 32 grid: they sit on the green, red and theme-coloured bars."""
    k = size / 32
    return size, size, group(body, f"scale({k:.4f})")


def okay():
    return glyph(path("M6 17 L13 24 L26 8", stroke=W, sw=5))


def cancel():
    return glyph(path("M8 8 L24 24 M24 8 L8 24", stroke=W, sw=5))


def next_():
    return glyph(path("M6 16 H24 M16 7 L25 16 L16 25", stroke=W, sw=5))


def arrow():
    return glyph(poly([(4, 11), (18, 11), (18, 4), (29, 16), (18, 28), (18, 21), (4, 21)], W))


def continue_():
    # A square key of its own: the wizard's selectors and the rows use it as a button face.
    body = [rect(1, 3, 38, 37, C["darkred"], rx=9), rect(1, 1, 38, 36, C["orange"], rx=9),
            path("M15 10 L25 19 L15 28", stroke=W, sw=5)]
    return 40, 40, "".join(body)


def update():
    return glyph(path("M25 13 A10 10 0 1 0 26 20", stroke=W, sw=4.5) + poly([(20, 6), (29, 6), (27, 15)], W))


def delete():
    body = [rect(7, 10, 18, 19, W, rx=3), rect(5, 6, 22, 4, W, rx=2), rect(13, 3, 6, 4, W, rx=2),
            line(12.5, 14, 12.5, 25, C["red"], 2.2), line(19.5, 14, 19.5, 25, C["red"], 2.2)]
    return glyph("".join(body))


def launch():
    body = [path("M16 3 C23 8 24 16 21 23 H11 C8 16 9 8 16 3 Z", fill=W),
            circle(16, 13, 3, C["green"]), poly([(11, 18), (6, 25), (11, 24)], W), poly([(21, 18), (26, 25), (21, 24)], W),
            path("M13 26 L16 31 L19 26", fill=C["yellow"])]
    return glyph("".join(body))


def apps():
    body = [rect(x, y, 11, 11, W, rx=3) for x in (4, 17) for y in (4, 17)]
    return glyph("".join(body))


def charts():
    body = [rect(4, 17, 6, 11, W, rx=2), rect(13, 9, 6, 19, W, rx=2), rect(22, 4, 6, 24, W, rx=2)]
    return glyph("".join(body))


def shop():
    body = [path("M5 11 H27 L25 28 H7 Z", fill=W), path("M11 13 V9 A5 5 0 0 1 21 9 V13", stroke=W, sw=3)]
    return glyph("".join(body))


def play():
    return glyph(path("M10 5 L27 16 L10 27 Z", fill=W, stroke=W, sw=3))


def options():
    teeth = "".join(rect(14, 2, 4, 8, W, rx=1.5).replace("/>", f' transform="rotate({a} 16 16)"/>')
                    for a in range(0, 360, 45))
    body = teeth + circle(16, 16, 10, W) + circle(16, 16, 4, C["blue"])
    return glyph(body)


def credits():
    # The "other symbol" of the title screen's left button: a star on a ribbon, for the credits.
    body = [poly([(10, 18), (6, 30), (11, 27), (14, 31), (16, 20)], W), poly([(22, 18), (26, 30), (21, 27), (18, 31), (16, 20)], W),
            circle(16, 13, 11, W), star(16, 13, 7, C["blue"])]
    return glyph("".join(body))


def tab_ptr():
    return 24, 12, poly([(0, 12), (12, 0), (24, 12)], W)


def newapp():
    body = [rect(2, 4, 56, 56, C["darkgreen"], rx=14), rect(2, 2, 56, 54, C["green"], rx=14),
            path("M30 15 V43 M16 29 H44", stroke=W, sw=7)]
    return 60, 60, "".join(body)


def bug(s=20):
    body = [ellipse(16, 18, 8, 10, C["lime"]), circle(16, 8, 5, C["lime"]),
            path("M8 13 L3 10 M8 19 H2 M8 25 L3 28 M24 13 L29 10 M24 19 H30 M24 25 L29 28 M13 4 L11 1 M19 4 L21 1",
                 stroke=C["lime"], sw=2.2),
            line(16, 11, 16, 27, C["darkgreen"], 1.5), circle(13, 7, 1.3, C["dark"]), circle(19, 7, 1.3, C["dark"])]
    return glyph("".join(body), s)


def campaign():
    body = [poly([(5, 12), (19, 5), (19, 27), (5, 20)], C["yellow"], stroke=C["orange"], sw=1.5),
            rect(3, 11, 5, 10, C["orange"], rx=2), path("M23 11 Q27 16 23 21 M26 8 Q32 16 26 24", stroke=C["yellow"], sw=2.5),
            path("M8 20 L11 28", stroke=C["orange"], sw=3)]
    return glyph("".join(body), 24)


def offline():
    body = [path("M22 58 A14 14 0 0 1 24 30 A20 20 0 0 1 60 26 A16 16 0 0 1 62 58 Z", fill=C["grey"]),
            line(18, 66, 66, 14, C["red"], 7), line(18, 66, 66, 14, W, 2.5)]
    return 80, 80, "".join(body)


def smile():
    body = [circle(45, 45, 42, C["yellow"], stroke=C["orange"], sw=4), ellipse(31, 36, 5, 7, C["dark"]), ellipse(59, 36, 5, 7, C["dark"]),
            path("M24 52 Q45 76 66 52", stroke=C["dark"], sw=6), circle(22, 56, 6, C["pink"], opacity=0.5), circle(68, 56, 6, C["pink"], opacity=0.5)]
    return 90, 90, "".join(body)


def tile(colour, shade, inner):
    return 90, 90, rect(4, 8, 82, 78, shade, rx=20) + rect(4, 4, 82, 78, colour, rx=20) + inner


def app_categories():
    inner = [rect(18, 18, 22, 22, W, rx=6), circle(61, 29, 11, W), poly([(29, 50), (41, 70), (17, 70)], W),
             rect(50, 50, 22, 22, W, rx=11, opacity=0.8)]
    return tile(C["purple"], "#6f3f86", "".join(inner))


def app_features():
    inner = [rect(18, 20, 54, 12, W, rx=6), rect(18, 38, 54, 12, W, rx=6), rect(18, 56, 54, 12, W, rx=6),
             path("M22 26 L26 30 L32 22", stroke=C["teal"], sw=3), path("M22 44 L26 48 L32 40", stroke=C["teal"], sw=3)]
    return tile(C["teal"], "#128a72", "".join(inner))


def app_items():
    inner = [path("M22 34 H68 L64 72 H26 Z", fill=W), path("M34 36 V28 A11 11 0 0 1 56 28 V36", stroke=W, sw=5),
             star(45, 54, 10, C["orange"])]
    return tile(C["orange"], "#c46f00", "".join(inner))


def app_prices():
    inner = [circle(45, 43, 26, C["yellow"], stroke=W, sw=4), text(45, 54, "$", 32, C["orange"])]
    return tile(C["green"], C["darkgreen"], "".join(inner))


TIER_COLOURS = [C["midgrey"], C["wood"], C["grey"], C["gold"], C["sky"], C["purple"]]


def appshop_tier(t):
    col = TIER_COLOURS[t - 1]
    body = [rect(3, 5, 54, 54, C["dark"], rx=14, opacity=0.35), rect(3, 3, 54, 54, col, rx=14),
            path("M16 22 H44 L42 44 H18 Z", fill=W), path("M24 23 V18 A6 6 0 0 1 36 18 V23", stroke=W, sw=3),
            text(30, 40, str(t), 14, col)]
    return 60, 60, "".join(body)


def option(on):
    body = [rect(1, 1, 22, 22, W, rx=6, stroke=C["blue"], sw=2)]
    if on:
        body.append(rect(1, 1, 22, 22, C["green"], rx=6))
        body.append(path("M6 12 L10 17 L18 7", stroke=W, sw=3.5))
    return 24, 24, "".join(body)


SQUIRCLE = "M45 2 C80 2 88 10 88 45 C88 80 80 88 45 88 C10 88 2 80 2 45 C2 10 10 2 45 2 Z"
ROUNDED = "M22 2 H68 A20 20 0 0 1 88 22 V68 A20 20 0 0 1 68 88 H22 A20 20 0 0 1 2 68 V22 A20 20 0 0 1 22 2 Z"


def default_icon(outline):
    # The placeholder icon of an app without a picture: a blank tile with a brush and a spark.
    body = [f'<path d="{outline}" fill="{C["sky"]}"/>',
            f'<path d="{outline}" fill="{C["blue"]}" transform="translate(0 5) scale(1 0.94)" opacity="0.35"/>',
            circle(45, 42, 22, W, opacity=0.95), star(45, 42, 15, C["yellow"], inner=0.45),
            text(45, 78, "NEW", 11, W)]
    return 90, 90, "".join(body)


def mask(outline):
    # White shows, black hides: the outside is opaque black.
    return 90, 90, rect(0, 0, 90, 90, C["black"]) + f'<path d="{outline}" fill="{C["white"]}"/>'


def coin(s=20):
    body = [circle(10, 10, 9.5, C["orange"]), circle(10, 9.2, 8.3, C["yellow"]), circle(10, 9.2, 5.6, C["gold"]),
            text(10, 12.6, "c", 10, C["yellow"])]
    return glyph_raw("".join(body), 20, s)


def energy(s=20):
    body = [circle(10, 10, 9.5, C["darkgreen"]), circle(10, 9.2, 8.3, C["green"]),
            poly([(11.5, 2.5), (5, 11), (9.5, 11), (8.5, 17), (15, 8.5), (10.5, 8.5)], C["yellow"])]
    return glyph_raw("".join(body), 20, s)


def glyph_raw(body, grid, size):
    return size, size, group(body, f"scale({size / grid:.4f})")


def draw(add):
    named = {"okay": okay, "cancel": cancel, "next": next_, "arrow": arrow, "continue": continue_, "update": update,
             "delete": delete, "launch": launch, "apps": apps, "charts": charts, "shop": shop, "play": play,
             "options": options, "credits": credits, "newapp": newapp, "bug": bug, "campaign": campaign,
             "offline": offline, "smile1": smile, "app_categories": app_categories, "app_features": app_features,
             "app_items": app_items, "app_prices": app_prices, "coin": coin, "energy": energy}
    for name, fn in named.items():
        add(f"art/icon_{name}.png", *fn())
    add("art/icon_star.png", 24, 24, star(12, 12.5, 11.5, W, inner=0.48))
    add("art/icon_dot.png", 8, 8, circle(4, 4, 3.5, W))
    for t in range(1, 7):
        add(f"art/icon_appshop{t}.png", *appshop_tier(t))
    add("art/tab_ptr.png", *tab_ptr())
    add("art/option_on.png", *option(True))
    add("art/option_off.png", *option(False))
    add("art/na_btnicon.png", *default_icon(ROUNDED))
    add("art/na_btnicon_android.png", *default_icon(SQUIRCLE))
    add("art/na_iconmask.png", *mask(ROUNDED))
    add("art/na_iconmask_android.png", *mask(SQUIRCLE))


__all__ = ["draw", "regular", "rounded_poly"]
