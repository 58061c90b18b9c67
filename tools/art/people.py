"""The developer figure and its animations, and the talking heads of the balloons.

The figure is drawn from a pose (joint angles), so each sprite sheet is a loop of poses.
Sheet layouts follow the frame sizes and counts the game plays them with.
"""

import math

from svgkit import C, circle, ellipse, group, line, path, rect, sheet

BOX_W, BOX_H = 120, 240
OUTLINE = "#1d2b36"


class Look:
    def __init__(self, shirt, pants=C["navy"], hair="#2d1e12", skin=C["skin"], shoes=C["dark"], hairstyle=0):
        self.shirt, self.pants, self.hair, self.skin, self.shoes, self.hairstyle = shirt, pants, hair, skin, shoes, hairstyle


def limb(x, y, a1, l1, a2, l2, side):
    """Two segments from (x, y); angles in degrees from straight down, positive = away from the body."""
    d1 = (side * math.sin(math.radians(a1)), math.cos(math.radians(a1)))
    mx, my = x + d1[0] * l1, y + d1[1] * l1
    d2 = (side * math.sin(math.radians(a2)), math.cos(math.radians(a2)))
    return (mx, my), (mx + d2[0] * l2, my + d2[1] * l2)


def figure(look, pose):
    """pose: bob, lean, arms (la1, la2, ra1, ra2), legs (ll1, ll2, rl1, rl2), mouth, blink."""
    bob = pose.get("bob", 0)
    # Bent legs are shorter: lower the hips so the feet still stand on the ground (bob 0).
    reach = max(38 * math.cos(math.radians(a)) + 38 * math.cos(math.radians(b))
                for a, b in (pose.get("ll", (6, 6)), pose.get("rl", (6, 6))))
    hip = (60, 150 - bob + (75.6 - reach))
    shoulder_y = hip[1] - 62
    parts = []
    # Legs first, behind the body.
    for side, (a1, a2) in ((-1, pose.get("ll", (6, 6))), (1, pose.get("rl", (6, 6)))):
        x = hip[0] + side * 10
        knee, foot = limb(x, hip[1], a1, 38, a2, 38, side)
        parts.append(path(f"M{x} {hip[1]} L{knee[0]:.1f} {knee[1]:.1f} L{foot[0]:.1f} {foot[1]:.1f}", stroke=look.pants, sw=17))
        parts.append(ellipse(foot[0] + side * 4, foot[1] + 5, 11, 6, look.shoes))
    body = []
    body.append(rect(39, shoulder_y, 42, 72, look.shirt, rx=16))
    body.append(rect(39, shoulder_y + 52, 42, 14, look.pants, rx=6))
    body.append(path(f"M52 {shoulder_y + 2} L60 {shoulder_y + 12} L68 {shoulder_y + 2}", stroke=C["white"], sw=3, opacity=0.7))
    # Head.
    hx, hy = 60, shoulder_y - 26
    body.append(rect(54, shoulder_y - 8, 12, 12, look.skin, rx=4))
    body.append(circle(hx, hy, 25, look.skin))
    if look.hairstyle == 0:
        body.append(path(f"M{hx - 26} {hy - 2} Q{hx - 26} {hy - 30} {hx} {hy - 30} Q{hx + 28} {hy - 30} {hx + 26} {hy - 4} "
                         f"Q{hx + 10} {hy - 18} {hx - 26} {hy - 2} Z", fill=look.hair))
    elif look.hairstyle == 1:
        body.append(path(f"M{hx - 27} {hy + 14} Q{hx - 32} {hy - 30} {hx} {hy - 30} Q{hx + 32} {hy - 30} {hx + 27} {hy + 14} "
                         f"L{hx + 22} {hy - 8} Q{hx} {hy - 20} {hx - 22} {hy - 8} Z", fill=look.hair))
    else:
        body.append(circle(hx, hy - 28, 11, look.hair))
        body.append(path(f"M{hx - 25} {hy - 4} Q{hx} {hy - 34} {hx + 25} {hy - 4}", stroke=look.hair, sw=9))
    if pose.get("blink"):
        body.append(path(f"M{hx - 13} {hy + 2} h8 M{hx + 5} {hy + 2} h8", stroke=OUTLINE, sw=2.5))
    else:
        body.append(circle(hx - 9, hy + 2, 3.2, OUTLINE) + circle(hx + 9, hy + 2, 3.2, OUTLINE))
    body.append(circle(hx - 15, hy + 10, 4, C["pink"], opacity=0.45) + circle(hx + 15, hy + 10, 4, C["pink"], opacity=0.45))
    if pose.get("mouth", 0) > 0:
        body.append(ellipse(hx, hy + 13, 6, 3 + 4 * pose["mouth"], OUTLINE))
    else:
        body.append(path(f"M{hx - 7} {hy + 11} Q{hx} {hy + 18} {hx + 7} {hy + 11}", stroke=OUTLINE, sw=2.5))
    # Arms last, in front of the body.
    la1, la2, ra1, ra2 = pose.get("arms", (12, 8, 12, 8))
    for side, a1, a2 in ((-1, la1, la2), (1, ra1, ra2)):
        x = 60 + side * 19
        y = shoulder_y + 10
        elbow, hand = limb(x, y, a1, 30, a2, 28, side)
        body.append(path(f"M{x} {y} L{elbow[0]:.1f} {elbow[1]:.1f} L{hand[0]:.1f} {hand[1]:.1f}", stroke=look.shirt, sw=13))
        body.append(circle(hand[0], hand[1], 7, look.skin))
    lean = pose.get("lean", 0)
    parts.append(group("".join(body), f"rotate({lean} {hip[0]} {hip[1]})"))
    return "".join(parts)


