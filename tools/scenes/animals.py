"""The animals: one template per kind (content/resources/animals/<kind>.json), its dead body
(<kind>_dead.json) and the clips they share (animals/clips/*.anim), plus the instances that the
levels place.

An animal is a root with a character controller and `Enemy`, a model child whose parts are
primitives (the "Model" plays "Run", "Idle" and "death"), collider parts for the bullets to
strike, and a target point child that marks the far end of its path. The root sits on layer 2,
which ray casts skip, so a bullet strikes the parts rather than the controller's capsule round
them. The dead body is a separate object (the live animal is switched off when it dies), kept
hidden under the level's "DeadBodies" until a kill puts it in the animal's place.
"""

import json
import pathlib

from . import terrain

RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "content" / "resources"

# What the hit and damage code puts on the parts, by the role each part plays. Filled with
# the hit receivers' component specs, for example
#   RECEIVERS["head"] = [{"type": "Hit_Head"}]
#   RECEIVERS["body"] = [{"type": "Hit_Body"}]
#   RECEIVERS["extra"] = [{"type": "Hit_Body1"}]   (antlers, tusks, tail)
# The thump where the bullet lands: full volume to 50 m, then 1 / distance (−12 dB at 200 m).
HIT_SOUNDS = {"Sounds": ["sounds/hit_flesh"], "DecalEffect": "effects/blood_spot",
              "SoundMinDistance": 50, "SoundMaxDistance": 600, "SoundRolloff": 0}
RECEIVERS = {"head": [{"type": "Hit_Head", "fields": HIT_SOUNDS}], "body": [{"type": "Hit_Body", "fields": HIT_SOUNDS}],
             "extra": [{"type": "Hit_Body1", "fields": HIT_SOUNDS}]}


# Health by kind: a rifle's head shot drops a deer, a boar takes more.
HEALTH = {"deer": 30, "boar": 60, "wolf": 40}


def root_components(kind, dead_body_path):
    """Components the damage code adds to an animal's root, given the scene path of its dead
    body; for example DamageManager with "deadbody" (at least three entries), "deadbodyreplace"
    = dead_body_path and "Myself" = "Model"."""
    # Only the length of "deadbody" counts: three entries let a killing head shot count at once.
    return [{"type": "DamageManager", "fields": {"deadbody": [dead_body_path] * 3,
                                                 "deadbodyreplace": dead_body_path,
                                                 "hp": HEALTH.get(kind, 100)}}]


# Part: (name, role, primitive, size, position, colour, collider). Sizes and positions are in
# the model's units; a role of None is a visual part without a collider. The controller's
# middle must sit inside the body's box: its ground ray starts there and must not strike the
# animal's own parts.
BROWN, DARK, TAN, GREY, HORN = [0.55, 0.36, 0.2, 1], [0.2, 0.14, 0.1, 1], [0.75, 0.6, 0.42, 1], \
    [0.45, 0.45, 0.47, 1], [0.85, 0.8, 0.7, 1]

