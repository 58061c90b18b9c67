"""Reads the window build's screenshots (PNG, as `shot` writes them) and measures how well a text
stands out from what lies under it, the way the accessibility guidelines count contrast.

The text's own colour is taken from the pixels inside its bounds that lie farthest from the
ground (the colour most of those share), the ground from the ring of pixels just around the
bounds. Used by the driver scripts under tests/scripts."""
import struct
import zlib
from collections import Counter


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = {2: 3, 6: 4}[ctype]
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])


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
