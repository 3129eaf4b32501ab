"""Touches of the UI effects and scene behaviours on the gameplay scene, added to what its own
generator builds: a typed briefing on the overlay, a blinking fire hint, a typed verdict on the
game-over screen, the camera shake on every shot and the deer's calls. Each finds its place by
name and leaves the scene alone when the place is not there."""

from . import voices
from .common import PANEL_PICTURE, label, rect, rounded, text

CALLS = [f"sounds/deer_call_{i}" for i in (1, 2, 3)]


def find(children, name):
    for c in children:
        if c.get("name") == name:
            return c
    return None


BRIEFING = "Canvas/GamePlay/Briefing"


def briefing():
    """Typed when the overlay first shows, in the lower left corner away from the readouts, the
    banner and the crosshair; it steps aside by itself once read, on the first shot, or on OK."""
    words = text("Words", "Find the herd and bring every animal down before the time runs out.", (0, 18),
                 (290, 76), font=18)
    words["components"][0]["fields"].update({"raycast_target": False, "alignment": 0})
    ok = {"name": "OK", "active": False, "rect": rect((95, -40), (100, 34)),
          "components": [{"type": "Image", "fields": rounded([0.18, 0.32, 0.16, 0.9])},
                         {"type": "Button", "fields": {"on_click": [{"target": BRIEFING, "handler": "Dismiss"}]}}],
          "children": [text("Label", "OK", size=(100, 34), font=20)]}
    return {"name": "Briefing",
            "rect": {"anchored_position": [20, 20], "size": [310, 124], "anchor_min": [0, 0],
                     "anchor_max": [0, 0], "pivot": [0, 0]},
            # Touches pass through the panel and its words to the look pad beneath.
            "components": [{"type": "Image", "fields": rounded([0.05, 0.07, 0.05, 0.6], PANEL_PICTURE,
                                                               raycast_target=False)},
                           # A typewriter of its own: a pause hides the overlay, and showing it
                           # again carries on where it was instead of typing the words afresh.
                           {"type": "Briefing", "fields": {
                               "label": BRIEFING + "/Words#Text", "okButton": BRIEFING + "/OK",
                               "freeRideStory": "Free ride: roam the meadow and hunt as you please. No clock, no end.",
                               "letterPause": 0.03, "readSeconds": 6}},
                           # Read with the pointer free: the desktop holds it for looking once
                           # the briefing has stepped aside.
                           {"type": "PointerFreeMarker"}],
            "children": [words, ok]}


def fire_hint():
    """Blinks beside the fire button for the first eight seconds, then removes itself."""
    # Beside the fire button, on the side away from the screen's edge.
    # It names the mouse and key: a touchscreen's player sees the FIRE button it points at.
    return {"name": "FireHint", "rect": rect((-360, 100), (210, 44), ((1, 0), (1, 0))),
            "components": [
                {"type": "Image", "fields": rounded([1, 0.85, 0.4, 0.2], PANEL_PICTURE, raycast_target=False)},
                {"type": "ColorTweenUI", "fields": {"fromValue": [1, 0.85, 0.4, 0.15], "toValue": [1, 0.85, 0.4, 0.7],
                                                    "tweeningTime": 0.6, "loopType": 2, "easeType": 14}},
                # A tween that only keeps time: when it ends it tells the hint to go.
                {"type": "BasicTweenUI", "fields": {"tweenType": 2, "fromValue": [1, 1, 1], "toValue": [1, 1, 1],
                                                    "tweeningTime": 8, "isLocal": True,
                                                    "callBackMessageName": "ItsDestroyTime",
                                                    "callBackTargetObject": "Canvas/GamePlay/FireHint"}},
                {"type": "DestroyMe"},
                # Like the controls it points at, it gives way to the bullet camera.
                {"type": "CanvasGroup"}, {"type": "FadeDuringAction"}],
            "children": [text("Label", "Click or Space to shoot", size=(210, 44), font=18)]}


def verdict():
    """Typed on the game-over screen; when whole, the title gives way to a tip."""
    line = label("Verdict", "The herd slipped away this time.", (0.19, 0.54, 0.81, 0.62), font=24)
    line["components"][0]["fields"].pop("raycast_target")
    line["components"] += [
        {"type": "AudioSource", "fields": {"clip": "sounds/click", "play_on_awake": False, "volume": 0.25}},
        {"type": "writeTextOnLevelCOmplete", "fields": {"TypingSound": "Canvas/GameOver/Verdict#AudioSource",
                                                        "Ins": "Canvas/GameOver/Title",
                                                        "MainScreen": "Canvas/GameOver/Tip"}},
    ]
    # In the place of the line it follows, on the page's panel.
    tip = label("Tip", "Tip: zoom in and wait for the animal to stand still.", (0.2, 0.62, 0.8, 0.74), font=22,
                active=False)
    tip["components"][0]["fields"].pop("raycast_target")
    return [line, tip]


def decorate_gameplay(scene):
    objects = scene["objects"]
    canvas = find(objects, "Canvas")
    pages = canvas["children"] if canvas else []
    overlay = find(pages, "GamePlay")
    if overlay:
        overlay["children"] += [briefing(), fire_hint()]
        fire = find(overlay["children"], "FireButton")
        if fire:
            for c in fire["components"]:
                if c["type"] == "Button":
                    c.setdefault("fields", {}).setdefault("on_click", []).append(
                        {"target": "Player/Main Camera", "handler": "ShakeCamera"})
    game_over = find(pages, "GameOver")
    if game_over:
        game_over["children"] += verdict()
    player = find(objects, "Player")
    camera = find(player.get("children", []), "Main Camera") if player else None
    if camera:
        camera.setdefault("components", []).append({"type": "MainCamera"})
    levels = find(objects, "Levels")
    places = (levels["children"] if levels else []) + [o for o in [find(objects, "FreeRide")] if o]
    for level in places:
        herd = find(level.get("children", []), "Enemies")
        for animal in herd["children"] if herd else []:
            if animal.get("template") != "animals/deer":
                continue
            root = "" if level.get("name") == "FreeRide" else "Levels/"
            path = f"{root}{level['name']}/Enemies/{animal['name']}"
            animal.setdefault("components", []).extend([
                {"type": "AudioSource", "fields": voices.CALL_SOURCE},
                {"type": "RandomVoice", "fields": {"randomSound": f"{path}#AudioSource", "audioSources": CALLS}}])
    return scene
