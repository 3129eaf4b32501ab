#!/usr/bin/env python3
"""Writes the game's three scenes (content/scenes/*.json) from the layout below.

The levels are many and alike, so they are generated rather than edited by hand; the files
stay plain JSON a designer can read and tweak afterwards. Run from anywhere:
    python3 tools/make_scenes.py
"""

import json
import math
import pathlib

CONTENT = pathlib.Path(__file__).resolve().parent.parent / "content"

# Level n: (time limit in seconds, animals).
LEVELS = [(60 + round((n - 1) * 120 / 14 / 5) * 5, 2 + (n - 1) // 2) for n in range(1, 16)]

SCREEN = {"MAIN_MENU": 0, "SELECTION_MENU": 1, "GAME_PLAY": 2, "PAUSE": 3, "GAME_OVER": 4,
          "LEVEL_COMPLETE": 5, "LEVEL_SELECTION": 6, "SETTINGS": 7, "LOADING": 8, "MODE_SELECTION": 9}


def rect(pos=(0, 0), size=(0, 0), anchors=((0.5, 0.5), (0.5, 0.5)), pivot=(0.5, 0.5)):
    return {"anchored_position": list(pos), "size": list(size), "anchor_min": list(anchors[0]),
            "anchor_max": list(anchors[1]), "pivot": list(pivot)}


FULL = ((0, 0), (1, 1))


def text(name, words, pos=(0, 0), size=(400, 60), font=28, active=True):
    return {"name": name, "active": active, "rect": rect(pos, size),
            "components": [{"type": "Text", "fields": {"text": words, "font_size": font, "alignment": 4,
                                                        "color": [1, 1, 1, 1]}}]}


def button(name, label, target, handler, pos, size=(260, 70), arg=None):
    binding = {"target": target, "handler": handler}
    if arg is not None:
        binding["arg"] = arg
    return {"name": name, "rect": rect(pos, size),
            "components": [{"type": "Image", "fields": {"color": [0.18, 0.32, 0.16, 0.9]}},
                           {"type": "Button", "fields": {"on_click": [binding]}}],
            "children": [text("Label", label, size=size, font=26)]}


def screen(name, kind, screen_name, children, active=False, freeze=False, fields=None, slide=False):
    component = {"type": kind, "fields": {"Name": SCREEN[screen_name], "isTimeScaleSetZero": freeze}}
    component["fields"].update(fields or {})
    components = [component]
    if slide:
        components.append({"type": "t_BasicAlgo", "fields": {"tweenType": 0, "toValue": [0, 0, 0],
                                                             "fromValue": [-2500, 0, 0], "hideValue": [2500, 0, 0],
                                                             "easeType": 27, "time": 0.5}})
    return {"name": name, "active": active, "rect": rect(anchors=FULL), "components": components,
            "children": children}


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1.7, 0]}}


def game_state():
    # The click sound lives beside the state object, which survives scene loads with it.
    return {"name": "GameManager",
            "components": [{"type": "AudioSource", "fields": {"clip": "sounds/click", "play_on_awake": False}},
                           {"type": "GameManager", "fields": {"buttonSound": "GameManager#AudioSource"}}]}


def canvas(children):
    return {"name": "Canvas", "rect": rect(anchors=FULL), "components": [{"type": "Canvas"}], "children": children}


def ui_manager(paths):
    return {"name": "UI", "components": [{"type": "UIManager", "fields": {"UI_LIST": paths}}]}


def loading_screen(scene_name):
    return screen("Loading", "LoadingScreen", "LOADING", [
        {"name": "Bar", "rect": rect((0, -120), (800, 30)),
         "components": [{"type": "Image", "fields": {"type": 3, "fill_amount": 0.1, "color": [0.9, 0.7, 0.2, 1]}}]},
        text("Percent", "10 %", (0, -60)),
        text("Title", "Loading...", (0, 60), font=40),
    ], fields={"sceneName": scene_name, "loadingBar": "Canvas/Loading/Bar#Image",
               "loadingPercentageText": "Canvas/Loading/Percent#Text"})


