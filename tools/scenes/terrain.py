"""The gameplay scene's grounds: three height fields of the same extent, one for each set of
five levels (a green meadow, an autumn forest, snowy hills), with hills that hide the
far ground from the starting points. Only the ground of the level being played is switched on, so they
share the same place in the world. Animals stand on them, so their heights come from here:
`use(name)` picks the ground that height_at, contains and visible read."""

import contextlib
import math

SAMPLES = 201          # per side
CELL = 12.5            # units between samples
ORIGIN = (-1250.0, -1250.0)  # world x and z of sample [0][0]; the field spans 2500 units

# (x, z, height, radius): the meadow's hills. Kept off the middle, where the levels start.
MEADOW_HILLS = [
    (260, 180, 38, 120), (-320, 260, 45, 150), (150, -380, 30, 110), (-420, -300, 52, 170),
    (520, -120, 34, 130), (-80, 520, 40, 140), (430, 470, 60, 190), (-600, 40, 36, 140),
    (700, 300, 48, 160), (-250, -620, 42, 150), (620, -560, 55, 200), (-700, 640, 50, 180),
    (60, 760, 44, 150), (900, -50, 40, 170), (-900, -200, 46, 180), (120, -800, 38, 160),
    (330, 40, 22, 70), (-180, -140, 18, 60), (80, 300, 20, 70), (-380, 90, 16, 60),
]


def _hills(seed, count, height, radius, near=200.0):
    """Hills scattered from a seed, none closer to the middle than `near`."""
    import random
    rnd = random.Random(seed)
    out = []
    while len(out) < count:
        x, z = rnd.uniform(-1000, 1000), rnd.uniform(-1000, 1000)
        if math.hypot(x, z) < near:
            continue
        out.append((round(x), round(z), round(rnd.uniform(*height), 1), round(rnd.uniform(*radius))))
    return out


def smoothstep(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


class Ground:
    """A field's shape: ripples, hills and the far rim, over a meadow left flat round the
    middle (out to `flat` units) where the levels start."""

    def __init__(self, name, hills, ripple, rim, flat=(60.0, 160.0), ridges=None):
        self.name, self.hills, self.ripple, self.rim, self.flat, self.ridges = name, hills, ripple, rim, flat, ridges
        self.heights = [[round(self.raw_height(ORIGIN[0] + c * CELL, ORIGIN[1] + r * CELL), 2) for c in range(SAMPLES)]
                        for r in range(SAMPLES)]

    def raw_height(self, x, z):
        a, b = self.ripple
        h = a * math.sin(x / 70.0) * math.cos(z / 90.0) + b * math.sin((x + z) / 45.0)
        for hx, hz, top, radius in self.hills:
            d2 = (x - hx) ** 2 + (z - hz) ** 2
            h += top * math.exp(-d2 / (radius * radius * 0.5))
        if self.ridges:
            # Long snow-blown ridges: a sharpened wave across the field.
            height, length, turn = self.ridges
            u = x * math.cos(turn) + z * math.sin(turn)
            h += height * (1 - abs(math.sin(u / length))) ** 2
        r = math.hypot(x, z)
        # The far ground rises in a rim that faces the levels: the long shots stand on it.
        rim = self.rim * max(0.0, r - 800.0)
        return h * smoothstep(self.flat[0], self.flat[1], r) + rim


GROUNDS = {
    # Rolling green hills, a few woods.
    "meadow": Ground("meadow", MEADOW_HILLS, (3.0, 2.0), 0.12),
    # Closer, steeper wooded hills with hollows between them.
    "forest": Ground("forest", _hills(21, 34, (18, 44), (70, 130)), (4.0, 2.5), 0.14),
    # Broad high hills and long drifts, rising further from the start.
    "snow": Ground("snow", _hills(33, 14, (50, 85), (160, 260), near=450.0), (2.0, 1.5), 0.16, flat=(70.0, 220.0),
                   ridges=(9.0, 60.0, 0.6)),
}
# The ground of each level, by its number.
GROUND_OF_LEVEL = {n: "meadow" if n <= 5 else "forest" if n <= 10 else "snow" for n in range(1, 16)}

_current = GROUNDS["meadow"]


@contextlib.contextmanager
def use(name):
    """Reads heights from ground `name` inside the block."""
    global _current
    before, _current = _current, GROUNDS[name]
    try:
        yield _current
    finally:
        _current = before


def raw_height(x, z):
    return _current.raw_height(x, z)


def contains(x, z, margin=0.0):
    size = (SAMPLES - 1) * CELL
    return (ORIGIN[0] + margin <= x <= ORIGIN[0] + size - margin and
            ORIGIN[1] + margin <= z <= ORIGIN[1] + size - margin)


def height_at(x, z):
    """The surface height the engine's TerrainCollider gives at (x, z): each cell is two
    triangles split along the diagonal from (column + 1, row) to (column, row + 1)."""
    cx = min(max((x - ORIGIN[0]) / CELL, 0.0), SAMPLES - 1.0)
    cz = min(max((z - ORIGIN[1]) / CELL, 0.0), SAMPLES - 1.0)
    c, r = min(int(cx), SAMPLES - 2), min(int(cz), SAMPLES - 2)
    fx, fz = cx - c, cz - r
    heights = _current.heights
    h00, h10 = heights[r][c], heights[r][c + 1]
    h01, h11 = heights[r + 1][c], heights[r + 1][c + 1]
    if fx + fz <= 1.0:
        return h00 + (h10 - h00) * fx + (h01 - h00) * fz
    return h11 + (h01 - h11) * (1.0 - fx) + (h10 - h11) * (1.0 - fz)


def visible(eye, point, step=5.0, clearance=0.0):
    """Whether the straight line from eye to point stays `clearance` above the ground."""
    dx, dy, dz = (point[i] - eye[i] for i in range(3))
    n = max(1, int(math.sqrt(dx * dx + dz * dz) / step))
    for i in range(1, n):
        t = i / n
        if eye[1] + dy * t < height_at(eye[0] + dx * t, eye[2] + dz * t) + clearance:
            return False
    return True


def terrain_object(name="meadow"):
    return {"name": "Terrain", "tag": "Terrain",
            "transform": {"position": [ORIGIN[0], 0, ORIGIN[1]]},
            "components": [{"type": "TerrainCollider", "fields": {
                "rows": SAMPLES, "columns": SAMPLES, "cell_size": CELL,
                "heights": [h for row in GROUNDS[name].heights for h in row]}}]}
