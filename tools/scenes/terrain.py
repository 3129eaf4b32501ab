"""The gameplay scene's ground: one height field under every level, with hills that hide some
animals from the starting points. Animals stand on it, so their heights come from here."""

import math

SAMPLES = 201          # per side
CELL = 12.5            # units between samples
ORIGIN = (-1250.0, -1250.0)  # world x and z of sample [0][0]; the field spans 2500 units

# (x, z, height, radius): the hills. Kept off the middle, where the levels start.
HILLS = [
    (260, 180, 38, 120), (-320, 260, 45, 150), (150, -380, 30, 110), (-420, -300, 52, 170),
    (520, -120, 34, 130), (-80, 520, 40, 140), (430, 470, 60, 190), (-600, 40, 36, 140),
    (700, 300, 48, 160), (-250, -620, 42, 150), (620, -560, 55, 200), (-700, 640, 50, 180),
    (60, 760, 44, 150), (900, -50, 40, 170), (-900, -200, 46, 180), (120, -800, 38, 160),
    (330, 40, 22, 70), (-180, -140, 18, 60), (80, 300, 20, 70), (-380, 90, 16, 60),
]


def smoothstep(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def raw_height(x, z):
    h = 3.0 * math.sin(x / 70.0) * math.cos(z / 90.0) + 2.0 * math.sin((x + z) / 45.0)
    for hx, hz, top, radius in HILLS:
        d2 = (x - hx) ** 2 + (z - hz) ** 2
        h += top * math.exp(-d2 / (radius * radius * 0.5))
    r = math.hypot(x, z)
    # The far ground rises in a rim that faces the levels: the long shots stand on it.
    rim = 0.12 * max(0.0, r - 800.0)
    # The starting area is a gentle meadow.
    return h * smoothstep(60.0, 160.0, r) + rim


def _samples():
    return [[round(raw_height(ORIGIN[0] + c * CELL, ORIGIN[1] + r * CELL), 2) for c in range(SAMPLES)]
            for r in range(SAMPLES)]


_HEIGHTS = _samples()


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
    h00, h10 = _HEIGHTS[r][c], _HEIGHTS[r][c + 1]
    h01, h11 = _HEIGHTS[r + 1][c], _HEIGHTS[r + 1][c + 1]
    if fx + fz <= 1.0:
        return h00 + (h10 - h00) * fx + (h01 - h00) * fz
    return h11 + (h01 - h11) * (1.0 - fx) + (h10 - h11) * (1.0 - fz)


def visible(eye, point, step=5.0):
    """Whether the straight line from eye to point stays above the ground."""
    dx, dy, dz = (point[i] - eye[i] for i in range(3))
    n = max(1, int(math.sqrt(dx * dx + dz * dz) / step))
    for i in range(1, n):
        t = i / n
        if eye[1] + dy * t < height_at(eye[0] + dx * t, eye[2] + dz * t):
            return False
    return True


def terrain_object():
    return {"name": "Terrain", "tag": "Terrain",
            "transform": {"position": [ORIGIN[0], 0, ORIGIN[1]]},
            "components": [{"type": "TerrainCollider", "fields": {
                "rows": SAMPLES, "columns": SAMPLES, "cell_size": CELL,
                "heights": [h for row in _HEIGHTS for h in row]}}]}
