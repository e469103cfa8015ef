#!/usr/bin/env python3
"""Writes the kit's small sound effects (16-bit mono WAV) into assets/Sounds.

The sounds are synthesised here, so they can be re-made or tuned without any outside file:
  Button_Click.wav  a short, soft tick for buttons
  Coin.wav          a bright two-note chime for a coin pickup
  Punch.wav         a soft thump with a slap on top, for punching a road enemy
  Hit.wav           a bonk and a rattle, for running into an obstacle
  Rush.wav          a rising whoosh with an arpeggio, for the start of a rush
  Finish.wav        a short fanfare, for reaching the finish
  Music.wav         a cheerful 16-second loop (22050 Hz) for the start screen and the green, sunny
                    levels; it wraps seamlessly, because every note's tail is folded back onto the start
  MusicSweet.wav    a quicker, higher loop in F for the candy, blossom and sky levels
  MusicNight.wav    a slow, soft loop in A minor for the snow and night levels
Output is deterministic (fixed seeds), so CI can make the files again and compare.
"""
import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import owned  # noqa: E402

RATE = 44100


def write(path, samples, rate=RATE):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
        w.writeframes(frames)


def click():
    rng = random.Random(7)
    n = int(RATE * 0.045)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 140.0)
        tone = math.sin(2 * math.pi * 1900 * t) * 0.6 + math.sin(2 * math.pi * 3100 * t) * 0.25
        noise = (rng.random() * 2 - 1) * math.exp(-t * 600.0) * 0.4
        out.append((tone * env + noise) * 0.7)
    return out


def coin():
    n = int(RATE * 0.42)
    out = []
    for i in range(n):
        t = i / RATE
        # B5 for 70 ms, then E6 ringing out; a touch of the octave makes it bright.
        if t < 0.07:
            f, t0 = 987.77, 0.0
        else:
            f, t0 = 1318.51, 0.07
        local = t - t0
        env = math.exp(-local * (9.0 if t0 else 25.0)) * min(1.0, local * 400.0)
        s = math.sin(2 * math.pi * f * local) + 0.3 * math.sin(2 * math.pi * 2 * f * local)
        out.append(s * env * 0.45)
    return out


def lowpass(samples, cutoff, rate=RATE):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / rate)
    y = 0.0
    out = []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def punch():
    rng = random.Random(11)
    n = int(RATE * 0.28)
    noise = lowpass([rng.random() * 2 - 1 for _ in range(n)], 2500)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        # A falling body tone gives the weight; the filtered noise is the slap.
        f = 60 + 150 * math.exp(-t * 30)
        phase += 2 * math.pi * f / RATE
        body = math.sin(phase) * math.exp(-t * 14) * min(1.0, t * 800)
        slap = noise[i] * math.exp(-t * 45) * 1.6
        out.append((body * 0.8 + slap * 0.5) * 0.8)
    return out


def hit():
    rng = random.Random(23)
    n = int(RATE * 0.45)
    noise = lowpass([rng.random() * 2 - 1 for _ in range(n)], 1400)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 320 * math.exp(-t * 5) + 90
        phase += 2 * math.pi * f / RATE
        bonk = (1.0 if math.sin(phase) > 0 else -1.0) * 0.35 + math.sin(phase) * 0.4
        env = math.exp(-t * 9) * min(1.0, t * 600)
        rattle = noise[i] * math.exp(-t * 12) * (0.6 + 0.4 * math.sin(2 * math.pi * 28 * t))
        out.append((bonk * env * 0.55 + rattle * 0.9) * 0.7)
    return out


def rush():
    rng = random.Random(31)
    n = int(RATE * 0.9)
    noise = lowpass([rng.random() * 2 - 1 for _ in range(n)], 3000)
    notes = [523.25, 659.25, 783.99, 1046.5, 1318.5, 1568.0]
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        k = min(len(notes) - 1, int(t / 0.07))
        f = notes[k]
        phase += 2 * math.pi * f / RATE
        local = t - k * 0.07
        arp = (math.sin(phase) + 0.25 * math.sin(2 * phase)) * math.exp(-local * 18) * (0.6 if k < 5 else 1.0)
        if k == len(notes) - 1:
            arp *= math.exp(-(t - k * 0.07) * 3)
        swell = math.sin(math.pi * min(1.0, t / 0.9)) ** 2
        whoosh = noise[i] * swell * 1.6
        out.append((arp * 0.35 + whoosh * 0.45) * 0.8)
    return out


