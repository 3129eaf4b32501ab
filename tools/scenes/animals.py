"""The animals: one template per kind (content/resources/animals/<kind>.json), its dead body
(<kind>_dead.json) and the clips they share (animals/clips/*.anim), plus the instances that the
levels place.

An animal is a root with a character controller and `Enemy`, a model child whose parts are
low-poly meshes of ours (the "Model" plays "Run", "Walk", "Idle" and "death"), collider parts for the bullets to
strike, and a target point child that marks the far end of its path. The root sits on layer 2,
which ray casts skip, so a bullet strikes the parts rather than the controller's capsule round
them. The dead body is a separate object (the live animal is switched off when it dies), kept
hidden under the level's "DeadBodies" until a kill puts it in the animal's place.
"""

import json
import math
import pathlib

from . import terrain, voices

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
# the model's units (metres, the model's origin on the ground between its feet); a role of None
# is a visual part without a collider. The primitive and colour stand for the collider's shape
# and are drawn only where a part has no mesh of its own (MESH_OF). The controller's middle
# must sit inside the body's box: its ground ray starts there and must not strike the animal's
# own parts. Its bottom is at the feet (height twice the middle's), so a standing animal's
# hooves and paws rest on the ground the controller stands it on.
BROWN, DARK, TAN, GREY, HORN = [0.55, 0.36, 0.2, 1], [0.2, 0.14, 0.1, 1], [0.75, 0.6, 0.42, 1], \
    [0.45, 0.45, 0.47, 1], [0.85, 0.8, 0.7, 1]

KINDS = {
    # A roe-sized deer: about a metre at the shoulder, 1.25 m nose to rump.
    "deer": {
        "controller": {"radius": 0.4, "height": 1.64, "center": [0, 0.82, 0]},
        "speed": 4.0, "stride": 1.6,
        "parts": [
            ("Body", "body", "box", [0.4, 0.44, 1.24], [0, 0.82, 0], BROWN, "box"),
            ("Neck", "body", "capsule", [0.24, 0.6, 0.24], [0, 1.18, 0.66], BROWN, "capsule"),
            ("Head", "head", "sphere", [0.3, 0.3, 0.44], [0, 1.44, 0.86], TAN, "sphere"),
            ("Antlers", "extra", "box", [0.6, 0.42, 0.1], [0, 1.8, 0.8], HORN, "box"),
            ("Tail", None, "box", [0.1, 0.16, 0.1], [0, 0.98, -0.63], TAN, None),
        ],
        "legs": {"x": 0.11, "z": 0.44, "y": 0.72},
    },
    "boar": {
        "controller": {"radius": 0.4, "height": 1.24, "center": [0, 0.62, 0]},
        "speed": 3.0, "stride": 1.0, "calls": ["sounds/boar_call"],
        "parts": [
            ("Body", "body", "box", [0.62, 0.66, 1.3], [0, 0.62, 0], DARK, "box"),
            ("Head", "head", "sphere", [0.45, 0.45, 0.55], [0, 0.7, 0.85], DARK, "sphere"),
            ("Tusks", "extra", "box", [0.4, 0.08, 0.12], [0, 0.58, 1.1], HORN, "box"),
            ("Snout", None, "cylinder", [0.2, 0.18, 0.2], [0, 0.62, 1.15], TAN, None),
            ("Tail", None, "box", [0.06, 0.06, 0.25], [0, 0.8, -0.66], DARK, None),
        ],
        "legs": {"x": 0.17, "z": 0.42, "y": 0.4},
    },
    "wolf": {
        "controller": {"radius": 0.35, "height": 1.56, "center": [0, 0.78, 0]},
        "speed": 5.0, "stride": 1.4, "calls": ["sounds/wolf_call"],
        "parts": [
            ("Body", "body", "box", [0.34, 0.48, 1.2], [0, 0.78, 0], GREY, "box"),
            ("Head", "head", "sphere", [0.36, 0.36, 0.5], [0, 1.05, 0.75], GREY, "sphere"),
            ("Tail", "extra", "box", [0.12, 0.14, 0.6], [0, 0.86, -0.86], GREY, "box"),
            ("Ears", None, "box", [0.3, 0.15, 0.06], [0, 1.28, 0.7], DARK, None),
        ],
        "legs": {"x": 0.1, "z": 0.42, "y": 0.55},
    },
}

