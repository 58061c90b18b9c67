"""Small helpers that write SVG text: shapes, text in the game font, sprite sheets.

Every image of the game is a function that returns an SVG body in its own
point coordinates; these helpers keep those functions short.
"""

import math
from xml.sax.saxutils import escape

# The one font of the game (assets/chava.regular.ttf carries this family, bold).
FONT = "Comfortaa"

# Bright flat colours; the blues follow the default palette of the game.
C = {
    "navy": "#094057",
    "blue": "#037ec0",
    "sky": "#06a9ff",
    "ice": "#39d4ff",
    "deep": "#054e73",
    "yellow": "#ffd60a",
    "gold": "#f5b700",
    "orange": "#ff9500",
    "red": "#eb4d4b",
    "darkred": "#b8322f",
    "green": "#2ecc71",
    "darkgreen": "#1e9e55",
    "lime": "#a6e22e",
    "teal": "#1abc9c",
    "purple": "#9b59b6",
    "violet": "#6c5ce7",
    "pink": "#ff6b9d",
    "brown": "#8d5a2b",
    "wood": "#c98b4f",
    "lightwood": "#e3b27a",
    "cream": "#fff6e0",
    "white": "#ffffff",
    "offwhite": "#f4f6f8",
    "grey": "#b8c2cc",
    "midgrey": "#7f8c99",
    "dark": "#2d3436",
    "black": "#000000",
    "skin": "#ffcc9e",
    "skin2": "#e0a370",
    "skin3": "#a86b43",
    "skin4": "#7a4a2a",
}


def _attrs(**kw):
    out = []
    for key, val in kw.items():
        if val is None:
            continue
        name = key.rstrip("_").replace("_", "-")
        if isinstance(val, float):
            val = f"{val:.2f}".rstrip("0").rstrip(".")
        out.append(f'{name}="{val}"')
    return " ".join(out)


def doc(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def rect(x, y, w, h, fill, rx=0, stroke=None, sw=None, opacity=None):
    return f'<rect {_attrs(x=x, y=y, width=w, height=h, rx=rx or None, fill=fill, stroke=stroke, stroke_width=sw, opacity=opacity)}/>'


def circle(cx, cy, r, fill, stroke=None, sw=None, opacity=None):
    return f'<circle {_attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke, stroke_width=sw, opacity=opacity)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=None, opacity=None):
    return f'<ellipse {_attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke, stroke_width=sw, opacity=opacity)}/>'


def path(d, fill="none", stroke=None, sw=None, opacity=None, cap="round", join="round"):
    return (f'<path {_attrs(d=d, fill=fill, stroke=stroke, stroke_width=sw, opacity=opacity)} '
            f'stroke-linecap="{cap}" stroke-linejoin="{join}"/>')


def line(x1, y1, x2, y2, stroke, sw, opacity=None):
    return path(f"M{x1:.2f} {y1:.2f} L{x2:.2f} {y2:.2f}", stroke=stroke, sw=sw, opacity=opacity)


def poly(points, fill, stroke=None, sw=None, opacity=None):
    pts = " ".join(f"{x:.2f},{y:.2f}" for x, y in points)
    return (f'<polygon {_attrs(points=pts, fill=fill, stroke=stroke, stroke_width=sw, opacity=opacity)} '
            f'stroke-linejoin="round"/>')


def group(body, transform=None, opacity=None):
    return f'<g {_attrs(transform=transform, opacity=opacity)}>{body}</g>'


def text(x, y, s, size, fill, anchor="middle", weight="bold", opacity=None):
    return (f'<text {_attrs(x=x, y=y, fill=fill, opacity=opacity)} font-family="{FONT}" '
            f'font-weight="{weight}" font-size="{size}" text-anchor="{anchor}">{escape(s)}</text>')


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r, fill, stroke=None, sw=None, inner=0.45):
    return poly(star_points(cx, cy, r, r * inner), fill, stroke, sw)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def regular(cx, cy, r, n, rot=-90):
    return [polar(cx, cy, r, rot + i * 360 / n) for i in range(n)]


def rounded_poly(points, r):
    """Path of a polygon whose corners are rounded by radius r."""
    n = len(points)
    d = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        k = min(r, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * k, p1[1] + v1[1] / l1 * k)
        b = (p1[0] + v2[0] / l2 * k, p1[1] + v2[1] / l2 * k)
        d.append(("M" if i == 0 else "L") + f"{a[0]:.2f} {a[1]:.2f}")
        d.append(f"Q{p1[0]:.2f} {p1[1]:.2f} {b[0]:.2f} {b[1]:.2f}")
    return " ".join(d) + " Z"


def sheet(fw, fh, count, cols, frame):
    """Lays frames out left to right, top to bottom; each frame is clipped to its cell."""
    out = []
    for i in range(count):
        x, y = (i % cols) * fw, (i // cols) * fh
        out.append(f'<svg x="{x}" y="{y}" width="{fw}" height="{fh}" viewBox="0 0 {fw} {fh}">'
                   f'{frame(i)}</svg>')
    return "\n".join(out)


def wrap(words, size, width):
    """Greedy line breaking with the font's average advance (about 0.6 em in bold)."""
    per_line = max(1, int(width / (size * 0.6)))
    lines, cur = [], ""
    for word in words.split():
        trial = (cur + " " + word).strip()
        if len(trial) > per_line and cur:
            lines.append(cur)
            cur = word
        else:
            cur = trial
    if cur:
        lines.append(cur)
    return lines