def finish():
    n = int(RATE * 1.4)
    out = [0.0] * n
    # Up the major chord, then the chord held with a gentle vibrato.
    seq = [(0.0, [523.25]), (0.12, [659.25]), (0.24, [783.99]), (0.38, [1046.5, 783.99, 659.25])]
    for start, freqs in seq:
        last = start == 0.38
        length = 1.0 if last else 0.3
        s0 = int(start * RATE)
        for i in range(int(length * RATE)):
            t = i / RATE
            if s0 + i >= n:
                break
            env = min(1.0, t * 300) * math.exp(-t * (2.2 if last else 10))
            vib = 1 + (0.004 * math.sin(2 * math.pi * 5.5 * t) if last else 0)
            v = 0.0
            for f in freqs:
                ph = 2 * math.pi * f * vib * t
                # Brassy: a few odd and even harmonics.
                v += math.sin(ph) + 0.45 * math.sin(2 * ph) + 0.25 * math.sin(3 * ph) + 0.1 * math.sin(4 * ph)
            out[s0 + i] += v * env * 0.3 / max(1, len(freqs) ** 0.5)
    return out


MUSIC_RATE = 22050


# The three loops: tempo (seconds a beat), a shift of every note (semitones), how hard the drums
# and chords hit, and the chord roots and melody (written in C, moved by the shift).
STYLES = {
    "Music": dict(beat=0.5, shift=0, drums=1.0, chords=1.0, hats=True, minor=False, seed=5),
    "MusicSweet": dict(beat=0.44, shift=5, drums=0.7, chords=1.2, hats=True, minor=False, seed=6),
    "MusicNight": dict(beat=0.62, shift=0, drums=0.45, chords=0.8, hats=False, minor=True, seed=8, low=True),
}