def fit(fw, fh, inner, reach=170):
    # Arms swing out well beyond the body, so the figure is fitted by its reach, not its torso.
    s = min(fw / reach, fh / BOX_H) * 0.96
    dx, dy = fw / 2 - 60 * s, fh - BOX_H * s
    return group(inner, f"translate({dx:.2f} {dy:.2f}) scale({s:.4f})")


def wave(t, k=1, phase=0):
    return math.sin(2 * math.pi * (t * k + phase))


def jump_pose(t):
    air = math.sin(math.pi * t)
    crouch = max(0.0, 1 - 2.5 * air)
    return {"bob": 130 * air, "arms": (150 * air + 20, 170 * air + 10, 150 * air + 20, 170 * air + 10),
            "ll": (10 + 40 * crouch, -20 * crouch), "rl": (10 + 40 * crouch, -20 * crouch),
            "mouth": air}


def dance_a(t):  # swaying with arms pumping in turn
    s = wave(t)
    return {"bob": 4 * abs(s), "lean": 8 * s, "arms": (100 + 60 * s, 150 + 20 * s, 100 - 60 * s, 150 - 20 * s),
            "ll": (8 + 10 * max(s, 0), 8), "rl": (8 + 10 * max(-s, 0), 8), "mouth": 0.6 * abs(s)}


def dance_b(t):  # disco point: one hand up, one on the hip, stepping side to side
    s = wave(t)
    up = s > 0
    return {"bob": 6 * abs(wave(t, 2)), "lean": 6 * s,
            "arms": ((160, 175, 40, -60) if up else (40, -60, 160, 175)),
            "ll": (20 if up else 4, 0), "rl": (4 if up else 20, 0), "mouth": 0.8 if abs(s) > 0.7 else 0}


def dance_c(t):  # arms wide and waving over the head, knees bouncing
    s, b = wave(t), abs(wave(t, 2))
    return {"bob": -8 * b, "arms": (130 + 30 * s, 160 + 40 * s, 130 - 30 * s, 160 - 40 * s),
            "ll": (14 + 12 * b, -6 - 10 * b), "rl": (14 + 12 * b, -6 - 10 * b), "mouth": 0.5}


def clap_pose(t):
    together = (1 + math.cos(2 * math.pi * t)) / 2  # 1 at frame 1: hands meet
    return {"arms": (50 - 20 * together, -60 - 50 * together, 50 - 20 * together, -60 - 50 * together),
            "bob": 3 * together, "mouth": 0.7 * together}


def typing_pose(t):
    s = wave(t, 2)
    return {"arms": (22 + 4 * s, -55 + 12 * s, 22 - 4 * s, -55 - 12 * s), "blink": t > 0.85, "lean": 3}


LOOKS = {
    "jump": Look(C["orange"]),
    "dance1": Look(C["pink"], hair="#6b3e1f", hairstyle=1, skin=C["skin2"]),
    "dance2": Look(C["green"], hair="#222f3e", hairstyle=2, skin=C["skin3"]),
    "dance3": Look(C["purple"], hair="#e0a400", hairstyle=1),
    "clap": Look(C["sky"]),
    "typing": Look(C["sky"]),
}

# name, frame w, frame h, frames, columns, pose, reach (width the pose needs, in figure units)
SHEETS = [
    ("sprite_jump", 170, 412, 8, 4, jump_pose, 170),
    ("sprite_dance2", 160, 330, 15, 5, dance_a, 170),
    ("sprite_dance1", 249, 310, 12, 4, dance_b, 170),
    ("sprite_dance3", 215, 325, 8, 4, dance_c, 170),
    ("sprite_clap", 137, 320, 4, 4, clap_pose, 120),
    ("sprite_typing", 90, 120, 8, 8, typing_pose, 110),
]


