"""Small pictures drawn by code: PNG files written with the standard library only."""

import math
import struct
import zlib


def png(width, height, pixel):
    """PNG bytes of a picture; pixel(x, y) gives (r, g, b, a), 0..255, y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + \
        chunk(b"IEND", b"")


def spinner_frame(index, count=4, size=64):
    """A ring of eight dots with the bright one at step `index`: frames of a waiting spinner."""
    centre, ring, dot = size / 2, size * 0.34, size * 0.09

    def pixel(x, y):
        best = 0.0
        for k in range(8):
            angle = 2 * math.pi * k / 8
            dx, dy = x + 0.5 - (centre + ring * math.cos(angle)), y + 0.5 - (centre + ring * math.sin(angle))
            if dx * dx + dy * dy <= dot * dot:
                lag = (k * count // 8 - index) % count
                best = max(best, 1.0 - lag / count)
        return (255, 220, 120, 255 * best) if best > 0 else (0, 0, 0, 0)
    return png(size, size, pixel)


def coin(size=48):
    """A gold coin with a darker rim and a highlight."""
    c = size / 2

    def pixel(x, y):
        d = math.hypot(x + 0.5 - c, y + 0.5 - c)
        if d > c - 1:
            return (0, 0, 0, 0)
        if d > c - 5:
            return (170, 120, 20, 255)
        shine = max(0.0, 1.0 - math.hypot(x - c * 0.7, y - c * 0.7) / c)
        return (235 + 20 * shine, 190 + 50 * shine, 60 + 80 * shine, 255)
    return png(size, size, pixel)


def pictures():
    """Resource name (without extension) -> PNG bytes."""
    out = {f"effects/spinner_{i + 1}": spinner_frame(i) for i in range(4)}
    out["effects/coin"] = coin()
    return out
