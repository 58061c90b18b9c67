"""Measures, in the window build's screenshots (PNG, as `shot` writes them), how well a text
stands out from what lies under it, the way the accessibility guidelines count contrast.

The text's own colour is taken from the pixels inside its bounds that lie farthest from the
ground (the colour most of those share), the ground from the ring of pixels just around the
bounds. Used by the driver scripts under tests/scripts, with pictures from png_file.read_png."""
from collections import Counter


def luminance(rgb):
    def lin(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def text_contrast(picture, bounds, scale):
    """(contrast, text colour, ground colour) of the text drawn inside `bounds` (content points)."""
    w, h, px = picture
    x0, y0 = max(0, int(bounds[0] * scale)), max(0, int(bounds[1] * scale))
    x1, y1 = min(w - 1, int(bounds[2] * scale)), min(h - 1, int(bounds[3] * scale))
    ring = Counter()
    for x in range(max(0, x0 - 2), min(w, x1 + 3)):
        for y in (max(0, y0 - 2), min(h - 1, y1 + 2)):
            ring[px(x, y)] += 1
    for y in range(max(0, y0 - 2), min(h, y1 + 3)):
        for x in (max(0, x0 - 2), min(w - 1, x1 + 2)):
            ring[px(x, y)] += 1
    ground = ring.most_common(1)[0][0]
    inside = [px(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)]
    far = max(sum((a - b) ** 2 for a, b in zip(c, ground)) for c in inside)
    if far == 0:
        return 1.0, ground, ground
    strong = Counter(c for c in inside if sum((a - b) ** 2 for a, b in zip(c, ground)) >= far * 0.6)
    ink = strong.most_common(1)[0][0]
    return ratio(ink, ground), ink, ground