def head(look, accessory):
    w, h = 120, 140
    body = [path("M10 140 Q10 100 60 98 Q110 100 110 140 Z", fill=look.shirt), rect(48, 80, 24, 24, look.skin, rx=8),
            path("M46 100 L60 116 L74 100", stroke=C["white"], sw=4, opacity=0.7)]
    hx, hy, r = 60, 54, 42
    body.append(circle(hx - r + 2, hy + 4, 8, look.skin) + circle(hx + r - 2, hy + 4, 8, look.skin))
    body.append(circle(hx, hy, r, look.skin))
    if look.hairstyle == 0:
        body.append(path(f"M{hx - 44} {hy - 2} Q{hx - 44} {hy - 50} {hx} {hy - 50} Q{hx + 46} {hy - 50} {hx + 44} {hy - 6} "
                         f"Q{hx + 14} {hy - 30} {hx - 44} {hy - 2} Z", fill=look.hair))
    elif look.hairstyle == 1:
        body.append(path(f"M{hx - 45} {hy + 30} Q{hx - 52} {hy - 50} {hx} {hy - 50} Q{hx + 52} {hy - 50} {hx + 45} {hy + 30} "
                         f"L{hx + 36} {hy - 12} Q{hx} {hy - 34} {hx - 36} {hy - 12} Z", fill=look.hair))
    else:
        body.append(circle(hx, hy - 46, 16, look.hair))
        body.append(path(f"M{hx - 42} {hy - 8} Q{hx} {hy - 58} {hx + 42} {hy - 8}", stroke=look.hair, sw=14))
    body += [ellipse(hx - 15, hy + 2, 5, 6.5, OUTLINE), ellipse(hx + 15, hy + 2, 5, 6.5, OUTLINE),
             circle(hx - 13, hy, 1.8, C["white"]) + circle(hx + 17, hy, 1.8, C["white"]),
             circle(hx - 26, hy + 16, 7, C["pink"], opacity=0.4), circle(hx + 26, hy + 16, 7, C["pink"], opacity=0.4),
             path(f"M{hx - 14} {hy + 18} Q{hx} {hy + 32} {hx + 14} {hy + 18} Z", fill=OUTLINE),
             path(f"M{hx - 7} {hy + 25} Q{hx} {hy + 30} {hx + 7} {hy + 25}", stroke=C["pink"], sw=3)]
    body.append(accessory)
    return w, h, "".join(body)


def heads():
    glasses = (circle(45, 56, 11, "none", stroke=OUTLINE, sw=3) + circle(75, 56, 11, "none", stroke=OUTLINE, sw=3)
               + line(56, 56, 64, 56, OUTLINE, 3))
    headset = (path("M20 52 Q20 8 60 8 Q100 8 100 52", stroke=C["dark"], sw=6) + rect(12, 44, 14, 24, C["dark"], rx=6)
               + rect(94, 44, 14, 24, C["dark"], rx=6) + path("M20 66 Q26 86 46 86", stroke=C["dark"], sw=3) + circle(47, 86, 4, C["red"]))
    cap = path("M18 30 Q60 -6 102 30 Z", fill=C["red"]) + rect(14, 26, 92, 8, C["darkred"], rx=4)
    bow = path("M60 14 L44 4 L44 24 Z M60 14 L76 4 L76 24 Z", fill=C["yellow"]) + circle(60, 14, 5, C["orange"])
    return [
        head(Look(C["sky"]), glasses),
        head(Look(C["green"], hair="#6b3e1f", hairstyle=1, skin=C["skin2"]), bow),
        head(Look(C["orange"], hair="#222f3e", hairstyle=2, skin=C["skin3"]), headset),
        head(Look(C["purple"], hair="#b33939", hairstyle=0, skin=C["skin"]), cap),
    ]


def draw(add):
    for name, fw, fh, count, cols, pose, reach in SHEETS:
        look = LOOKS[name.replace("sprite_", "")]
        rows = (count + cols - 1) // cols

        def frame(i, fw=fw, fh=fh, pose=pose, look=look, count=count, reach=reach):
            return fit(fw, fh, figure(look, pose(i / count)), reach)

        add(f"art/{name}.png", fw * cols, fh * rows, sheet(fw, fh, count, cols, frame))
    for n, (w, h, body) in enumerate(heads(), start=1):
        add(f"art/sprite_head{n}.png", w, h, body)