KINDS = {
    "deer": {
        "controller": {"radius": 0.45, "height": 1.9, "center": [0, 1.15, 0]},
        "speed": 4.0, "stride": 1.6,
        "parts": [
            ("Body", "body", "box", [0.6, 0.65, 1.5], [0, 1.15, 0], BROWN, "box"),
            ("Neck", "body", "capsule", [0.26, 0.7, 0.26], [0, 1.6, 0.68], BROWN, "capsule"),
            ("Head", "head", "sphere", [0.34, 0.34, 0.5], [0, 1.95, 0.86], TAN, "sphere"),
            ("Antlers", "extra", "box", [0.7, 0.45, 0.08], [0, 2.3, 0.8], HORN, "box"),
            ("Tail", None, "box", [0.1, 0.18, 0.1], [0, 1.35, -0.78], TAN, None),
        ],
        "legs": {"size": [0.13, 0.85, 0.13], "x": 0.2, "z": 0.6, "y": 0.85, "colour": DARK},
    },
    "boar": {
        "controller": {"radius": 0.4, "height": 1.1, "center": [0, 0.62, 0]},
        "speed": 3.0, "stride": 1.0,
        "parts": [
            ("Body", "body", "box", [0.7, 0.7, 1.3], [0, 0.62, 0], DARK, "box"),
            ("Head", "head", "sphere", [0.45, 0.45, 0.55], [0, 0.7, 0.85], DARK, "sphere"),
            ("Tusks", "extra", "box", [0.4, 0.08, 0.12], [0, 0.58, 1.1], HORN, "box"),
            ("Snout", None, "cylinder", [0.2, 0.18, 0.2], [0, 0.62, 1.15], TAN, None),
            ("Tail", None, "box", [0.06, 0.06, 0.25], [0, 0.8, -0.7], DARK, None),
        ],
        "legs": {"size": [0.14, 0.4, 0.14], "x": 0.22, "z": 0.45, "y": 0.4, "colour": DARK},
    },
    "wolf": {
        "controller": {"radius": 0.35, "height": 1.2, "center": [0, 0.78, 0]},
        "speed": 5.0, "stride": 1.4,
        "parts": [
            ("Body", "body", "box", [0.45, 0.5, 1.2], [0, 0.78, 0], GREY, "box"),
            ("Head", "head", "sphere", [0.36, 0.36, 0.5], [0, 1.05, 0.75], GREY, "sphere"),
            ("Tail", "extra", "box", [0.12, 0.12, 0.6], [0, 0.9, -0.8], GREY, "box"),
            ("Ears", None, "box", [0.3, 0.15, 0.06], [0, 1.28, 0.7], DARK, None),
        ],
        "legs": {"size": [0.11, 0.55, 0.11], "x": 0.15, "z": 0.45, "y": 0.55, "colour": DARK},
    },
}

LEGS = ["Leg FL", "Leg FR", "Leg BL", "Leg BR"]

# Each head is a mesh (tools/scenes/meshes.py) in the head object's frame, with its colours;
# the head's collider keeps the part's size. The mesh carries the antlers, tusks, snout and
# ears too, so those parts keep only their colliders (the ones that have any).
HEAD_MESHES = {"deer": "meshes/deer_head", "boar": "meshes/boar_head", "wolf": "meshes/wolf_head"}
DRAWN_BY_HEAD = {"Antlers", "Tusks", "Snout", "Ears"}


def _mesh(primitive, size, colour, offset=(0, 0, 0)):
    return {"type": "MeshRenderer", "fields": {"primitive": {"box": 0, "sphere": 1, "capsule": 2, "cylinder": 3}[primitive],
                                               "size": size, "offset": list(offset), "material": {"_Color": colour}}}


def _collider(kind, size):
    if kind == "box":
        return {"type": "BoxCollider", "fields": {"size": size}}
    if kind == "sphere":
        return {"type": "SphereCollider", "fields": {"radius": round(max(size) / 2, 3)}}
    return {"type": "CapsuleCollider", "fields": {"radius": round(max(size[0], size[2]) / 2, 3), "height": size[1],
                                                  "direction": 1}}


def _parts(kind, colliders):
    k = KINDS[kind]
    out = []
    for name, role, primitive, size, pos, colour, collider in k["parts"]:
        if name == "Head":
            comps = [{"type": "MeshRenderer", "fields": {"primitive": 5, "mesh": HEAD_MESHES[kind],
                                                         "material": {"_Color": [1, 1, 1, 1]}}}]
        elif name in DRAWN_BY_HEAD:
            comps = []
        else:
            comps = [_mesh(primitive, size, colour)]
        if colliders and collider:
            comps.append(_collider(collider, size))
            comps += RECEIVERS[role]
        out.append({"name": name, "transform": {"position": pos}, "components": comps})
    legs = k["legs"]
    for name in LEGS:
        x = legs["x"] if name[-1] == "R" else -legs["x"]
        z = legs["z"] if name[-2] == "F" else -legs["z"]
        # The leg's pivot is the hip: it swings from there.
        out.append({"name": name, "transform": {"position": [x, legs["y"], z]},
                    "components": [_mesh("box", legs["size"], legs["colour"], (0, -legs["size"][1] / 2, 0))]})
    return out


def _swing(path, degrees, length, axis=0):
    def v(d):
        e = [0, 0, 0]
        e[axis] = d
        return e
    return {"path": path, "property": "rotation",
            "keys": [{"time": 0, "value": v(degrees)}, {"time": length / 2, "value": v(-degrees)},
                     {"time": length, "value": v(degrees)}]}


