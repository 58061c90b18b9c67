"""The spinning coin and energy token (sheets of 6 frames of 40 x 40, one turn per loop).

A turn is faked the flat way: the face narrows to its edge and widens again.
"""

import math

from svgkit import C, circle, ellipse, group, poly, sheet, text

FRAME, COUNT = 40, 6


def spin(face, rim, i):
    k = max(0.12, abs(math.cos(math.pi * i / COUNT)))
    edge = ellipse(20, 20, 18 * k + 2.5, 18, rim)
    return edge + group(face, f"translate({20 - 20 * k:.3f} 0) scale({k:.4f} 1)")


def coin_face():
    return (circle(20, 20, 18, C["yellow"]) + circle(20, 20, 12.5, C["gold"]) + circle(20, 20, 18, "none", stroke=C["orange"], sw=2)
            + text(20, 26, "c", 18, C["yellow"]))


def energy_face():
    return (circle(20, 20, 18, C["green"]) + circle(20, 20, 18, "none", stroke=C["darkgreen"], sw=2)
            + poly([(23, 6), (11, 22), (19, 22), (16, 34), (29, 17), (21, 17)], C["yellow"]))


def draw(add):
    add("art/anim_coin.png", FRAME * COUNT, FRAME, sheet(FRAME, FRAME, COUNT, COUNT, lambda i: spin(coin_face(), C["orange"], i)))
    add("art/anim_energy.png", FRAME * COUNT, FRAME, sheet(FRAME, FRAME, COUNT, COUNT, lambda i: spin(energy_face(), C["darkgreen"], i)))