LEGS = ["Leg FL", "Leg FR", "Leg BL", "Leg BR"]

# The drawn shapes (tools/scenes/meshes.py builds them), each in its part's frame. Sections
# run rump to chest as (z, centre y, half width, half height); leg paths are (y, z) in leg
# lengths from the hip, radii too; a foot is its hoof's or paw's half sizes.
SHAPES = {
    "deer": {
        "coat": (0.55, 0.36, 0.2), "belly": (0.86, 0.78, 0.66), "belly_from": -0.1, "shin": (0.36, 0.24, 0.14),
        "hoof": (0.08, 0.06, 0.05), "tail_tip": (0.95, 0.93, 0.9), "leg_length": 0.72,
        "sections": [(-0.64, 0.05, 0.05, 0.06), (-0.6, 0.04, 0.13, 0.16), (-0.48, 0.03, 0.18, 0.2),
                     (-0.28, 0.0, 0.17, 0.2), (0.0, -0.02, 0.18, 0.22), (0.26, -0.02, 0.2, 0.24),
                     (0.46, 0.02, 0.18, 0.23), (0.58, 0.06, 0.13, 0.17), (0.64, 0.08, 0.06, 0.08)],
        # From the withers up to the back of the head, in the neck object's frame.
        "neck_part": ([(0, -0.28, -0.2), (0, -0.08, -0.06), (0, 0.1, 0.04), (0, 0.26, 0.12)],
                      [0.13, 0.095, 0.08, 0.07]),
        "front_leg": ([(0.08, 0), (-0.3, -0.02), (-0.52, 0.0), (-0.86, 0.0), (-0.95, 0.02)],
                      [0.1, 0.075, 0.045, 0.034, 0.036]),
        "hind_leg": ([(0.08, 0), (-0.26, 0.1), (-0.52, -0.09), (-0.88, -0.03), (-0.95, 0.0)],
                     [0.13, 0.085, 0.048, 0.034, 0.036]),
        "foot": (0.03, 0.035, 0.045),
        "tail": ([(0, 0.04, 0.05), (0, -0.02, -0.03), (0, -0.09, -0.05)], [0.05, 0.045, 0.02]),
    },
    "boar": {
        "coat": (0.24, 0.18, 0.14), "belly": (0.33, 0.27, 0.22), "belly_from": -0.12, "shin": (0.1, 0.08, 0.07),
        "hoof": (0.05, 0.04, 0.04), "tail_tip": (0.1, 0.08, 0.07), "leg_length": 0.4,
        "sections": [(-0.66, 0.0, 0.07, 0.09), (-0.6, 0.02, 0.2, 0.23), (-0.42, 0.03, 0.27, 0.29),
                     (-0.1, 0.03, 0.29, 0.31), (0.2, 0.06, 0.3, 0.33), (0.44, 0.07, 0.27, 0.32),
                     (0.6, 0.03, 0.21, 0.26), (0.68, 0.0, 0.14, 0.19)],
        "front_leg": ([(0.15, 0), (-0.45, 0.0), (-0.88, 0.03), (-0.95, 0.05)], [0.25, 0.15, 0.09, 0.085]),
        "hind_leg": ([(0.15, 0), (-0.3, 0.12), (-0.62, -0.08), (-0.95, 0.0)], [0.28, 0.16, 0.09, 0.085]),
        "foot": (0.035, 0.03, 0.045),
        "tail": ([(0, 0.0, 0.08), (0, -0.08, -0.03), (0, -0.2, -0.05)], [0.025, 0.018, 0.012]),
    },
    "wolf": {
        "coat": (0.46, 0.45, 0.45), "belly": (0.78, 0.76, 0.72), "belly_from": -0.12, "shin": (0.62, 0.6, 0.57),
        "hoof": (0.3, 0.29, 0.29), "tail_tip": (0.16, 0.15, 0.16), "leg_length": 0.55,
        "sections": [(-0.6, 0.05, 0.06, 0.07), (-0.55, 0.05, 0.12, 0.14), (-0.4, 0.05, 0.14, 0.16),
                     (-0.15, 0.05, 0.13, 0.15), (0.1, 0.02, 0.15, 0.2), (0.34, 0.0, 0.16, 0.24),
                     (0.52, 0.05, 0.13, 0.2), (0.6, 0.08, 0.08, 0.12)],
        # The wolf's neck is part of its body: up and forward into the back of the head.
        "neck": ([(0, 0.06, 0.42), (0, 0.16, 0.56), (0, 0.25, 0.64)], [0.13, 0.11, 0.09]),
        "front_leg": ([(0.1, 0), (-0.35, -0.02), (-0.72, 0.0), (-0.95, 0.03)], [0.13, 0.085, 0.055, 0.05]),
        "hind_leg": ([(0.1, 0), (-0.3, 0.13), (-0.6, -0.1), (-0.95, 0.0)], [0.16, 0.09, 0.055, 0.05]),
        "foot": (0.04, 0.03, 0.055),
        "tail": ([(0, 0.07, 0.3), (0, 0.02, 0.12), (0, -0.05, -0.1), (0, -0.12, -0.3)], [0.04, 0.075, 0.07, 0.02]),
    },
}

