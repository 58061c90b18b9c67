#!/bin/bash
# The photo picker as the program offers it, not as a test sets it up: a new studio's first app
# takes a wide picture from an album as its icon. The driver's album, storage and pick commands
# work in `ovrelund --headless`; the icon is saved at the pixel size it is drawn at (90 points,
# 180 pixels on the default screen), and in the window build it shows the picture's centre
# square, not the whole picture squeezed.
set -euo pipefail
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$game" "$work" <<'PY'
import json, os, struct, subprocess, sys, zlib

game, work = sys.argv[1], sys.argv[2]
album = os.path.join(work, "album")
os.makedirs(album)

def write_png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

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
    raw, stride, out, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(line)
        prev = line
    return w, h, lambda x, y: tuple(out[y][x * bpp:x * bpp + bpp])

# A wide picture: red, green and blue thirds. Its centre square is all green.
write_png(os.path.join(album, "wide.png"), 300, 100,
          lambda x, y: (220, 0, 0) if x < 100 else (0, 200, 0) if x < 200 else (0, 0, 220))

def has_window():
    probe = subprocess.run([game, "--drive", "--demo", "taps"], input="", capture_output=True, text=True,
                           env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    return "has no window" not in probe.stdout + probe.stderr

def run(mode):
    if mode == "--drive" and not has_window():
        return None
    docs = os.path.join(work, mode)
    os.makedirs(docs)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    p = subprocess.Popen([game, mode, "--documents", docs, "--seed", "11", "--offline"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)

    def cmd(line, ok=True):
        p.stdin.write(line + "\n")
        p.stdin.flush()
        out = p.stdout.readline()
        if not out:
            raise SystemExit(f"{mode}: no answer to {line}: {p.stderr.read()}")
        answer = json.loads(out)
        if ok and not answer.get("ok"):
            raise SystemExit(f"{mode}: {line} -> {answer}")
        return answer

    def close_balloons():
        for _ in range(10):
            if "ov_tutorial" not in cmd("scene")["overlays"]:
                return
            cmd("tap veil")
            cmd("wait 700")

    assert cmd("album " + album)["album"] is True
    cmd("storage ask")
    for line in ["wait 8000", "tap play", "wait 1000", "type Tess", "enter", "wait 1000", "tap option1",
                 "wait 4500"]:
        cmd(line)
    close_balloons()
    cmd("tap newapp"); cmd("wait 400")
    cmd("tap title"); cmd("type Wide Eye"); cmd("enter"); cmd("wait 1000")
    close_balloons()
    cmd("tap next"); cmd("wait 1000")
    close_balloons()
    assert cmd("scene")["scene"] == "ov_appwiz3"
    assert not cmd("pick wide.png", ok=False)["ok"]  # the picker is not open yet
    cmd("tap icon"); cmd("wait 100")
    cmd("pick wide.png"); cmd("wait 100")
    assert cmd("get player.appphotoID")["value"] is not None
    icons = [f for f in os.listdir(docs) if f.startswith("app") and f.endswith(".png")]
    assert icons, os.listdir(docs)
    cmd("quit")
    p.wait(timeout=10)
    return read_png(os.path.join(docs, icons[0]))

w, h, _ = run("--headless")
assert (w, h) == (180, 180), (w, h)

drawn = run("--drive")
if drawn is None:
    print("photo picker: the window part skipped (this build has no window)")
else:
    w, h, px = drawn
    assert (w, h) == (180, 180), (w, h)
    # Inside the icon shape every pixel is the picture's middle third: green, no red or blue.
    for x, y in [(90, 90), (40, 90), (140, 90), (90, 40), (90, 140), (30, 60), (150, 120)]:
        r, g, b, a = px(x, y)
        assert a > 200 and g > 150 and r < 60 and b < 60, ((x, y), (r, g, b, a))
print("photo picker: ok")
PY
