"""Trees, rocks, bushes and grass on the hunting ground, placed from a seed on the terrain's
heights. The renderer draws each kind as instances of one mesh; the scene holds one Scenery
object whose lists have five numbers per instance: x, y, z, yaw (degrees), scale."""

import math
import random

from . import terrain

# Where the levels start: kept clear of anything that would stand in the first shot.
START_AREA = (-80.0, -45.0, 80.0, 70.0)  # x min, z min, x max, z max
REACH = 900.0  # nothing is placed further out than this from the middle: the fog hides it


def _in_start_area(x, z, margin=0.0):
    x0, z0, x1, z1 = START_AREA
    return x0 - margin <= x <= x1 + margin and z0 - margin <= z <= z1 + margin


def _slope(x, z, step=4.0):
    dx = terrain.height_at(x + step, z) - terrain.height_at(x - step, z)
    dz = terrain.height_at(x, z + step) - terrain.height_at(x, z - step)
    return math.hypot(dx, dz) / (2 * step)


def _place(rnd, count, accept, scale, sink=0.0, tries=40, reach=REACH, near=0.0):
    """Up to `count` instances at random points that `accept(x, z, r)` takes."""
    out = []
    for _ in range(count):
        for _ in range(tries):
            r = near + (reach - near) * math.sqrt(rnd.random())
            a = rnd.uniform(0, 2 * math.pi)
            x, z = r * math.cos(a), r * math.sin(a)
            if not terrain.contains(x, z, margin=20.0) or not accept(x, z, r):
                continue
            s = rnd.uniform(*scale)
            y = terrain.height_at(x, z) - sink * s
            out += [round(x, 2), round(y, 2), round(z, 2), round(rnd.uniform(0, 360), 1), round(s, 2)]
            break
    return out



def scenery_object(seed=7):
    rnd = random.Random(seed)
    wood = random.Random(seed + 1)
    field = [wood.uniform(0, 100) for _ in range(3)]

    def woods(x, z):
        return (math.sin(x / 90 + field[0]) * math.cos(z / 110 + field[1]) + 0.5 * math.sin((x + z) / 60 + field[2]))

    def tree_spot(x, z, r):
        return not _in_start_area(x, z, 15.0) and _slope(x, z) < 0.6 and woods(x, z) > 0.35

    def rock_spot(x, z, r):
        return not _in_start_area(x, z, 5.0) and (_slope(x, z) > 0.15 or rnd.random() < 0.3)

    def bush_spot(x, z, r):
        return not _in_start_area(x, z, 3.0) and woods(x, z) > -0.2

    def grass_spot(x, z, r):
        return _slope(x, z) < 0.5

    return {"name": "Scenery", "components": [{"type": "Scenery", "fields": {
        "pines": _place(rnd, 420, tree_spot, (0.8, 1.5), sink=0.2, near=40.0),
        "broadleaves": _place(rnd, 220, tree_spot, (0.8, 1.3), sink=0.2, near=40.0),
        "rocks": _place(rnd, 160, rock_spot, (0.5, 2.2), sink=0.25, near=15.0),
        "bushes": _place(rnd, 260, bush_spot, (0.6, 1.4), sink=0.1, reach=500.0, near=10.0),
        # Grass is only drawn close to the eye: it grows round the starting area.
        "grass": _place(rnd, 2600, grass_spot, (0.8, 1.6), reach=220.0),
        "draw_distance": 650.0,
    }}]}
