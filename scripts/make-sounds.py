#!/usr/bin/env python3
"""Writes the kit's small sound effects (16-bit mono WAV) into assets/Sounds.

The sounds are synthesised here, so they can be re-made or tuned without any outside file:
  Button_Click.wav  a short, soft tick for buttons
  Coin.wav          a bright two-note chime for a coin pickup
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 44100


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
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


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Sounds")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "Button_Click.wav"), click())
    write(os.path.join(folder, "Coin.wav"), coin())


if __name__ == "__main__":
    main()
