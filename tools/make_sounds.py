#!/usr/bin/env python3
"""Synthesises the game's sounds into content/resources/sounds/ (16-bit mono WAV).

Every sound is made here from plain waveforms, so nothing is copied from elsewhere.
    python3 tools/make_sounds.py
"""

import math
import pathlib
import random
import struct
import wave

RATE = 22050
OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "resources" / "sounds"


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / f"{name}.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))
    print("wrote", (OUT / f"{name}.wav").relative_to(OUT.parent.parent.parent))


def click():
    # A short wooden tick: a falling sine burst with a little noise at the attack.
    n = int(RATE * 0.045)
    rnd = random.Random(7)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 90)
        tone = math.sin(2 * math.pi * (1800 - 9000 * t) * t)
        noise = rnd.uniform(-1, 1) * math.exp(-t * 400)
        out.append(0.6 * env * tone + 0.25 * noise)
    return out


def rifle_shot():
    # Noise with a fast attack and a long, darkening tail.
    n = int(RATE * 0.6)
    rnd = random.Random(11)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 9)
        a = 0.15 + 0.8 * math.exp(-t * 6)  # the filter closes as it fades
        low += a * (rnd.uniform(-1, 1) - low)
        out.append(0.9 * env * low + 0.3 * math.exp(-t * 60) * math.sin(2 * math.pi * 90 * t))
    return out


if __name__ == "__main__":
    write("click", click())
    write("rifle_shot", rifle_shot())