def clips():
    """The clips every kind shares: they turn parts, so they fit any proportions."""
    run = {"name": "Run", "length": 0.6, "wrap_mode": "loop", "tracks": [
        _swing("Leg FL", 35, 0.6), _swing("Leg BR", 35, 0.6), _swing("Leg FR", -35, 0.6), _swing("Leg BL", -35, 0.6),
        _swing("Head", 6, 0.6)]}
    idle = {"name": "Idle", "length": 4.0, "wrap_mode": "loop", "tracks": [
        {"path": "Head", "property": "rotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 1.2, "value": [40, 0, 0]}, {"time": 2.6, "value": [40, 10, 0]},
            {"time": 4.0, "value": [0, 0, 0]}]},
        _swing("Tail", 8, 1.0, axis=1)]}

    def death(prefix):
        p = prefix + "/" if prefix else ""
        return {"name": "death", "length": 1.0, "wrap_mode": "clamp_forever", "tracks": [
            {"path": prefix, "property": "rotation", "keys": [
                {"time": 0, "value": [0, 0, 0]}, {"time": 0.6, "value": [0, 0, 84]}, {"time": 1.0, "value": [0, 0, 80]}]},
            {"path": p + "Head", "property": "rotation", "keys": [
                {"time": 0, "value": [0, 0, 0]}, {"time": 1.0, "value": [30, 0, 0]}]},
        ] + [{"path": p + leg, "property": "rotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 0.8, "value": [25 if "F" in leg else -25, 0, 0]}]} for leg in LEGS]}

    return {"run": run, "idle": idle, "death": death(""), "dead_death": death("Model")}


def animal_template(kind):
    k = KINDS[kind]
    title = kind.capitalize()
    return {"template": {
        "name": title, "tag": "Enemy", "layer": 2,
        "components": [
            {"type": "CharacterController", "fields": dict(k["controller"], step_offset=0.4, slope_limit=50)},
            {"type": "Enemy", "fields": {"Myself": "Model", "targetTransform": "TargetPoint", "Speed": k["speed"]}},
        ],
        "children": [
            {"name": "Model", "components": [{"type": "Animation", "fields": {
                "clips": ["animals/clips/run", "animals/clips/idle", "animals/clips/death"],
                "play_automatically": False}}],
             "children": _parts(kind, True)},
            {"name": "TargetPoint", "transform": {"position": [0, 0, 20]}},
            feet(k["stride"]),
        ]}}


def feet(stride):
    """The steps an animal makes while it moves, heard from where it is: soft beside the calls,
    a quarter of their near level at 150 m, gone at 200 m."""
    return {"name": "Feet", "components": [
        {"type": "AudioSource", "fields": {"play_on_awake": False, "spatial_blend": 1, "volume": 0.5,
                                           "min_distance": 5, "max_distance": 200, "rolloff": 1}},
        {"type": "Footsteps", "fields": {"clips": ["sounds/footstep"], "Stride": stride}}]}


def dead_template(kind):
    return {"template": {
        "name": kind.capitalize() + " Dead", "active": False,
        "components": [{"type": "Animation", "fields": {"clips": ["animals/clips/dead_death"],
                                                       "play_automatically": False}}],
        "children": [{"name": "Model", "children": _parts(kind, False)}]}}


def write_resources():
    folder = RESOURCES / "animals"
    (folder / "clips").mkdir(parents=True, exist_ok=True)
    for name, clip in clips().items():
        (folder / "clips" / f"{name}.anim").write_text(json.dumps(clip, indent=1) + "\n")
    for kind in KINDS:
        (folder / f"{kind}.json").write_text(json.dumps(animal_template(kind), indent=1) + "\n")
        (folder / f"{kind}_dead.json").write_text(json.dumps(dead_template(kind), indent=1) + "\n")


def animal(kind, name, x, z, yaw, run_to, state, dead_body_path):
    """An instance standing on the ground at (x, z), facing `yaw` degrees; `run_to` is the
    target point's offset (x, z) in the animal's own axes."""
    y = round(terrain.height_at(x, z), 2)
    inst = {"template": f"animals/{kind}", "name": name,
            "transform": {"position": [round(x, 2), y, round(z, 2)], "euler": [0, round(yaw, 1), 0]},
            "overrides": [{"path": "TargetPoint", "transform": {"position": [round(run_to[0], 2), 0, round(run_to[1], 2)]}}]}
    if state:
        inst["overrides"].append({"component": "Enemy", "fields": {"state": state}})
    inst["components"] = root_components(kind, dead_body_path)
    if not inst["components"]:
        del inst["components"]
    return inst


def dead_body(kind, name):
    return {"template": f"animals/{kind}_dead", "name": name}


KIND_ORDER = ["deer", "boar", "wolf"]
LONG_SHOT_LEVELS = {12, 14, 15}  # one animal beyond 1000 units, for the ×5 bonus


def _far_enough(spawn, forward, wanted, margin=60.0):
    """The longest distance up to `wanted` along `forward` that stays on the terrain."""
    d = wanted
    while d > 0 and not terrain.contains(spawn[0] + forward[0] * d, spawn[2] + forward[1] * d, margin):
        d -= 10
    return d


def level_animals(n, count, spawn, facing, level_path):
    """The animals of level n (for its "Enemies") and their dead bodies (for "DeadBodies").

    They stand from about 40 units away in the first level out to 700 in the last, spread
    across the view from the starting point; every third one grazes (state 1), the others run
    between their spot and a target point 15 to 35 units away."""
    import math
    import random
    rng = random.Random(1000 + n)
    near, far = 40 + 8 * (n - 1), min(700, 160 + 40 * (n - 1))
    spread = 50 + 4 * n  # degrees either side of the view
    picks = [(near + (far - near) * i / max(1, count - 1), None) for i in range(count)]
    if n in LONG_SHOT_LEVELS:
        picks.append((1150.0, 0.0))
    enemies, bodies = [], []
    eye = (spawn[0], spawn[1] + 1.7, spawn[2])
    hidden = 0
    # A few stand behind hills and show only as they run out; the rest are in plain view.
    may_hide = 0 if n <= 2 else 1 if n <= 9 else 2
    for i, (wanted, fixed_angle) in enumerate(picks):
        kind = KIND_ORDER[(n + i) % len(KIND_ORDER)]
        long_shot = fixed_angle is not None
        for attempt in range(200):
            if long_shot:
                off = fixed_angle + (attempt * 37) % 360 if attempt else fixed_angle
                distance_wanted = wanted + 40 - 20 * (attempt % 10)
            else:
                off, distance_wanted = rng.uniform(-spread, spread), wanted
            bearing = math.radians(facing + off)
            forward = (math.sin(bearing), math.cos(bearing))
            distance = _far_enough(spawn, forward, distance_wanted)
            x, z = spawn[0] + forward[0] * distance, spawn[2] + forward[1] * distance
            # Headings whose z changes enough: the end points swap on z alone.
            yaw = rng.choice([rng.uniform(-50, 50), rng.uniform(130, 230)]) % 360
            run_to = (rng.uniform(-4, 4), rng.uniform(15, 35))
            r = math.radians(yaw)
            tx = x + run_to[0] * math.cos(r) + run_to[1] * math.sin(r)
            tz = z - run_to[0] * math.sin(r) + run_to[1] * math.cos(r)
            # Seen means the middle of the body shows over the ground, not just a head.
            mid = KINDS[kind]["controller"]["center"][1] * 0.8
            seen = terrain.visible(eye, (x, terrain.height_at(x, z) + mid, z))
            end_seen = terrain.visible(eye, (tx, terrain.height_at(tx, tz) + mid, tz))
            if (long_shot and distance <= 1000) or not terrain.contains(tx, tz, 30):
                continue
            if seen or (end_seen and (long_shot or hidden < may_hide)):
                break
        else:
            raise RuntimeError(f"level {n}: no place for animal {i + 1}")
        hidden += not seen and not long_shot
        state = 1 if (i % 3 == 2 or long_shot) and seen else 0
        name = f"{kind.capitalize()} {i + 1}"
        dead_path = f"{level_path}/DeadBodies/{name} Dead"
        enemies.append(animal(kind, name, x, z, yaw, run_to, state, dead_path))
        bodies.append(dead_body(kind, f"{name} Dead"))
    return enemies, bodies, hidden
