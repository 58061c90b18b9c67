"""The two music loops, written as step patterns (one step = an eighth note).

Every layer is exactly bars x 8 steps long, so the loop point falls on the beat.
Patterns: a note is a MIDI number, "." holds the previous note, "-" is silence.
"""

from synth import concat, midi, mix, padded, rest, tone

C4, D4, E4, F4, G4, A4, B4 = 60, 62, 64, 65, 67, 69, 71
C5, D5, E5, F5, G5, A5 = 72, 74, 76, 77, 79, 81


def layer(work, pattern, step, wave, vol, octave=0, release=0.7, effects=()):
    """Renders a list of steps; held notes ring on for their whole length."""
    notes, i = [], 0
    while i < len(pattern):
        cur = pattern[i]
        length = 1
        while i + length < len(pattern) and pattern[i + length] == ".":
            length += 1
        dur = step * length
        if cur == "-" or cur == ".":
            notes.append(rest(work, dur))
        else:
            notes.append(padded(work, tone(work, dur, wave, f"{midi(cur + octave):.3f}", vol, 0.004, dur * release,
                                           effects), dur))
        i += length
    return concat(work, notes)


def drums(work, pattern, step):
    """k kick, s snare, h hat, - nothing; one letter per step."""
    hits = {
        "k": lambda: tone(work, step, "sine", "120:45", 0.9, 0.001, step * 0.9),
        "s": lambda: tone(work, step, "whitenoise", "", 0.35, 0.001, step * 0.9, ("bandpass", 1800, 1400)),
        "h": lambda: tone(work, step, "whitenoise", "", 0.14, 0.001, step * 0.95, ("highpass", 6000)),
    }
    parts = [padded(work, hits[c](), step) if c in hits else rest(work, step) for c in pattern]
    return concat(work, parts)


def chords(progression):
    """Bass line in eighths from one root per bar."""
    out = []
    for root in progression:
        out += [root, ".", root + 12, root, "-", root, root + 7, "."]
    return out


def track_main(work):
    # 112 bpm, eight bars, bright and easy: the studio at work.
    step = 60 / 112 / 2
    prog = [C4 - 24, A4 - 36, F4 - 24, G4 - 24, C4 - 24, A4 - 36, F4 - 24, G4 - 24]
    lead = [E5, ".", G5, ".", E5, D5, C5, ".",   C5, ".", E5, ".", A4, ".", "-", "-",
            F5, ".", E5, D5, C5, ".", A4, ".",   D5, ".", ".", B4, G4, ".", "-", "-",
            E5, ".", G5, ".", A5, G5, E5, ".",   C5, ".", E5, ".", D5, C5, A4, ".",
            F5, E5, D5, C5, D5, ".", E5, ".",    D5, ".", ".", ".", "-", "-", G4, "."]
    pad = []
    for root in (C4, A4 - 12, F4, G4) * 2:
        pad += [root + 12] + ["."] * 7
    layers = [
        layer(work, lead, step, "square", 0.11, 0, 0.5, ("lowpass", 3500)),
        layer(work, chords(prog), step, "triangle", 0.4, 0, 0.6),
        layer(work, pad, step, "sine", 0.12, 0, 0.3),
        layer(work, [n + 4 if n not in (".", "-") else n for n in pad], step, "sine", 0.08, 0, 0.3),
        drums(work, "k-h-s-h-k-hks-h-" * 4, step),
    ]
    return mix(work, layers, 1.0)


def track_game(work):
    # 140 bpm, eight bars, busier: the coding room's tapping game.
    step = 60 / 140 / 2
    prog = [A4 - 36, A4 - 36, F4 - 24, G4 - 24, A4 - 36, A4 - 36, D4 - 24, E4 - 24]
    riff = [A4, C5, E5, C5, A4, C5, E5, A5]
    lead = (riff + [A4, C5, E5, C5, G5, E5, C5, E5] + [F5, E5, C5, A4, F4, A4, C5, A4]
            + [G4, B4, D5, G5, D5, B4, G4, B4] + riff + [A5, G5, E5, C5, E5, C5, A4, C5]
            + [D5, F5, A5, F5, D5, F5, A5, F5] + [E5, ".", B4, ".", E5, ".", "-", "-"])
    layers = [
        layer(work, lead, step, "square", 0.08, 0, 0.6, ("lowpass", 4000)),
        layer(work, chords(prog), step, "square", 0.16, 0, 0.5, ("lowpass", 900)),
        drums(work, "k-hsk-hsk-hsk-ss" * 4, step),
    ]
    return mix(work, layers, 1.0)


RECIPES = {"track_main.mp3": track_main, "track_game.mp3": track_game}