def start_scene():
    return {"format": 1, "scene": "start", "objects": [
        camera(),
        game_state(),
        {"name": "InitPreferences", "components": [{"type": "InitPreferences"}]},
        canvas([
            {"name": "Splash", "rect": rect(anchors=FULL),
             "components": [{"type": "Splash", "fields": {"loadingBar": "Canvas/Splash/Bar#Image",
                                                          "loadingPercentageText": "Canvas/Splash/Percent#Text"}}],
             "children": [
                 text("Title", "BRANNOCH", (0, 120), (800, 120), font=72),
                 {"name": "Bar", "rect": rect((0, -120), (800, 30)),
                  "components": [{"type": "Image", "fields": {"type": 3, "fill_amount": 0,
                                                              "color": [0.9, 0.7, 0.2, 1]}}]},
                 text("Percent", "0 %", (0, -60)),
             ]},
        ]),
    ]}


def menu_scene():
    # The pages beyond these plain screens get their own components as they are built.
    pages = [
        screen("MainMenu", "UIScreen", "MAIN_MENU", [text("Title", "BRANNOCH", (0, 200), (800, 120), font=72)],
               active=True),
        screen("LevelSelection", "UIScreen", "LEVEL_SELECTION", [text("Title", "Choose a level", (0, 300))]),
        screen("GunShop", "UIScreen", "SELECTION_MENU", [text("Title", "Gun shop", (0, 300))]),
        screen("ModeSelection", "UIScreen", "MODE_SELECTION", [text("Title", "Choose a mode", (0, 300))]),
        loading_screen("gameplay"),
    ]
    paths = ["Canvas/" + p["name"] + "#" + p["components"][0]["type"] for p in pages]
    return {"format": 1, "scene": "menu", "objects": [
        camera(),
        # A copy for starting the menu scene on its own; with the start-up scene first it
        # meets the surviving state object and removes itself.
        game_state(),
        ui_manager(paths),
        canvas(pages),
    ]}


