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
    # A short wooden tick: a falling sine burst with a little noise at the attack, peaking near
    # -15 dBFS so a button stays well under a shot.
    n = int(RATE * 0.045)
    rnd = random.Random(7)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 90)
        tone = math.sin(2 * math.pi * (1800 - 9000 * t) * t)
        noise = rnd.uniform(-1, 1) * math.exp(-t * 400)
        out.append(0.15 * env * tone + 0.06 * noise)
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


def bolt():
    # The bolt cycling: lift, pull back, push forward, lock; four metal clicks on a slide.
    rnd = random.Random(13)
    n = int(RATE * 0.7)
    out = [0.0] * n
    for at, pitch, level in [(0.02, 2600, 0.7), (0.18, 1900, 0.5), (0.42, 2100, 0.55), (0.58, 3000, 0.8)]:
        start = int(at * RATE)
        for i in range(int(RATE * 0.05)):
            t = i / RATE
            env = math.exp(-t * 120)
            v = level * env * (0.6 * math.sin(2 * math.pi * pitch * t) + 0.4 * rnd.uniform(-1, 1))
            if start + i < n:
                out[start + i] += v
    # A soft scrape between the clicks.
    for i in range(int(RATE * 0.2), int(RATE * 0.42)):
        out[i] += 0.06 * rnd.uniform(-1, 1)
    return out


def hit_flesh():
    # A dull thump: a low falling tone under a short burst of dark noise.
    n = int(RATE * 0.25)
    rnd = random.Random(17)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        low += 0.2 * (rnd.uniform(-1, 1) - low)
        out.append(0.8 * math.exp(-t * 25) * math.sin(2 * math.pi * (140 - 200 * t) * t) + 0.6 * math.exp(-t * 40) * low)
    return out


def hit_ground():
    # Dirt thrown up: bright noise that fades fast, with a little crack.
    n = int(RATE * 0.3)
    rnd = random.Random(19)
    out, prev = [], 0.0
    for i in range(n):
        t = i / RATE
        x = rnd.uniform(-1, 1)
        high = x - prev
        prev = x
        out.append(0.5 * math.exp(-t * 18) * high + 0.4 * math.exp(-t * 200) * x)
    return out


def boar_call():
    # Grunts: low buzzing pulses.
    n = int(RATE * 1.0)
    rnd = random.Random(23)
    out = []
    for i in range(n):
        t = i / RATE
        pulse = max(0.0, math.sin(2 * math.pi * 3.2 * t)) ** 3
        f = 95 + 20 * math.sin(2 * math.pi * 1.3 * t)
        buzz = (2 * ((f * t) % 1.0) - 1) * 0.6 + 0.2 * rnd.uniform(-1, 1)
        out.append(0.6 * pulse * buzz)
    return out


def wolf_call():
    # A howl: rising, holding, falling, with a slow vibrato.
    n = int(RATE * 2.5)
    out = []
    for i in range(n):
        t = i / RATE
        shape = min(1.0, t / 0.6) * min(1.0, (2.5 - t) / 0.8)
        f = 380 + 220 * min(1.0, t / 0.7) - 160 * max(0.0, t - 1.7) + 6 * math.sin(2 * math.pi * 5 * t)
        out.append(0.5 * shape * (math.sin(2 * math.pi * f * t) + 0.2 * math.sin(4 * math.pi * f * t)))
    return out


def footstep():
    # A step on grass: a soft crunch of filtered noise.
    n = int(RATE * 0.18)
    rnd = random.Random(29)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        low += 0.35 * (rnd.uniform(-1, 1) - low)
        out.append(1.0 * math.exp(-t * 30) * low * min(1.0, t / 0.008))
    return out


def ambience():
    # Twelve seconds of wind in the grass with birds now and then; it loops without a seam
    # because the wind's slow changes are whole cycles of the loop.
    seconds = 12
    n = RATE * seconds
    rnd = random.Random(31)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        low += 0.03 * (rnd.uniform(-1, 1) - low)
        gust = 0.6 + 0.4 * math.sin(2 * math.pi * t / seconds) * math.sin(2 * math.pi * 3 * t / seconds)
        out.append(2.2 * gust * low)
    for _ in range(9):
        start = rnd.uniform(0.2, seconds - 1.0)
        base = rnd.uniform(2600, 4200)
        for k in range(rnd.randint(2, 5)):
            at = int((start + k * 0.13) * RATE)
            for i in range(int(RATE * 0.09)):
                t = i / RATE
                f = base + 900 * math.sin(math.pi * t / 0.09)
                env = math.sin(math.pi * t / 0.09) ** 2
                out[(at + i) % n] += 0.12 * env * math.sin(2 * math.pi * f * t)
    return out


