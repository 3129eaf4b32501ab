#!/usr/bin/env python3
"""Draws the menu pictures into content/resources/ (RGBA PNG), from plain shapes.

Nothing is copied from elsewhere: every picture is computed here, pixel by pixel.
    python3 tools/make_pictures.py

Written:
  lvl_1_progress bar_anim1..7, lvl_2_progress bar_anim1..7   star bars of the level buttons
  ui/lock        the lock badge of a locked level
  ui/gun1..5     the five guns of the shop
  ui/on, ui/off  the sound and music indicator states
  ui/button, ui/panel   white rounded backgrounds for sliced images, tinted by the image's colour
  ui/coin, ui/star, ui/star_outline, ui/knob   small icons

A picture meant to be sliced carries its border (left, bottom, right, top in pixels) in a tEXt
chunk "border": the corners inside it keep their size at any size of the image.
"""

import math
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "resources"


def png(width, height, pixel, texts=()):
    """PNG bytes of a picture whose pixel(x, y) gives (r, g, b, a) in 0..255; y from the top.
    `texts` are (keyword, text) pairs written as tEXt chunks before the pixels."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(max(0, min(255, int(c))) for c in pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    text_chunks = b"".join(chunk(b"tEXt", k.encode("latin-1") + b"\0" + t.encode("latin-1")) for k, t in texts)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + text_chunks +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def write(name, width, height, pixel, border=None):
    """Writes content/resources/<name>.png; `border` (left, bottom, right, top) marks it for slicing."""
    path = OUT / f"{name}.png"
    path.parent.mkdir(parents=True, exist_ok=True)
    texts = [("border", ",".join(str(int(b)) for b in border))] if border else []
    path.write_bytes(png(width, height, pixel, texts))
    print("wrote", path.relative_to(OUT.parent.parent))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def coverage(d):
    """Anti-aliased coverage from a signed distance in pixels (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def rounded_box(x, y, w, h, r):
    """Signed distance from (x, y) to a w x h box with corner radius r, centred in the picture."""
    qx, qy = abs(x - w / 2) - (w / 2 - r), abs(y - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def star_distance(x, y, cx, cy, outer, inner):
    """Rough signed distance to a five-pointed star (good enough for anti-aliased edges)."""
    angle = math.atan2(x - cx, cy - y)
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
    # The radius of the star's edge at this angle: straight lines between tips and notches.
    t = abs(sector * 2 - 1)
    edge = inner + (outer - inner) * t ** 1.6
    return math.hypot(x - cx, y - cy) - edge


# --- star bars ---------------------------------------------------------------------------

SERIES = {1: ((250, 200, 60), (120, 80, 20)), 2: ((120, 210, 255), (30, 70, 110))}


def star_bar(series, frame):
    """Frame f of 7 over eight slots, one a star the level can earn: frame 1 stands for 0 to 2
    stored stars and lights none; frame f from 2 up lights f + 1, so 8 stars (frame 7) light
    them all. An unlit slot is only a thin grey outline, never a filled star of another shade."""
    lit_colour, _ = SERIES[series]
    w, h, stars = 200, 40, 8
    lit = 0 if frame < 2 else frame + 1
    outline = (150, 150, 150)

    def pixel(x, y):
        back = coverage(rounded_box(x + 0.5, y + 0.5, w, h, 12))
        colour = (20, 24, 30, 200 * back)
        for i in range(stars):
            cx = 16 + i * 24
            d = star_distance(x + 0.5, y + 0.5, cx, h / 2 + 1, 11, 4.6)
            if i < lit:
                c = coverage(d)
                if c > 0:
                    colour = mix(colour, lit_colour + (255,), c)
            else:
                c = coverage(abs(d + 0.8) - 0.8)
                if c > 0:
                    colour = mix(colour, outline + (160,), c)
        return colour

    write(f"lvl_{series}_progress bar_anim{frame}", w, h, pixel)


# --- badges and icons --------------------------------------------------------------------

def lock():
    w = h = 64

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        body = coverage(rounded_box(px - 12, py - 28, 40, 30, 5))
        ring = coverage(abs(math.hypot(px - 32, py - 28) - 12) - 3.5) if py <= 30 else 0
        hole = coverage(math.hypot(px - 32, py - 41) - 4)
        a = max(body, ring)
        colour = mix((200, 200, 210), (60, 60, 70), hole * body)
        return colour + (255 * a,)

    write("ui/lock", w, h, pixel)


def gun(n):
    """A side view of rifle n: longer barrels and larger scopes for the dearer guns."""
    w, h = 320, 110
    barrel_end = 210 + n * 18
    scope_len = 40 + n * 12
    wood = [(120, 72, 36), (98, 60, 34), (70, 50, 40), (60, 62, 66), (40, 44, 48)][n - 1]

    def inside(px, py):
        stock = py > 48 and py < 78 and px > 10 and px < 110 and py - 48 < (px - 10) * 0.9 + 6
        body = 108 <= px <= 190 and 46 <= py <= 64
        barrel = 190 <= px <= barrel_end and 50 <= py <= 57
        grip = 120 <= px <= 140 and 60 <= py <= 92 - (px - 120) * 0.4
        mount = 140 <= px <= 150 + scope_len and 32 <= py <= 46 and abs(py - 39) <= 6
        trigger = abs(math.hypot(px - 158, py - 70) - 8) < 2 and py > 64
        if stock or grip:
            return wood
        if body or barrel or trigger:
            return (70, 74, 80)
        if mount:
            return (30, 32, 36)
        return None

    def pixel(x, y):
        # 2 x 2 samples per pixel for smooth edges.
        total, colour = 0, [0, 0, 0]
        for sx in (0.25, 0.75):
            for sy in (0.25, 0.75):
                c = inside(x + sx, y + sy)
                if c:
                    total += 1
                    colour = [colour[i] + c[i] for i in range(3)]
        if not total:
            return (0, 0, 0, 0)
        return tuple(v / total for v in colour) + (255 * total / 4,)

    write(f"ui/gun{n}", w, h, pixel)


def switch(on):
    w, h = 96, 48
    track = (70, 170, 80) if on else (120, 60, 60)
    knob_x = 72 if on else 24

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        t = coverage(rounded_box(px, py, w, h, 24))
        k = coverage(math.hypot(px - knob_x, py - 24) - 18)
        colour = mix(track + (255 * t,), (240, 240, 240, 255), k)
        return colour

    write("ui/on" if on else "ui/off", w, h, pixel)


# --- sliced backgrounds ----------------------------------------------------------------------
# White, so an image's colour tints them; 48 x 48 with a 16-pixel border, so the rounded corners
# (radius 12) and the bevel sit in the border and the centre is one flat colour to stretch.

SLICE_SIZE, SLICE_BORDER, SLICE_RADIUS = 48, 16, 12


def soft(d, width=1.4):
    """Coverage from a signed distance, blended over `width` pixels: a soft, even edge."""
    return max(0.0, min(1.0, 0.5 - d / width))


def button():
    """A raised button: a faint darker rim and a darker lip along the bottom, as if lit from above."""
    n = SLICE_SIZE

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = rounded_box(px, py, n, n, SLICE_RADIUS)
        a = soft(d)
        rim = soft(d + 1.2, 1.0)  # 1 inside the rim, 0 on it
        lip = soft(rounded_box(px, py + 3.5, n, n, SLICE_RADIUS), 2.0)  # 1 above the lip, 0 on it
        shade = (0.84 + 0.16 * rim) * (0.8 + 0.2 * lip)
        return (255 * shade, 255 * shade, 255 * shade, 255 * a)

    write("ui/button", n, n, pixel, border=(SLICE_BORDER,) * 4)


def panel():
    """A backdrop: rounded, flat, with a soft edge."""
    n = SLICE_SIZE

    def pixel(x, y):
        a = soft(rounded_box(x + 0.5, y + 0.5, n, n, SLICE_RADIUS))
        return (255, 255, 255, 255 * a)

    write("ui/panel", n, n, pixel, border=(SLICE_BORDER,) * 4)


def coin():
    w = h = 48

    def pixel(x, y):
        d = math.hypot(x + 0.5 - 24, y + 0.5 - 24)
        a = coverage(d - 22)
        rim = coverage(abs(d - 17) - 1.5)
        return mix((240, 190, 50, 255 * a), (180, 120, 20, 255 * a), rim)

    write("ui/coin", w, h, pixel)


def star():
    w = h = 48

    def pixel(x, y):
        c = coverage(star_distance(x + 0.5, y + 0.5, 24, 25, 22, 9))
        return (250, 200, 60, 255 * c)

    write("ui/star", w, h, pixel)


def star_outline():
    """An unlit star slot: the star's thin grey outline, hollow, so it never reads as earned."""
    w = h = 48

    def pixel(x, y):
        d = star_distance(x + 0.5, y + 0.5, 24, 25, 22, 9)
        c = coverage(abs(d + 1.2) - 1.2)
        return (170, 170, 170, 200 * c)

    write("ui/star_outline", w, h, pixel)


def knob():
    # The look pad's knob: a soft ring, drawn half transparent. Its middle is clear: the pad
    # covers much of the screen and the renderer fills only where a picture shows.
    w = h = 64

    def pixel(x, y):
        d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
        a = coverage(d - 30)
        ring = coverage(abs(d - 26) - 2.5)
        glow = max(0.0, min(1.0, (d - 17) / 6))  # a faint rim inside the ring
        return mix((230, 230, 220, 90 * a * glow), (255, 255, 255, 230 * a), ring)

    write("ui/knob", w, h, pixel)


def main():
    for series in SERIES:
        for frame in range(1, 8):
            star_bar(series, frame)
    lock()
    for n in range(1, 6):
        gun(n)
    switch(True)
    switch(False)
    button()
    panel()
    coin()
    star()
    star_outline()
    knob()


if __name__ == "__main__":
    main()