# Each head is a mesh (tools/scenes/meshes.py) in the head object's frame, with its colours;
# the head's collider keeps the part's size. The mesh carries the antlers, tusks, snout and
# ears too, so those parts keep only their colliders (the ones that have any).
HEAD_MESHES = {"deer": "meshes/deer_head", "boar": "meshes/boar_head", "wolf": "meshes/wolf_head"}
DRAWN_BY_HEAD = {"Antlers", "Tusks", "Snout", "Ears"}


def _mesh_of(kind, name):
    """The mesh resource drawn on part `name`, or None when it draws nothing of its own."""
    if name == "Head":
        return HEAD_MESHES[kind]
    if name in DRAWN_BY_HEAD:
        return None
    if name == "Neck":
        return f"meshes/{kind}_neck" if "neck_part" in SHAPES[kind] else None
    return {"Body": f"meshes/{kind}_body", "Tail": f"meshes/{kind}_tail"}[name]


def _mesh_asset(mesh):
    return {"type": "MeshRenderer", "fields": {"primitive": 5, "mesh": mesh, "material": {"_Color": [1, 1, 1, 1]}}}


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
        mesh = _mesh_of(kind, name)
        comps = [_mesh_asset(mesh)] if mesh else []
        if colliders and collider:
            comps.append(_collider(collider, size))
            comps += RECEIVERS[role]
        out.append({"name": name, "transform": {"position": pos}, "components": comps})
    legs = k["legs"]
    for name in LEGS:
        x = legs["x"] if name[-1] == "R" else -legs["x"]
        front = name[-2] == "F"
        z = legs["z"] if front else -legs["z"]
        # The leg's pivot is the hip: it swings from there.
        out.append({"name": name, "transform": {"position": [x, legs["y"], z]},
                    "components": [_mesh_asset(f"meshes/{kind}_{'front' if front else 'hind'}_leg")]})
    return out


# --- clips ---------------------------------------------------------------------------------------
# A gait is a cycle length and, per leg, when its foot comes down (a fraction of the cycle) and
# for how much of the cycle it stays down. While down, a foot moves back under the hip exactly
# as fast as the animal moves forward, so it stays where it landed; then it swings forward
# again, eased, while the other feet carry the animal. Rigid legs that turn at the hip: the
# foot's place along the body is length × sin(angle).
GAITS = {
    # Diagonal pairs together: a trot for the run, each foot down 40 % of the cycle.
    "Run": {"duty": 0.4, "phases": {"Leg FL": 0.0, "Leg BR": 0.0, "Leg FR": 0.5, "Leg BL": 0.5}},
    # One foot after another, hind then fore on each side: three feet down most of the time.
    "Walk": {"duty": 0.65, "phases": {"Leg BL": 0.0, "Leg FL": 0.25, "Leg BR": 0.5, "Leg FR": 0.75}},
}
# How far a foot travels back under the body in one step (as a fraction of the leg), and the
# walking pace as a fraction of the running speed.
STEP_REACH = {"Run": 0.9, "Walk": 0.5}
WALK_PACE = 0.3
KEYS_PER_CYCLE = 24


