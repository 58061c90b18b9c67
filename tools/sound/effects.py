"""Recipes of the short sounds: each returns the WAV it made.

Short and dry on purpose: most of them play on every touch or every counted point
(sfx_addxp comes every 50 ms while experience counts up, so it lasts less than that).
"""

from synth import concat, midi, mix, rest, sox, tone


def keyboard1(w):
    click = tone(w, 0.035, "whitenoise", "", 0.35, 0.001, 0.03, ("highpass", 2500))
    tick = tone(w, 0.035, "square", 1900, 0.12, 0.001, 0.03)
    return mix(w, [click, tick])


def error(w):
    a = tone(w, 0.11, "square", 196, 0.28, 0.003, 0.03, ("lowpass", 1800))
    b = tone(w, 0.20, "square", 147, 0.28, 0.003, 0.12, ("lowpass", 1800))
    return concat(w, [a, rest(w, 0.03), b])


def slide(w):
    air = tone(w, 0.26, "pinknoise", "", 0.5, 0.06, 0.18, ("bandpass", 1400, 900))
    sweep = tone(w, 0.26, "sine", "300:900", 0.12, 0.05, 0.2)
    return mix(w, [air, sweep])


def popout(w):
    return tone(w, 0.14, "sine", "280:1250", 0.55, 0.004, 0.08)


def coin(w):
    a = tone(w, 0.07, "square", midi(83), 0.2, 0.002, 0.01)
    b = tone(w, 0.32, "square", midi(88), 0.2, 0.002, 0.3)
    return concat(w, [a, b])


def addxp(w):
    return tone(w, 0.04, "triangle", 1480, 0.35, 0.002, 0.03)


def arpeggio(w, notes, step, last, wave="square", vol=0.18):
    parts = [tone(w, step, wave, midi(n), vol, 0.003, step * 0.4) for n in notes[:-1]]
    parts.append(tone(w, last, wave, midi(notes[-1]), vol, 0.003, last * 0.8))
    return concat(w, parts)


def levelup(w):
    lead = arpeggio(w, [72, 76, 79, 84, 88], 0.075, 0.45)
    under = arpeggio(w, [60, 64, 67, 72, 76], 0.075, 0.45, "triangle", 0.3)
    return mix(w, [lead, under])


def appcomplete(w):
    lead = arpeggio(w, [67, 72, 76, 79, 76, 84], 0.09, 0.6)
    chord = [tone(w, 0.6, "triangle", midi(n), 0.16, 0.01, 0.5) for n in (60, 64, 67)]
    tail = concat(w, [rest(w, 0.45), mix(w, chord)])
    return mix(w, [lead, padto(w, tail, 1.05)])


def padto(w, src, dur):
    out = w.file()
    sox(src, out, "pad", 0, dur, "trim", 0, dur)
    return out


def beep1(w):
    return tone(w, 0.12, "sine", 880, 0.5, 0.003, 0.06)


def beep2(w):
    return tone(w, 0.09, "sine", 1047, 0.5, 0.003, 0.05)


def beep3(w):
    return tone(w, 0.09, "sine", 1319, 0.5, 0.003, 0.05)


def cheer(w):
    # A small crowd: noise bands that flutter at different speeds, swelling and fading.
    voices = []
    for centre, width, speed in ((900, 600, 7.5), (1600, 900, 11), (2600, 1200, 5.5), (600, 300, 9)):
        voices.append(tone(w, 1.6, "pinknoise", "", 0.6, 0.2, 1.1, ("bandpass", centre, width, "tremolo", speed, 70)))
    whistle = concat(w, [rest(w, 0.3), tone(w, 0.5, "sine", "1800:2600", 0.08, 0.05, 0.2), rest(w, 0.8)])
    return mix(w, voices + [whistle], 0.9)


def droptable(w):
    body = tone(w, 0.32, "sine", "110:42", 0.9, 0.001, 0.28)
    crack = tone(w, 0.12, "brownnoise", "", 0.7, 0.001, 0.1, ("lowpass", 900))
    return mix(w, [body, padto(w, crack, 0.32)])


def thud(w):
    body = tone(w, 0.18, "sine", "150:55", 0.8, 0.001, 0.15)
    knock = tone(w, 0.06, "brownnoise", "", 0.5, 0.001, 0.05, ("lowpass", 1400))
    return mix(w, [body, padto(w, knock, 0.18)])


def fallwhistle(w):
    return tone(w, 0.95, "sine", "1900:520", 0.3, 0.05, 0.25, ("tremolo", 6, 20))


def conk(w):
    wood = tone(w, 0.12, "sine", "820:760", 0.55, 0.001, 0.11)
    overtone = tone(w, 0.12, "sine", 1710, 0.2, 0.001, 0.1)
    return mix(w, [wood, overtone])


def alarm(w):
    # The reminder notification: a friendly two-note chime.
    a = tone(w, 0.35, "sine", midi(81), 0.45, 0.004, 0.3)
    b = tone(w, 0.6, "sine", midi(88), 0.45, 0.004, 0.55)
    return concat(w, [a, b])


RECIPES = {
    "sfx_keyboard1.mp3": keyboard1, "sfx_error.mp3": error, "sfx_slide.mp3": slide, "sfx_popout.mp3": popout,
    "sfx_coin.mp3": coin, "sfx_addxp.mp3": addxp, "sfx_levelup.mp3": levelup, "sfx_appcomplete.mp3": appcomplete,
    "sfx_beep1.mp3": beep1, "sfx_beep2.mp3": beep2, "sfx_beep3.mp3": beep3, "sfx_cheer.mp3": cheer,
    "sfx_droptable.mp3": droptable, "sfx_thud.mp3": thud, "sfx_fallwhistle.mp3": fallwhistle, "sfx_conk.mp3": conk,
    "alarm.caf": alarm,
}
