"""Reads and writes the PNG files the driver scripts look at: the program's screenshots and saved
icons, and the pictures a script puts in an album. Only the plain 8-bit RGB and RGBA forms the
program writes are read."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def write_png(path, w, h, pixel):
    """An RGB picture of w by h whose pixel(x, y) gives (r, g, b)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def read_png(path, channels=None):
    """(w, h, px) with px(x, y) the pixel's tuple: all its channels, or the first `channels`.
    Decoded by Pillow where the Python running this has it (Debian's python3-pil, some twenty
    times faster on a screenshot), else by the plain decoder below."""
    try:
        from PIL import Image
    except ImportError:
        return read_png_plain(path, channels)
    with Image.open(path) as im:
        im.load()
        if im.format != "PNG" or im.mode not in ("RGB", "RGBA"):
            return read_png_plain(path, channels)
        if channels == 3 and im.mode == "RGBA":
            im = im.convert("RGB")
        pixels = im.load()
        w, h = im.size
    if channels and channels < len(im.mode):
        return w, h, lambda x, y: tuple(pixels[x, y][:channels])
    return w, h, lambda x, y: tuple(pixels[x, y])


def read_png_plain(path, channels=None):
    data = open(path, "rb").read()
    assert data[:8] == SIGNATURE, path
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
    take = channels or bpp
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
    return w, h, lambda x, y: tuple(rows[y][x * bpp:x * bpp + take])
