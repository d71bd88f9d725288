#!/usr/bin/env python3
"""Synthesises the game's sound effects and its island music loop.

    python3 tools/sound/make_sound.py            # writes assets/Audio/*.ogg

Needs only Python and `oggenc` (Debian package vorbis-tools). Everything is
made from sine, triangle and noise voices here; nothing is sampled. The
output is committed, so the game needs no tool at run time.

Levels: every effect is normalised to a peak of -1 dBFS; the music to a peak
of -6 dBFS, so effects stand out over it. Sample rate 44100 Hz, mono.

The music is 16 bars at 120 beats a minute: 32 s exactly. Notes are mixed
into a ring, so a note still sounding at the end continues at the start, and
the loop point is seamless (the last sample runs on into the first).
"""

import array
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

RATE = 44100
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Audio")

EFFECT_PEAK_DB = -1.0
MUSIC_PEAK_DB = -6.0


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


class Track:
    """A mono buffer; `ring` wraps writes past the end to the start."""

    def __init__(self, seconds, ring=False):
        self.n = int(round(seconds * RATE))
        self.data = array.array("d", bytes(8 * self.n))
        self.ring = ring

    def add(self, start, samples):
        i0 = int(round(start * RATE))
        d, n = self.data, self.n
        for k, v in enumerate(samples):
            i = i0 + k
            if i >= n:
                if not self.ring:
                    break
                i %= n
            d[i] += v

    def normalise(self, peak_db):
        peak = max(abs(v) for v in self.data) or 1.0
        g = 10 ** (peak_db / 20.0) / peak
        for i in range(self.n):
            self.data[i] *= g


def envelope(n, attack, release_shape):
    """Attack in samples, then an exponential fall to silence by n."""
    out = []
    for i in range(n):
        a = min(1.0, i / attack) if attack > 0 else 1.0
        t = i / n
        out.append(a * math.exp(-release_shape * t) * (1 - t))
    return out


def voice(freq, seconds, kind="sine", decay=5.0, attack=0.004, sweep=None, vibrato=0.0, gain=1.0):
    """One note. `sweep` = end frequency (glides exponentially); `vibrato` in
    semitones at 6 Hz."""
    n = int(seconds * RATE)
    env = envelope(n, max(1, int(attack * RATE)), decay)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / n
        f = freq * ((sweep / freq) ** t if sweep else 1.0)
        if vibrato:
            f *= 2 ** (vibrato * math.sin(2 * math.pi * 6 * i / RATE) / 12)
        phase += 2 * math.pi * f / RATE
        if kind == "sine":
            s = math.sin(phase)
        elif kind == "bell":      # sine with a bright inharmonic partial
            s = math.sin(phase) + 0.35 * math.sin(2.76 * phase) * math.exp(-6 * t)
        elif kind == "marimba":
            s = math.sin(phase) + 0.25 * math.sin(4 * phase) * math.exp(-12 * t)
        elif kind == "triangle":
            x = (phase / (2 * math.pi)) % 1.0
            s = 4 * abs(x - 0.5) - 1
        elif kind == "soft-square":   # a square with rounded edges
            s = math.tanh(3 * math.sin(phase)) * 0.8
        else:
            raise ValueError(kind)
        out[i] = s * env[i] * gain
    return out


def noise(seconds, decay=30.0, gain=0.3, seed=1, lowpass=0.5):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    env = envelope(n, 20, decay)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * env[i] * gain)
    return out


# ---------------------------------------------------------------- effects
def effects():
    fx = {}

    t = Track(0.16)
    t.add(0, voice(hz(76), 0.08, "sine", 8, sweep=hz(81)))
    t.add(0.05, voice(hz(84), 0.11, "bell", 9))
    fx["OpenUIButtonSE"] = t

    t = Track(0.16)
    t.add(0, voice(hz(81), 0.08, "sine", 8, sweep=hz(76)))
    t.add(0.05, voice(hz(72), 0.11, "sine", 9))
    fx["CloseUISE"] = t

    t = Track(0.32)
    for k, m in enumerate((79, 83, 86)):
        t.add(0.06 * k, voice(hz(m), 0.16, "marimba", 7))
    fx["GainSeed"] = t

    t = Track(0.34)
    t.add(0, voice(hz(55), 0.34, "sine", 3, sweep=hz(74), vibrato=0.6))
    t.add(0, voice(hz(67), 0.2, "triangle", 6, sweep=hz(86), gain=0.25))
    fx["Jump"] = t

    t = Track(0.95)
    for k, m in enumerate((67, 66, 65, 64)):
        t.add(0.16 * k, voice(hz(m), 0.28 if k < 3 else 0.46, "soft-square", 4, vibrato=0.15 if k == 3 else 0,
                             gain=0.6))
        t.add(0.16 * k, voice(hz(m - 12), 0.28 if k < 3 else 0.46, "triangle", 4, gain=0.4))
    fx["GameOver"] = t

    t = Track(0.95)
    for k, m in enumerate((72, 76, 79, 84)):
        t.add(0.1 * k, voice(hz(m), 0.25 if k < 3 else 0.6, "soft-square", 4, gain=0.5))
        t.add(0.1 * k, voice(hz(m + 12), 0.2 if k < 3 else 0.55, "bell", 6, gain=0.3))
    t.add(0.3, voice(hz(48), 0.6, "triangle", 4, gain=0.5))
    fx["Win"] = t

    t = Track(0.85)
    for k, m in enumerate((79, 83, 86, 91, 95)):
        t.add(0.05 * k, voice(hz(m), 0.6, "bell", 5, gain=0.5))
    t.add(0, voice(hz(67), 0.8, "sine", 4, gain=0.4))
    t.add(0, voice(hz(71), 0.8, "sine", 4, gain=0.3))
    fx["GainReward"] = t

    t = Track(0.4)
    t.add(0, voice(hz(95), 0.1, "bell", 10))
    t.add(0.07, voice(hz(100), 0.33, "bell", 7))
    fx["Bling"] = t

    t = Track(0.85)
    t.add(0, noise(0.08, 40, 0.5, seed=3, lowpass=0.6))
    t.add(0.03, voice(hz(60), 0.25, "sine", 5, sweep=hz(79), gain=0.8))
    for k, m in enumerate((84, 88, 91, 96)):
        t.add(0.25 + 0.07 * k, voice(hz(m), 0.4, "bell", 6, gain=0.4))
    fx["Born"] = t

    t = Track(0.95)
    for k, m in enumerate((72, 76, 79, 84, 88)):
        t.add(0.07 * k, voice(hz(m), 0.3, "marimba", 6, gain=0.6))
    t.add(0.35, voice(hz(96), 0.6, "bell", 5, gain=0.5))
    t.add(0.35, voice(hz(91), 0.6, "bell", 5, gain=0.35))
    t.add(0.35, voice(hz(60), 0.6, "triangle", 4, gain=0.4))
    fx["Levelup"] = t

    for tr in fx.values():
        tr.normalise(EFFECT_PEAK_DB)
    return fx


