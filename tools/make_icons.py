#!/usr/bin/env python3
"""Draws the game's application icon at the sizes desktops look for, into app/desktop/icons/.

    python3 tools/make_icons.py

The icon is a scope's view: a dusk sky over a dark hill, a deer's head and antlers against it,
and the crosshair, inside the scope's ring on a rounded green tile. Each size is drawn from the
shapes at that size (not scaled from a bigger picture), with a few samples a pixel.
"""

import math
import pathlib

from make_pictures import coverage, mix, png, rounded_box

OUT = pathlib.Path(__file__).resolve().parent.parent / "app" / "desktop" / "icons"
SIZES = (16, 24, 32, 48, 64, 128, 256)

TILE_TOP, TILE_BOTTOM = (58, 104, 52), (28, 58, 30)
SKY_TOP, SKY_BOTTOM = (238, 150, 72), (250, 214, 150)
HILL, DEER = (40, 52, 38), (52, 40, 30)
RING, CROSS = (24, 26, 24), (20, 20, 20)


def segment(px, py, ax, ay, bx, by):
    """Distance from (px, py) to the segment a-b (all in units of the icon's width)."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


# Antlers as strokes, in units of the icon's width (y down), mirrored about the centre.
ANTLER = [((0.47, 0.50), (0.42, 0.36)), ((0.42, 0.36), (0.36, 0.27)), ((0.42, 0.36), (0.44, 0.27)),
          ((0.39, 0.31), (0.33, 0.33)), ((0.36, 0.27), (0.35, 0.22))]


def deer(u, v, pixel_size):
    """Signed distance (in icon widths) to the deer's head, neck and antlers."""
    head = math.hypot((u - 0.5) / 0.065, (v - 0.56) / 0.095) - 1.0
    head *= 0.065
    neck = max(abs(u - 0.5) - 0.06, abs(v - 0.69) - 0.08)
    ears = min(math.hypot((u - 0.5 - s * 0.07) / 0.045, (v - 0.5) / 0.02) - 1.0 for s in (-1, 1)) * 0.02
    stroke = max(0.012, pixel_size * 0.9)
    antlers = min(segment(u, v, 0.5 + s * (a[0] - 0.5), a[1], 0.5 + s * (b[0] - 0.5), b[1])
                  for s in (-1, 1) for a, b in ANTLER) - stroke
    return min(head, neck, ears, antlers)


def icon_pixel(size):
    px = 1.0 / size  # a pixel in icon widths

    def colour(u, v):
        # The tile.
        tile = rounded_box(u * size, v * size, size, size, size * 0.18)
        a = coverage(tile)
        if a <= 0:
            return (0, 0, 0, 0)
        c = mix(TILE_TOP, TILE_BOTTOM, v)
        r = math.hypot(u - 0.5, v - 0.5)
        lens = 0.36
        inside = coverage((r - lens) * size)
        if inside > 0:
            sky = mix(SKY_TOP, SKY_BOTTOM, max(0.0, min(1.0, (v - 0.14) / 0.5)))
            hill = coverage((0.72 - 0.05 * math.cos((u - 0.3) * 7) - v) * size)
            view = mix(sky, HILL, hill)
            view = mix(view, DEER, coverage(deer(u, v, px) * size))
            # The crosshair: thin lines with a gap round the centre, thicker posts near the ring.
            thin = max(0.6 * px, 0.008)
            posts = max(1.2 * px, 0.022)
            d_line = min(abs(u - 0.5), abs(v - 0.5))
            off = max(abs(u - 0.5), abs(v - 0.5))
            width = posts if off > 0.22 else thin
            if off > 0.035:
                view = mix(view, CROSS, coverage((d_line - width) * size))
            c = mix(c, view, inside)
        ring_width = max(1.2 * px, 0.035)
        c = mix(c, RING, coverage((abs(r - lens) - ring_width) * size))
        return (*c, 255 * a)

    def pixel(x, y):
        samples = 4 if size <= 64 else 2
        total = [0.0, 0.0, 0.0, 0.0]
        for i in range(samples):
            for j in range(samples):
                u = (x + (i + 0.5) / samples) / size
                v = (y + (j + 0.5) / samples) / size
                r, g, b, a = colour(u, v)
                # Premultiplied while averaging, so the transparent corners don't darken edges.
                total[0] += r * a
                total[1] += g * a
                total[2] += b * a
                total[3] += a
        n = samples * samples
        alpha = total[3] / n
        if alpha <= 0:
            return (0, 0, 0, 0)
        return (total[0] / total[3], total[1] / total[3], total[2] / total[3], alpha)

    return pixel


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        path = OUT / f"{size}.png"
        path.write_bytes(png(size, size, icon_pixel(size)))
        print("wrote", path.relative_to(OUT.parent.parent.parent))


if __name__ == "__main__":
    main()
