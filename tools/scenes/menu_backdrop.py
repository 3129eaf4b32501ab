"""The hunting ground behind the menu pages: a patch of the gameplay scene's ground with its
trees, a deer grazing, and the menu camera gliding slowly round it. The renderer draws it as
it draws a level; headless runs keep it as data (one small height field, no animals' rules).
"""

import math
import random

from . import animals, terrain

# Where the view is: a meadow between two hills, the deer at its middle.
DEER = (20.0, 12.0)
SPOT = DEER                     # the camera circles the deer
PATCH = 400.0                   # half the side of the ground patch, metres
CELL = 20.0                     # between its samples: coarser than the level's, unseen from the air
SAMPLES = int(2 * PATCH / CELL) + 1


def terrain_object():
    x0, z0 = SPOT[0] - PATCH, SPOT[1] - PATCH
    heights = [round(terrain.height_at(x0 + c * CELL, z0 + r * CELL), 2) for r in range(SAMPLES) for c in range(SAMPLES)]
    return {"name": "Terrain", "tag": "Terrain", "transform": {"position": [x0, 0, z0]},
            "components": [{"type": "TerrainCollider", "fields": {
                "rows": SAMPLES, "columns": SAMPLES, "cell_size": CELL, "heights": heights}}]}


def _scatter(rnd, count, near, far, scale, sink=0.0):
    out = []
    while len(out) < 5 * count:
        r = near + (far - near) * math.sqrt(rnd.random())
        a = rnd.uniform(0, 2 * math.pi)
        x, z = SPOT[0] + r * math.cos(a), SPOT[1] + r * math.sin(a)
        s = rnd.uniform(*scale)
        out += [round(x, 2), round(terrain.height_at(x, z) - sink * s, 2), round(z, 2), round(rnd.uniform(0, 360), 1),
                round(s, 2)]
    return out


def scenery_object(seed=11):
    rnd = random.Random(seed)
    return {"name": "Scenery", "components": [{"type": "Scenery", "fields": {
        # Woods well beyond the camera's circle, so none stands between it and the deer.
        "pines": _scatter(rnd, 160, 75.0, PATCH - 20, (0.9, 1.5), sink=0.2),
        "broadleaves": _scatter(rnd, 70, 70.0, PATCH - 20, (0.8, 1.3), sink=0.2),
        "rocks": _scatter(rnd, 30, 8.0, 250.0, (0.5, 1.8), sink=0.25),
        "bushes": _scatter(rnd, 60, 10.0, 250.0, (0.6, 1.3), sink=0.1),
        "grass": _scatter(rnd, 250, 2.0, 70.0, (0.8, 1.5)),
        "draw_distance": 600.0,
    }}]}


def grazing_deer():
    """The deer's model with its parts as the levels draw them, playing its idle clip (head
    down to the grass and up again); it has no rules of an animal."""
    x, z = DEER
    return {"name": "Grazing Deer",
            "transform": {"position": [x, round(terrain.height_at(x, z), 2), z], "euler": [0, 200, 0]},
            "children": [{"name": "Model", "components": [{"type": "Animation", "fields": {
                "clip": "animals/clips/deer_idle", "clips": ["animals/clips/deer_idle"], "play_automatically": True}}],
                "children": animals._parts("deer", False)}]}


def flight_camera():
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 10, 0]},
            "components": [
                {"type": "Camera", "fields": {"field_of_view": 50, "near_clip": 0.3, "far_clip": 1500}},
                {"type": "BackdropFlight", "fields": {
                    "centre": [SPOT[0], 0, SPOT[1]], "radius": 18, "height": 4.0, "degreesPerSecond": 1.2,
                    "startAngle": 200, "lookAt": [DEER[0], 1.0, DEER[1]]}},
            ]}


def backdrop_objects():
    return [terrain_object(), scenery_object(), grazing_deer(), flight_camera()]