# ---------------------------------------------------------------- music
BPM = 120
BEAT = 60.0 / BPM
BARS = 16
CHORDS = [  # root and chord notes (midi) per bar: C  Am  F  G, with a turn at the end
    (48, (60, 64, 67)), (45, (57, 60, 64)), (41, (57, 60, 65)), (43, (55, 59, 62)),
    (48, (60, 64, 67)), (45, (57, 60, 64)), (41, (57, 60, 65)), (43, (55, 59, 62)),
    (41, (57, 60, 65)), (43, (55, 59, 62)), (48, (60, 64, 67)), (45, (57, 60, 64)),
    (41, (57, 60, 65)), (43, (55, 59, 62)), (48, (60, 64, 67)), (43, (55, 59, 62)),
]
PENTATONIC = [72, 74, 76, 79, 81, 84]


def music():
    t = Track(BARS * 4 * BEAT, ring=True)
    rng = random.Random(7)
    # A two-bar melody motif, varied per phrase.
    motif = [(0, 2), (1, 1), (1.5, 2), (2, 3), (3, 1), (4, 2), (5, 0), (5.5, 1), (6, 2)]
    for bar, (root, chord) in enumerate(CHORDS):
        start = bar * 4 * BEAT
        # bass: root on beats 1 and 3, fifth on the "and" of 4
        t.add(start, voice(hz(root), BEAT * 1.6, "triangle", 3, attack=0.01, gain=0.45))
        t.add(start + 2 * BEAT, voice(hz(root), BEAT * 1.4, "triangle", 3, attack=0.01, gain=0.4))
        t.add(start + 3.5 * BEAT, voice(hz(root + 7), BEAT * 0.5, "triangle", 4, attack=0.01, gain=0.3))
        # soft chord strum on beats 2 and 4
        for beat in (1, 3):
            for k, m in enumerate(chord):
                t.add(start + beat * BEAT + 0.012 * k, voice(hz(m), BEAT * 0.9, "sine", 5, attack=0.01, gain=0.13))
        # shaker on off-beats
        for e in range(8):
            if e % 2 == 1:
                t.add(start + e * BEAT / 2, noise(0.06, 50, 0.08, seed=bar * 8 + e, lowpass=0.9))
    # melody: phrases of two bars; the last bar rests so the loop breathes
    for phrase in range(BARS // 2):
        shift = [0, 1, 0, -1, 1, 0, 2, 0][phrase]
        base = phrase * 8 * BEAT
        for beat, step in motif:
            if phrase == BARS // 2 - 1 and beat >= 4:
                break
            idx = max(0, min(len(PENTATONIC) - 1, step + shift + (1 if rng.random() < 0.2 else 0)))
            length = BEAT * (0.9 if beat % 1 == 0 else 0.45)
            t.add(base + beat * BEAT, voice(hz(PENTATONIC[idx]), length * 1.6, "marimba", 5, gain=0.42))
        # a little answer in the second bar's end
        if phrase % 2 == 1:
            t.add(base + 7 * BEAT, voice(hz(PENTATONIC[3]), BEAT, "bell", 6, gain=0.22))
            t.add(base + 7.5 * BEAT, voice(hz(PENTATONIC[4]), BEAT, "bell", 6, gain=0.2))
    t.normalise(MUSIC_PEAK_DB)
    return t


def write_ogg(track, name, tmp):
    wav = os.path.join(tmp, name + ".wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        pcm = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in track.data))
        if sys.byteorder != "little":
            pcm.byteswap()
        w.writeframes(pcm.tobytes())
    out = os.path.join(OUT, name + ".ogg")
    subprocess.run(["oggenc", "--quiet", "-q", "5", "--serial", "1", "-o", out, wav], check=True)
    print("%-16s %6.3f s" % (name, track.n / RATE))


def main():
    if not shutil.which("oggenc"):
        sys.exit("make_sound: oggenc is missing (apt-get install vorbis-tools)")
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, track in effects().items():
            write_ogg(track, name, tmp)
        write_ogg(music(), "MainScene", tmp)


if __name__ == "__main__":
    main()
