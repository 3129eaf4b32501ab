"""The bonus field: deer keep dropping in from a spawner, every tap sends a coin to the counter,
and a follow camera keeps the walking hunter in view, pulling in behind the rock."""

from . import voices
from .common import *  # noqa: F401,F403

CALLS = [f"sounds/deer_call_{i}" for i in (1, 2, 3)]


def mesh(primitive, size, color, at=(0, 0, 0), name="Body"):
    return {"name": name, "transform": {"position": list(at)},
            "components": [{"type": "MeshRenderer", "fields": {"primitive": primitive, "size": list(size),
                                                                "material": {"_Color": list(color)}}}]}


def deer_template():
    # Small at scale 1: the spawner gives each copy a size from 5 to 19.
    return {"template": {
        "name": "BonusDeer", "tag": "Enemy",
        "components": [
            {"type": "CapsuleCollider", "fields": {"radius": 0.04, "height": 0.14, "center": [0, 0.07, 0]}},
            {"type": "Rigidbody", "fields": {"mass": 40}},
            {"type": "AudioSource", "fields": voices.CALL_SOURCE},
            {"type": "RandomVoice", "fields": {"randomSound": ".#AudioSource", "audioSources": CALLS}},
        ],
        "children": [
            mesh(0, (0.05, 0.05, 0.11), (0.55, 0.36, 0.2, 1), (0, 0.08, 0)),
            mesh(0, (0.03, 0.035, 0.04), (0.5, 0.32, 0.18, 1), (0, 0.12, 0.06), "Head"),
        ],
    }}


def coin_template():
    return {"template": {"name": "Coin", "rect": rect(size=(40, 40)),
                         "components": [{"type": "Image", "fields": {"sprite": "effects/coin",
                                                                     "raycast_target": False}}]}}


def resources():
    return {"bonus/deer": deer_template(), "coin": coin_template()}


def marker(n, at):
    """A signpost over the feeding ground that keeps turning to face the hunter."""
    return {"name": f"Marker {n}", "transform": {"position": list(at)},
            "components": [{"type": "MeshRenderer", "fields": {"primitive": 0, "size": [1.6, 0.8, 0.05],
                                                                "material": {"_Color": [0.95, 0.8, 0.3, 1]}}},
                           {"type": "BillBoard", "fields": {"target": "Player"}}]}


def count_label():
    label = text("Count", "{5}", (110, 0), (150, 60), font=30)
    label["components"][0]["fields"]["alignment"] = 3  # from the coin rightwards
    return label


def bonus_scene():
    back = at_corner(button("Back", "Back", "Canvas/Back", "OnSceneButton", (0, 0), (180, 60)), (0, 1), (20, -20),
                     (180, 60))
    back["components"] += [{"type": "SceneButton", "fields": {"sceneName": "menu"}}, {"type": BACK}]
    return {"format": 1, "scene": "bonus", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 3, -6.5]},
         "components": [{"type": "Camera"},
                        {"type": "FollowCamera", "fields": {"target": "Player", "distance": 6.5, "height": 2}},
                        {"type": "VeiwTester"}]},
        game_state(),
        {"name": "Terrain", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [240, 1, 240]}},
                        {"type": "MeshRenderer", "fields": {"size": [240, 1, 240],
                                                            "material": {"_Color": [0.3, 0.45, 0.22, 1]}}}]},
        # The hunter walks to and fro just beyond the rock, which hides him from the camera on the way.
        {"name": "Player", "tag": "Player", "transform": {"position": [-9, 0, 0]},
         "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}},
                        {"type": "MeshRenderer", "fields": {"primitive": 2, "size": [0.7, 1.8, 0.7],
                                                            "offset": [0, 0.9, 0],
                                                            "material": {"_Color": [0.25, 0.3, 0.5, 1]}}},
                        {"type": "BasicTween", "fields": {"fromValue": [-9, 0, 0], "toValue": [9, 0, 0],
                                                          "tweeningTime": 12, "loopType": 2, "easeType": 14}}]},
        # Tall enough to hide him from any distance the camera keeps.
        {"name": "Rock", "transform": {"position": [0, 2, -1.2]},
         "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 0.6]}},
                        {"type": "MeshRenderer", "fields": {"size": [4, 4, 0.6],
                                                            "material": {"_Color": [0.45, 0.45, 0.48, 1]}}}]},
        {"name": "Spawner", "transform": {"position": [0, 0, 25]},
         "components": [{"type": "Spawner1", "fields": {"ObjectSpawn": "bonus/deer", "TimeSpawn": 2.5,
                                                        "ObjectCount": 6, "Radiun": 12}}]},
        marker(1, (-10, 3, 22)), marker(2, (10, 3, 22)), marker(3, (0, 4, 36)),
        canvas([
            # Taps anywhere send coins; the area itself takes no touches.
            {"name": "Coins", "rect": rect(anchors=FULL),
             "components": [{"type": "GenerateCoin", "fields": {"Target": "Canvas/Counter",
                                                                "Score": "Canvas/Counter/Count#Text"}}]},
            # The coin in the top right corner, its count beside it with room to grow to the edge.
            at_corner({"name": "Counter",
                       "components": [{"type": "Image", "fields": {"sprite": "effects/coin", "raycast_target": False}}],
                       "children": [count_label()]}, (1, 1), (-200, -20), (60, 60)),
            at_corner(text("Hint", "Tap anywhere: every tap sends a coin to the counter", size=(760, 50), font=22),
                      (0.5, 0), (0, 20), (760, 50)),
            back,
        ]),
    ]}
