"""Particle textures named by the effect files (assets/*.json).

Sparks are white so each particle takes its colour from the effect; the coin keeps its own.
"""

from svgkit import C, circle, path, rect, star


def spark():
    glow = "".join(circle(16, 16, r, C["white"], opacity=o) for r, o in ((15, 0.12), (11, 0.25), (7, 0.55)))
    return 32, 32, glow + circle(16, 16, 4, C["white"])


def pop():
    return 24, 24, star(12, 12, 11, C["white"], inner=0.5)


def confetti():
    return 16, 10, rect(1, 1, 14, 8, C["white"], rx=2)


def coin():
    body = [circle(12, 12, 11.5, C["orange"]), circle(12, 11, 10, C["yellow"]), circle(12, 11, 6.5, C["gold"]),
            path("M12 6.5 V15.5 M9.5 8.5 Q12 6.5 14.5 8.5 Q9.5 11 14.5 13.5 Q12 15.5 9.5 13.5", stroke=C["yellow"], sw=1.4)]
    return 24, 24, "".join(body)


def draw(add):
    add("art/particle_spark.png", *spark())
    add("art/particle_star.png", *pop())
    add("art/particle_confetti.png", *confetti())
    add("art/particle_coin.png", *coin())
