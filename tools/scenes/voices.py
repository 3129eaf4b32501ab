"""Animal calls synthesised with the standard library: short falling bleats of a deer."""

import io
import math
import random
import struct
import wave

RATE = 22050


def call(seed, seconds=0.6, start=720.0, end=380.0):
    """A bleat: a pitch that falls, a few harmonics, a breathy edge and a soft attack and fade."""
    rng = random.Random(seed)
    n = int(RATE * seconds)
    phase = 0.0
    frames = bytearray()
    for i in range(n):
        t = i / n
        pitch = start + (end - start) * t ** 0.7 + 25 * math.sin(2 * math.pi * 7 * t)
        phase += 2 * math.pi * pitch / RATE
        tone = math.sin(phase) + 0.45 * math.sin(2 * phase) + 0.2 * math.sin(3 * phase)
        breath = rng.uniform(-1, 1) * 0.25
        envelope = min(1.0, t / 0.06) * (1 - t) ** 1.5
        frames += struct.pack("<h", int(max(-1, min(1, 0.35 * envelope * (tone + breath))) * 32767))
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    return out.getvalue()


# How the calls carry: full up to 30 m, then down to nothing at 220 m, so an animal within
# 150 m is heard above the wind, from its side.
CALL_SOURCE = {"play_on_awake": False, "spatial_blend": 1, "min_distance": 30, "max_distance": 220, "rolloff": 1}


def voices():
    """Resource name (without extension) -> WAV bytes."""
    return {"sounds/deer_call_1": call(1), "sounds/deer_call_2": call(2, 0.45, 820, 520),
            "sounds/deer_call_3": call(3, 0.8, 640, 300)}