def level(n, seconds, animals):
    angle = n * 24
    spawn = [round(30 * ((n % 5) - 2), 1), 0, round(25 * ((n // 5) - 1), 1)]
    # The herd grazes ahead of the starting point, spread across the view.
    yaw = math.radians(angle)
    forward, right = (math.sin(yaw), math.cos(yaw)), (math.cos(yaw), -math.sin(yaw))
    deer = []
    for i in range(animals):
        ahead, side = 40 + 6 * (i % 3), 8 * (i - (animals - 1) / 2)
        x = spawn[0] + forward[0] * ahead + right[0] * side
        z = spawn[2] + forward[1] * ahead + right[1] * side
        deer.append({"name": f"Deer {i + 1}", "tag": "Enemy",
                     "transform": {"position": [round(x, 2), 0, round(z, 2)],
                                   "euler": [0, (angle + 45 * i) % 360, 0]},
                     "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 1.6,
                                                                           "center": [0, 0.8, 0]}}]})
    return {"name": f"Level {n}", "active": False,
            "components": [{"type": "Level", "fields": {"LevelTime": seconds}}],
            "children": [
                {"name": "PlayerSpawningPoint", "transform": {"position": spawn, "euler": [0, angle, 0]}},
                {"name": "Enemies", "children": deer},
            ]}


def gameplay_scene():
    overlay = screen("GamePlay", "GamePlayUI", "GAME_PLAY", [
        # Child 0 and 1 are a contract with the overlay's code: bullet effect, scope overlay.
        {"name": "BulletEffect", "active": False, "rect": rect(anchors=FULL),
         "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0.4]}}]},
        {"name": "ScopeOverlay", "active": False, "rect": rect(anchors=FULL),
         "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.85]}}]},
        {"name": "ZoomingSlider", "rect": rect((560, 0), (40, 400)),
         "components": [{"type": "Slider", "fields": {"min_value": 0, "max_value": 3, "whole_numbers": True,
                                                       "direction": 2, "value": 3}}]},
        {"name": "EnemiesCountFrame", "rect": rect((-520, 300), (200, 60)),
         "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}],
         "children": [text("Count", "0 / 0", size=(200, 60))]},
        button("PauseButton", "II", "Canvas/GamePlay", "OnPauseButton", (580, 300), (80, 80)),
        button("MiniMap", "Map", "Canvas/GamePlay", "DisableMiniMap", (580, 200), (80, 80)),
    ])
    pause = screen("Pause", "GamePause", "PAUSE", [
        text("Title", "Paused", (0, 200), font=48),
        button("Resume", "Resume", "Canvas/Pause", "OnResumeButton", (0, 60)),
        button("Restart", "Restart", "Canvas/Pause", "OnRestartButton", (0, -40)),
        button("Menu", "Menu", "Canvas/Pause", "OnMenuButton", (0, -140)),
    ], freeze=True)
    game_over = screen("GameOver", "GameOver", "GAME_OVER", [
        text("Title", "Time is up", (0, 240), font=48),
        {"name": "Ins", "active": False, "rect": rect(anchors=FULL), "children": [
            text("Dialogue", "", (0, 100), (900, 80)),
            button("WatchVideo", "Watch video", "Canvas/GameOver", "OnRewardedVideoAdCompletedGameOver", (0, -20)),
            button("No", "No thanks", "Canvas/GameOver", "OnNextButton", (0, -120)),
        ]},
        {"name": "FailMainScreen", "active": False, "rect": rect(anchors=FULL), "children": [
            button("Restart", "Restart", "Canvas/GameOver", "OnRestartButton", (0, -20)),
            button("Menu", "Menu", "Canvas/GameOver", "OnMenuButton", (0, -120)),
        ]},
    ], slide=True, fields={"dialogueText": "Canvas/GameOver/Ins/Dialogue#Text",
                           "FailMainScreen": "Canvas/GameOver/FailMainScreen", "Ins": "Canvas/GameOver/Ins"})
    complete = screen("LevelComplete", "LevelComplete", "LEVEL_COMPLETE", [
        text("Title", "Level complete", (0, 260), font=48),
        text("CompletionTime", "00:00", (0, 160)),
        text("Score", "0", (0, 100)),
        text("Coins", "0", (0, 40)),
        button("Continue", "Continue", "Canvas/LevelComplete", "OnContinueButton", (0, -80)),
        button("Restart", "Restart", "Canvas/LevelComplete", "OnRestartButton", (0, -180)),
        button("Menu", "Menu", "Canvas/LevelComplete", "OnMenuButton", (0, -280)),
    ], freeze=True, slide=True, fields={"completionTime": "Canvas/LevelComplete/CompletionTime#Text",
                                        "scoreUI": "Canvas/LevelComplete/Score#Text",
                                        "coinsUI": "Canvas/LevelComplete/Coins#Text"})
    pages = [overlay, pause, game_over, complete, loading_screen("gameplay")]
    paths = ["Canvas/" + p["name"] + "#" + p["components"][0]["type"] for p in pages]
    player_camera = camera()
    return {"format": 1, "scene": "gameplay", "objects": [
        # The camera rides on the player, so it looks out from each level's starting point.
        {"name": "Player", "tag": "Player", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "Player"}], "children": [player_camera]},
        {"name": "Levels", "children": [level(n, s, a) for n, (s, a) in enumerate(LEVELS, start=1)]},
        {"name": "GameController", "components": [{"type": "GameController", "fields": {
            "levels": [f"Levels/Level {n}#Level" for n in range(1, len(LEVELS) + 1)]}}]},
        ui_manager(paths),
        canvas([
            {"name": "TimerLabel", "rect": rect((0, 320), (200, 60)),
             "components": [{"type": "Text", "fields": {"text": "00:00", "font_size": 36, "alignment": 4,
                                                        "color": [1, 1, 1, 1]}},
                            {"type": "Timer"}]},
        ] + pages),
    ]}


def main():
    scenes = {"start": start_scene(), "menu": menu_scene(), "gameplay": gameplay_scene()}
    for name, scene in scenes.items():
        path = CONTENT / "scenes" / f"{name}.json"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(scene, indent=1) + "\n")
        print("wrote", path.relative_to(CONTENT.parent))


if __name__ == "__main__":
    main()
