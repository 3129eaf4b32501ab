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


def _segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def hit_marker(size, inner, outer, width, colour, ring=0.0):
    """Four ticks on the diagonals round the crosshair, with a dark edge so they read on sky and
    ground alike; a head hit's adds a ring."""
    c = size / 2

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = min(_segment_distance(px, py, c + sx * inner, c + sy * inner, c + sx * outer, c + sy * outer)
                for sx, sy in ((0.707, 0.707), (-0.707, 0.707), (0.707, -0.707), (-0.707, -0.707)))
        if ring:
            d = min(d, abs(math.hypot(px - c, py - c) - ring))
        body = max(0.0, min(1.0, width / 2 + 0.5 - d))
        edge = max(0.0, min(1.0, width / 2 + 2.0 - d))
        if body <= 0 and edge <= 0:
            return (0, 0, 0, 0)
        r, g, b = (v * body for v in colour)
        return (r, g, b, 255 * max(body, 0.6 * edge))
    return png(size, size, pixel)


def dot(size, rim=0.0):
    """A round dot, white (the image tints it), with a dark rim when asked."""
    c = size / 2

    def pixel(x, y):
        d = math.hypot(x + 0.5 - c, y + 0.5 - c)
        a = max(0.0, min(1.0, c - d))
        if a <= 0:
            return (0, 0, 0, 0)
        shade = 60 if d > c - 1 - rim else 255
        return (shade, shade, shade, 255 * a)
    return png(size, size, pixel)


def wind_arrow(width=64, height=24):
    """An arrow pointing right, along +x: the readout turns it to where the wind blows."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5 - height / 2
        head = width - 18
        if px >= head:
            inside = abs(py) <= (width - px) * (height / 2) / 18
        else:
            inside = 6 <= px and abs(py) <= 3
        return (255, 255, 255, 255) if inside else (0, 0, 0, 0)
    return png(width, height, pixel)


def view_cone(size=96, half_angle=30):
    """A wedge opening upwards from the centre, fading with distance: where the view looks."""
    c = size / 2

    def pixel(x, y):
        dx, dy = x + 0.5 - c, c - (y + 0.5)
        d = math.hypot(dx, dy)
        if d > c or dy <= 0 or abs(math.degrees(math.atan2(dx, dy))) > half_angle:
            return (0, 0, 0, 0)
        return (255, 255, 255, 200 * (1 - d / c))
    return png(size, size, pixel)


def pictures():
    """Resource name (without extension) -> PNG bytes."""
    out = {f"effects/spinner_{i + 1}": spinner_frame(i) for i in range(4)}
    out["effects/coin"] = coin()
    out["effects/hit_body"] = hit_marker(64, 9, 21, 3, (255, 255, 255))
    out["effects/hit_head"] = hit_marker(80, 10, 30, 5, (255, 70, 50), ring=7)
    out["effects/centre_mark"] = dot(10, rim=1.5)
    out["effects/map_dot"] = dot(14, rim=1.5)
    out["effects/wind_arrow"] = wind_arrow()
    out["effects/view_cone"] = view_cone()
    return out