def foot_offset(gait, phase):
    """Where the foot is along the body, -0.5 (behind the hip) to 0.5 (ahead), at a phase of
    its own step (0 = it comes down)."""
    duty = GAITS[gait]["duty"]
    if phase < duty:
        return 0.5 - phase / duty
    u = (phase - duty) / (1 - duty)
    return -0.5 + (1 - math.cos(math.pi * u)) / 2


def gait_clip(kind, gait):
    """The cycle of `gait` for `kind` at its ground speed: its length is the stride over the
    speed, the stride being how far the body moves while a foot is down, over the duty."""
    length = SHAPES[kind]["leg_length"]
    speed = KINDS[kind]["speed"] * (1 if gait == "Run" else WALK_PACE)
    reach = STEP_REACH[gait] * length
    duty = GAITS[gait]["duty"]
    cycle = round(reach / duty / speed, 4)
    # The reach the rounded cycle carries at this speed, so the feet keep pace exactly.
    reach = speed * duty * cycle
    tracks = []
    for leg, start in GAITS[gait]["phases"].items():
        keys = []
        for i in range(KEYS_PER_CYCLE + 1):
            t = cycle * i / KEYS_PER_CYCLE
            along = foot_offset(gait, (i / KEYS_PER_CYCLE - start) % 1.0) * reach
            # A turn about x by a positive angle takes the foot back (-z).
            angle = -math.degrees(math.asin(max(-1.0, min(1.0, along / length))))
            keys.append({"time": round(t, 4), "value": [round(angle, 3), 0, 0]})
        tracks.append({"path": leg, "property": "rotation", "keys": keys})
    nod = 5 if gait == "Run" else 3
    tracks.append({"path": "Head", "property": "rotation", "keys": [
        {"time": round(cycle * f, 4), "value": [v, 0, 0]} for f, v in ((0, nod), (0.25, -nod), (0.5, nod),
                                                                       (0.75, -nod), (1, nod))]})
    return {"name": gait, "length": cycle, "wrap_mode": "loop", "ground_speed": speed, "tracks": tracks}


def idle_clip():
    """Standing: the head looks round and dips, the tail flicks, a hind foot shifts."""
    return {"name": "Idle", "length": 4.0, "wrap_mode": "loop", "tracks": [
        {"path": "Head", "property": "rotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 1.2, "value": [35, 0, 0]}, {"time": 2.0, "value": [35, 0, 0]},
            {"time": 2.6, "value": [5, 25, 0]}, {"time": 3.3, "value": [0, -15, 0]}, {"time": 4.0, "value": [0, 0, 0]}]},
        _swing("Tail", 12, 1.0, axis=1),
        {"path": "Leg BR", "property": "rotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 2.8, "value": [0, 0, 0]}, {"time": 3.1, "value": [-6, 0, 0]},
            {"time": 3.5, "value": [0, 0, 0]}, {"time": 4.0, "value": [0, 0, 0]}]}]}


def _swing(path, degrees, length, axis=0):
    def v(d):
        e = [0, 0, 0]
        e[axis] = d
        return e
    return {"path": path, "property": "rotation",
            "keys": [{"time": 0, "value": v(degrees)}, {"time": length / 2, "value": v(-degrees)},
                     {"time": length, "value": v(degrees)}]}


