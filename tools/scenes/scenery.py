"""Trees, rocks, bushes and grass on each hunting ground, placed from a seed on its terrain's
heights, and the ground's light, sky and colours. The renderer draws each kind as instances of one mesh; the scene holds one Scenery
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



# Each ground's plants: how many of each kind, and how much of the land is wooded (the woods
# field runs from about -1.5 to 1.5; trees grow above the threshold).
PLANTING = {
    "meadow": {"pines": 420, "broadleaves": 220, "rocks": 160, "bushes": 260, "grass": 2600, "woods": 0.35, "seed": 7},
    "forest": {"pines": 380, "broadleaves": 620, "rocks": 120, "bushes": 420, "grass": 1800, "woods": -0.1, "seed": 11},
    "snow": {"pines": 520, "broadleaves": 60, "rocks": 260, "bushes": 120, "grass": 900, "woods": 0.5, "seed": 13},
}

# The light, sky and colours of each ground (the renderer's EnvironmentLook): a green meadow
# by day, an autumn forest in the evening sun, snowy hills at dawn in mist.
LOOKS = {
    # The renderer's own defaults are the meadow's but for its haze: the fog thins enough that
    # an animal at the longest ranges (about 1200 m) still shows through the scope.
    "meadow": {"fog_density": 0.0009},
    "forest": {
        "sun_direction": [-0.75, 0.3, 0.45], "sun_color": [1.0, 0.66, 0.38], "sky_ambient": [0.42, 0.36, 0.42],
        "ground_ambient": [0.24, 0.17, 0.12], "horizon": [0.98, 0.7, 0.46], "zenith": [0.3, 0.34, 0.58],
        "fog_color": [0.78, 0.6, 0.48], "fog_density": 0.001,
        "ground_low": [0.42, 0.38, 0.17], "ground_high": [0.56, 0.4, 0.2], "ground_steep": [0.4, 0.28, 0.18],
        "ground_rock": [0.46, 0.42, 0.4], "needles": [0.13, 0.26, 0.14], "leaves": [0.8, 0.36, 0.1],
        "bushes": [0.62, 0.28, 0.1], "grass_root": [0.46, 0.4, 0.18], "grass_tip": [0.72, 0.6, 0.3]},
    "snow": {
        "sun_direction": [0.35, 0.2, -0.9], "sun_color": [1.0, 0.78, 0.66], "sky_ambient": [0.6, 0.64, 0.76],
        "ground_ambient": [0.46, 0.46, 0.52], "horizon": [0.95, 0.82, 0.78], "zenith": [0.42, 0.54, 0.78],
        "fog_color": [0.84, 0.84, 0.88], "fog_density": 0.0012,
        "ground_low": [0.86, 0.88, 0.92], "ground_high": [0.94, 0.95, 0.98], "ground_steep": [0.6, 0.6, 0.65],
        "ground_rock": [0.42, 0.42, 0.46], "needles": [0.42, 0.52, 0.5], "leaves": [0.55, 0.52, 0.48],
        "bushes": [0.6, 0.64, 0.64], "grass_root": [0.62, 0.6, 0.5], "grass_tip": [0.86, 0.85, 0.8]},
}


def look_component(ground):
    return {"type": "EnvironmentLook", "fields": LOOKS[ground]}


def scenery_object(ground="meadow"):
    plant = PLANTING[ground]
    seed = plant["seed"]
    rnd = random.Random(seed)
    wood = random.Random(seed + 1)
    field = [wood.uniform(0, 100) for _ in range(3)]

    def woods(x, z):
        return (math.sin(x / 90 + field[0]) * math.cos(z / 110 + field[1]) + 0.5 * math.sin((x + z) / 60 + field[2]))

    def tree_spot(x, z, r):
        return not _in_start_area(x, z, 15.0) and _slope(x, z) < 0.6 and woods(x, z) > plant["woods"]

    def rock_spot(x, z, r):
        return not _in_start_area(x, z, 5.0) and (_slope(x, z) > 0.15 or rnd.random() < 0.3)

    def bush_spot(x, z, r):
        return not _in_start_area(x, z, 3.0) and woods(x, z) > plant["woods"] - 0.55

    def grass_spot(x, z, r):
        return _slope(x, z) < 0.5

    return {"name": "Scenery", "components": [{"type": "Scenery", "fields": {
        "pines": _place(rnd, plant["pines"], tree_spot, (0.8, 1.5), sink=0.2, near=40.0),
        "broadleaves": _place(rnd, plant["broadleaves"], tree_spot, (0.8, 1.3), sink=0.2, near=40.0),
        "rocks": _place(rnd, plant["rocks"], rock_spot, (0.5, 2.2), sink=0.25, near=15.0),
        "bushes": _place(rnd, plant["bushes"], bush_spot, (0.6, 1.4), sink=0.1, reach=500.0, near=10.0),
        # Grass is only drawn close to the eye: it grows round the starting area.
        "grass": _place(rnd, plant["grass"], grass_spot, (0.8, 1.6), reach=220.0),
        "draw_distance": 650.0,
    }}]}
