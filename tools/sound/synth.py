"""Thin helpers over sox: single notes, silence, sequences, mixes and the final encode.

Every recipe ends as one mono 44.1 kHz WAV that `encode` turns into the shipped file.
"""

import os
import subprocess
import tempfile

RATE = 44100


class Work:
    """A scratch folder for the intermediate WAVs of one recipe."""

    def __init__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="ovr-sound-")
        self._n = 0

    def file(self):
        self._n += 1
        return os.path.join(self._dir.name, f"{self._n:05d}.wav")

    def close(self):
        self._dir.cleanup()


def sox(*args):
    # -R: the same noise and dither on every run, so remaking a sound changes only what was changed.
    subprocess.run(["sox", "-V1", "-R", *[str(a) for a in args]], check=True)


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def tone(work, dur, wave, freq, vol=0.5, fade_in=0.005, fade_out=None, effects=()):
    """One synthesised sound of exactly `dur` seconds. freq may be "a:b" for a sweep."""
    out = work.file()
    fade_out = dur * 0.6 if fade_out is None else fade_out
    voice = [wave] if freq == "" else [wave, freq]
    sox("-n", "-r", RATE, "-c", 1, "-b", 16, out, "synth", f"{dur:.6f}", *voice,
        *effects, "fade", "q", fade_in, f"{dur:.6f}", f"{fade_out:.6f}", "vol", vol)
    return out


def rest(work, dur):
    out = work.file()
    sox("-n", "-r", RATE, "-c", 1, "-b", 16, out, "trim", 0, f"{dur:.6f}")
    return out


def concat(work, parts):
    out = work.file()
    sox(*parts, out)
    return out


def mix(work, parts, gain=1.0):
    if len(parts) == 1:
        return parts[0]
    out = work.file()
    sox("-m", *parts, out, "vol", gain)
    return out


def padded(work, src, dur):
    """Cuts or pads `src` to exactly `dur` seconds, so sequences stay on the beat."""
    out = work.file()
    sox(src, out, "pad", 0, f"{dur:.6f}", "trim", 0, f"{dur:.6f}")
    return out


def encode(src, dest, bitrate=64, peak_db=-3):
    """Writes the shipped file, its loudest sample at `peak_db` so sounds sit well together."""
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    if dest.endswith(".mp3"):
        sox(src, "-C", bitrate, dest, "gain", "-n", peak_db)
    else:
        sox(src, "-b", 16, dest, "gain", "-n", peak_db)