def note_freq(note):
    return 440 * 2 ** ((note - 69) / 12)


def bell(out, start, f, level, length, decay=6.0):
    """Adds a struck bell-like tone (a few inharmonic partials) into `out` from `start` seconds."""
    s = int(start * RATE)
    for i in range(int(length * RATE)):
        if s + i >= len(out):
            break
        t = i / RATE
        env = math.exp(-t * decay) * min(1.0, t / 0.003)
        v = math.sin(2 * math.pi * f * t) + 0.35 * math.sin(2 * math.pi * 2.01 * f * t) * math.exp(-t * 8) \
            + 0.15 * math.sin(2 * math.pi * 3.02 * f * t) * math.exp(-t * 14)
        out[s + i] += level * env * v


def confirm(f, seconds=0.12):
    # The hit tells itself at the player's ear: a short, dry tick with a ping above it, bright
    # enough to cut through the wind at any range.
    rnd = random.Random(37)
    n = int(RATE * seconds)
    out = [0.0] * n
    bell(out, 0.0, f, 0.3, seconds, decay=40)
    for i in range(int(RATE * 0.01)):
        out[i] += 0.12 * rnd.uniform(-1, 1) * math.exp(-i / RATE * 500)
    return out


def kill_confirm():
    # Two rising bell notes: clearly more than a hit.
    out = [0.0] * int(RATE * 0.55)
    bell(out, 0.0, note_freq(81), 0.26, 0.25, decay=18)
    bell(out, 0.09, note_freq(88), 0.3, 0.46, decay=9)
    return out


def win_jingle():
    # Level complete: a bright major arpeggio up to a held chord, about two seconds.
    out = [0.0] * int(RATE * 2.2)
    for k, note in enumerate([72, 76, 79, 84]):
        bell(out, k * 0.14, note_freq(note), 0.18, 0.9, decay=5)
    for note in (72, 76, 79, 84):
        bell(out, 0.62, note_freq(note), 0.11, 1.55, decay=2.4)
    return out


def lose_sting():
    # Time is up: three falling notes in a minor key ending low and soft.
    out = [0.0] * int(RATE * 1.9)
    for k, note in enumerate([67, 63, 60]):
        bell(out, k * 0.22, note_freq(note), 0.2, 0.6, decay=5)
    for note in (48, 55, 51):
        bell(out, 0.66, note_freq(note), 0.14, 1.2, decay=2.8)
    return out


def menu_music():
    # Sixteen seconds that loop: a slow minor progression on soft plucked strings over a drone.
    bpm = 90
    beat = 60 / bpm
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]  # Am F C G
    seconds = beat * 24
    n = int(RATE * seconds)
    out = [0.0] * n

    def freq(note):
        return 440 * 2 ** ((note - 69) / 12)

    def pluck(start, note, level, length=1.6):
        f = freq(note)
        s = int(start * RATE)
        for i in range(int(length * RATE)):
            t = i / RATE
            env = math.exp(-t * 2.6) * min(1.0, t / 0.005)
            v = level * env * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t) * math.exp(-t * 4))
            out[(s + i) % n] += v

    for bar, chord in enumerate(chords):
        for step in range(6):
            note = chord[[0, 1, 2, 1, 2, 1][step]] + (12 if step == 4 else 0)
            pluck((bar * 6 + step) * beat, note, 0.16)
        for i in range(int(6 * beat * RATE)):
            t = i / RATE
            out[(int(bar * 6 * beat * RATE) + i) % n] += 0.05 * math.sin(2 * math.pi * freq(chord[0] - 12) * t)
    return out


if __name__ == "__main__":
    write("click", click())
    write("rifle_shot", rifle_shot())
    write("bolt", bolt())
    write("hit_flesh", hit_flesh())
    write("hit_ground", hit_ground())
    write("boar_call", boar_call())
    write("wolf_call", wolf_call())
    write("footstep", footstep())
    write("ambience", ambience())
    write("menu_music", menu_music())
    write("hit_confirm", confirm(note_freq(86)))
    write("head_confirm", confirm(note_freq(93), 0.14))
    write("kill_confirm", kill_confirm())
    write("win_jingle", win_jingle())
    write("lose_sting", lose_sting())