def music(style="Music"):
    """Eight bars of bass, bouncing chords, a bell melody and drums; the style sets tempo, key and
    weight (Music: 120 beats a minute in C major)."""
    st = STYLES[style]
    rate = MUSIC_RATE
    beat = st["beat"]
    bars = 8
    n = int(rate * beat * 4 * bars)
    out = [0.0] * n
    rng = random.Random(st["seed"])

    def midi(m):
        return 440.0 * 2 ** ((m + st["shift"] - 69) / 12.0)

    def add(start, length, voice, gain):
        s0 = int(round(start * rate))
        for i in range(int(length * rate)):
            out[(s0 + i) % n] += voice(i / rate) * gain

    def bell(f):
        return lambda t: (math.sin(2 * math.pi * f * t) + 0.35 * math.sin(2 * math.pi * 2 * f * t)
                          + 0.12 * math.sin(2 * math.pi * 3.01 * f * t)) * math.exp(-t * 5.5) * min(1.0, t * 400)

    def pluck(f):
        return lambda t: (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2 * f * t)) \
            * math.exp(-t * 7) * min(1.0, t * 300)

    def stab(freqs):
        def v(t):
            s = 0.0
            for f in freqs:
                ph = (f * t) % 1.0
                s += (4 * abs(ph - 0.5) - 1) + 0.3 * math.sin(2 * math.pi * 2 * f * t)
            return s * math.exp(-t * 14) * min(1.0, t * 500) / len(freqs)
        return v

    # C, G, Am, F, twice; chord tones as MIDI notes.
    chords = [(48, [60, 64, 67]), (43, [59, 62, 67]), (45, [60, 64, 69]), (41, [60, 65, 69])] * 2
    if st["minor"]:
        # Am, F, C, G: the same notes, led from the minor chord.
        chords = [(45, [60, 64, 69]), (41, [60, 65, 69]), (48, [60, 64, 67]), (43, [59, 62, 67])] * 2
    for bar, (root, tones) in enumerate(chords):
        t0 = bar * 4 * beat
        for k in range(8):  # bass in eighths: root, root, fifth, root...
            m = root + (7 if k in (2, 6) else 0) + (12 if k == 7 else 0)
            add(t0 + k * beat / 2, 0.35, pluck(midi(m)), 0.28)
        for k in range(4):  # chord on the off-beats
            add(t0 + k * beat + beat / 2, 0.25, stab([midi(x) for x in tones]), 0.16 * st["chords"])
    # Melody: (beat, MIDI note, beats held); the second half answers the first and leads back to bar 1.
    tune = [
        (0, 72, 1), (1, 76, 0.5), (1.5, 79, 0.5), (2, 76, 1), (3, 72, 1),
        (4, 74, 1), (5, 71, 0.5), (5.5, 74, 0.5), (6, 79, 2),
        (8, 76, 1), (9, 72, 0.5), (9.5, 76, 0.5), (10, 81, 1), (11, 79, 1),
        (12, 77, 1), (13, 76, 0.5), (13.5, 74, 0.5), (14, 72, 2),
        (16, 72, 1), (17, 76, 0.5), (17.5, 79, 0.5), (18, 84, 1), (19, 81, 1),
        (20, 79, 1), (21, 77, 0.5), (21.5, 76, 0.5), (22, 74, 2),
        (24, 76, 0.5), (24.5, 77, 0.5), (25, 79, 1), (26, 81, 0.5), (26.5, 79, 0.5), (27, 76, 1),
        (28, 77, 1), (29, 74, 1), (30, 71, 1), (31, 67, 1),
    ]
    for b, m, held in tune:
        # The night loop sings its tune an octave down.
        add(b * beat, max(0.5, held * beat + 0.4), bell(midi(m - 12 if st.get("low") else m)), 0.22)
    # Drums: kick on 1 and 3, a soft snare on 2 and 4, closed hats on the eighths.
    kick_len, snare_len, hat_len = 0.18, 0.16, 0.05
    snare_noise = lowpass([rng.random() * 2 - 1 for _ in range(int(snare_len * rate))], 4000, rate)
    hat_raw = [rng.random() * 2 - 1 for _ in range(int(hat_len * rate))]
    hat_noise = [hat_raw[i] - hat_raw[i - 1] if i else 0.0 for i in range(len(hat_raw))]

    def kick(t):
        return math.sin(2 * math.pi * (50 * t + 60 * (1 - math.exp(-t * 30)) / 30)) * math.exp(-t * 16)

    def snare(t):
        i = min(len(snare_noise) - 1, int(t * rate))
        return (snare_noise[i] * 1.5 + 0.4 * math.sin(2 * math.pi * 190 * t)) * math.exp(-t * 22)

    def hat(t):
        i = min(len(hat_noise) - 1, int(t * rate))
        return hat_noise[i] * math.exp(-t * 70)

    for bar in range(bars):
        t0 = bar * 4 * beat
        for k in range(4):
            add(t0 + k * beat, kick_len if k % 2 == 0 else snare_len, kick if k % 2 == 0 else snare,
                (0.5 if k % 2 == 0 else 0.22) * st["drums"])
        for k in range(8 if st["hats"] else 0):
            add(t0 + k * beat / 2, hat_len, hat, 0.09 if k % 2 else 0.05)
    peak = max(abs(x) for x in out) or 1.0
    return [x * (0.8 / peak) for x in out]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    dest = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Sounds")
    # Made in a scratch folder, put in place at the end; hand-made sounds are left alone (owned.py).
    with owned.Output(dest, "make-sounds") as folder:
        synthesise(folder)


def synthesise(folder):
    write(os.path.join(folder, "Button_Click.wav"), click())
    write(os.path.join(folder, "Coin.wav"), coin())
    write(os.path.join(folder, "Punch.wav"), punch())
    write(os.path.join(folder, "Hit.wav"), hit())
    write(os.path.join(folder, "Rush.wav"), rush())
    write(os.path.join(folder, "Finish.wav"), finish())
    for style in STYLES:
        write(os.path.join(folder, style + ".wav"), music(style), MUSIC_RATE)


if __name__ == "__main__":
    main()