def death_clip(kind, prefix):
    """The fall onto the left flank: the model rolls about the line of its feet, lifted by its
    half width as it goes so the flank ends on the ground, the head drops and the legs fold."""
    p = prefix + "/" if prefix else ""
    half_width = next(size[0] for name, _, _, size, *_ in KINDS[kind]["parts"] if name == "Body") / 2
    roll = [(0, 0, 0), (0.2, 12, 0.1), (0.45, 60, 0.6), (0.6, 92, 1.0), (0.75, 86, 1.0), (1.0, 90, 1.0)]
    return {"name": "death", "length": 1.0, "wrap_mode": "clamp_forever", "tracks": [
        {"path": prefix, "property": "rotation", "keys": [{"time": t, "value": [0, 0, a]} for t, a, _ in roll]},
        {"path": prefix, "property": "position",
         "keys": [{"time": t, "value": [0, round(half_width * f, 3), 0]} for t, _, f in roll]},
        {"path": p + "Head", "property": "rotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 0.7, "value": [25, 0, 0]}, {"time": 1.0, "value": [35, 0, 0]}]},
    ] + [{"path": p + leg, "property": "rotation", "keys": [
        {"time": 0, "value": [0, 0, 0]}, {"time": 0.8, "value": [-25 if "F" in leg else 20, 0, 0]}]} for leg in LEGS]}


def clips(kind):
    """The clips of one kind, by file name: they fit its legs and its speeds."""
    return {f"{kind}_run": gait_clip(kind, "Run"), f"{kind}_walk": gait_clip(kind, "Walk"), f"{kind}_idle": idle_clip(),
            f"{kind}_death": death_clip(kind, ""), f"{kind}_dead_death": death_clip(kind, "Model")}


def animal_template(kind):
    k = KINDS[kind]
    title = kind.capitalize()
    return {"template": {
        "name": title, "tag": "Enemy", "layer": 2,
        "components": [
            {"type": "CharacterController", "fields": dict(k["controller"], step_offset=0.4, slope_limit=50)},
            {"type": "AnimalKind", "fields": {"kind": kind}},
            {"type": "Enemy", "fields": {"Myself": "Model", "targetTransform": "TargetPoint", "Speed": k["speed"]}},
        ],
        "children": [
            # A hit it lives through staggers the model over whatever clip plays.
            {"name": "Model", "components": [{"type": "Animation", "fields": {
                "clips": [f"animals/clips/{kind}_run", f"animals/clips/{kind}_walk", f"animals/clips/{kind}_idle",
                          f"animals/clips/{kind}_death"],
                "play_automatically": False}}, {"type": "Stagger"}],
             "children": _parts(kind, True)},
            {"name": "TargetPoint", "transform": {"position": [0, 0, 20]}},
            feet(k["stride"]),
        ] + ([voice(k["calls"])] if "calls" in k else [])}}


def voice(calls):
    """The animal's call, heard from where it is each time it comes into the level, half as loud
    as a deer's bleat: a grunt and a howl carry more of their clip at full level (the deer's
    calls are added with the gameplay scene's decorations)."""
    return {"name": "Voice", "components": [
        {"type": "AudioSource", "fields": dict(voices.CALL_SOURCE, volume=0.5)},
        {"type": "RandomVoice", "fields": {"randomSound": "Voice#AudioSource", "audioSources": calls}}]}


def feet(stride):
    """The steps an animal makes while it moves, heard from where it is: a near sound, well under
    the calls, that falls to a whisper by 50 m (peaks under -30 dBFS) and is gone at 60 m."""
    return {"name": "Feet", "components": [
        {"type": "AudioSource", "fields": {"play_on_awake": False, "spatial_blend": 1, "volume": 0.25,
                                           "min_distance": 5, "max_distance": 60, "rolloff": 1}},
        {"type": "Footsteps", "fields": {"clips": ["sounds/footstep"], "Stride": stride}}]}


def dead_template(kind):
    return {"template": {
        "name": kind.capitalize() + " Dead", "active": False,
        # Put down where the animal fell, it takes the slope there before it falls on it.
        "components": [{"type": "LieOnTerrain"}, {"type": "Animation", "fields": {"clips": [f"animals/clips/{kind}_dead_death"],
                                                       "play_automatically": False}}],
        "children": [{"name": "Model", "children": _parts(kind, False)}]}}


def newcomer_template(kind):
    """An animal that comes into a herd in play, as a variant of its kind: the damage code's
    components as a scene animal has them, its dead body inside it (it leaves the animal when it
    falls), and for a deer the calls the scene's deer are given."""
    from .decorations import CALLS
    title = kind.capitalize()
    dead = f"{title} Dead"
    components = root_components(kind, dead)
    if kind == "deer":
        components += [{"type": "AudioSource", "fields": voices.CALL_SOURCE},
                       {"type": "RandomVoice", "fields": {"randomSound": ".#AudioSource", "audioSources": CALLS}}]
    return {"template": {"template": f"animals/{kind}", "name": title, "components": components,
                         "children": [dead_body(kind, dead)]}}


def write_resources():
    folder = RESOURCES / "animals"
    (folder / "clips").mkdir(parents=True, exist_ok=True)
    for old in (folder / "clips").glob("*.anim"):
        old.unlink()
    for kind in KINDS:
        for name, clip in clips(kind).items():
            (folder / "clips" / f"{name}.anim").write_text(json.dumps(clip, indent=1) + "\n")
        (folder / f"{kind}.json").write_text(json.dumps(animal_template(kind), indent=1) + "\n")
        (folder / f"{kind}_dead.json").write_text(json.dumps(dead_template(kind), indent=1) + "\n")
        (folder / f"{kind}_newcomer.json").write_text(json.dumps(newcomer_template(kind), indent=1) + "\n")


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


# Points along an animal's run looked at from the start, and the share of them that must show.
PATH_SAMPLES = 11
SHOWN_SHARE = 0.8
# How far the line of sight must pass over the ground: a crest between the samples, or the
# ground's own triangles, cannot then hide what the check saw.
SIGHT_CLEARANCE = 0.25


def body_shows(eye, kind, x, z):
    """Whether the middle of the body of a `kind` standing at (x, z) shows from `eye`."""
    mid = KINDS[kind]["controller"]["center"][1]
    return terrain.visible(eye, (x, terrain.height_at(x, z) + mid, z), step=2.5, clearance=SIGHT_CLEARANCE)


def shown_share(eye, kind, start, end):
    """The share of the run from `start` to `end` (x, z) along which the body shows from `eye`."""
    seen = 0
    for i in range(PATH_SAMPLES):
        t = i / (PATH_SAMPLES - 1)
        seen += body_shows(eye, kind, start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)
    return seen / PATH_SAMPLES


def level_animals(n, count, spawn, facing, level_path):
    """The animals of level n (for its "Enemies") and their dead bodies (for "DeadBodies").

    They stand from about 40 units away in the first level out to 700 in the last, spread
    across the view from the starting point; every third one grazes (state 1), the others run
    between their spot and a target point 15 to 35 units away. Each shows its body from the
    starting point where it stands and along most of its run: a spot behind a crest is
    passed over for another."""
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
    for i, (wanted, fixed_angle) in enumerate(picks):
        kind = KIND_ORDER[(n + i) % len(KIND_ORDER)]
        long_shot = fixed_angle is not None
        grazes = i % 3 == 2 or long_shot
        for attempt in range(400):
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
            if (long_shot and distance <= 1000) or not terrain.contains(tx, tz, 30):
                continue
            if not body_shows(eye, kind, x, z):
                continue
            # A grazer stays where it stands; a runner must show along most of its run.
            if grazes or shown_share(eye, kind, (x, z), (tx, tz)) >= SHOWN_SHARE:
                break
        else:
            raise RuntimeError(f"level {n}: no place for animal {i + 1} where it shows from the start")
        state = 1 if grazes else 0
        name = f"{kind.capitalize()} {i + 1}"
        dead_path = f"{level_path}/DeadBodies/{name} Dead"
        enemies.append(animal(kind, name, x, z, yaw, run_to, state, dead_path))
        bodies.append(dead_body(kind, f"{name} Dead"))
    return enemies, bodies
