"""The gameplay scene: the player, the fifteen levels, the countdown and the screens around a level."""

import math

from .common import *  # noqa: F401,F403
from .hunt import action_camera, environment, hunt_controls, player_rig, score_counter, score_label


# Level n: (time limit in seconds, animals).
LEVELS = [(60 + round((n - 1) * 120 / 14 / 5) * 5, 2 + (n - 1) // 2) for n in range(1, 16)]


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
                                                                           "center": [0, 0.8, 0]}},
                                    {"type": "Hit_Body"},
                                    {"type": "DamageManager", "fields": {
                                        "deadbody": [f"Levels/Level {n}/Enemies/Deer {i + 1}/Head"] * 3,
                                        "deadbodyreplace": f"Levels/Level {n}/Enemies/Deer {i + 1}/Dead Body"}}],
                     "children": [
                         {"name": "Head", "transform": {"position": [0, 1.75, 0.45]},
                          "components": [{"type": "SphereCollider", "fields": {"radius": 0.25}}, {"type": "Hit_Head"}]},
                         {"name": "Dead Body", "active": False},
                     ]})
    return {"name": f"Level {n}", "active": False,
            "components": [{"type": "Level", "fields": {"LevelTime": seconds}}],
            "children": [
                {"name": "PlayerSpawningPoint", "transform": {"position": spawn, "euler": [0, angle, 0]}},
                {"name": "Enemies", "children": deer},
                environment(n),
            ]}


def gameplay_scene():
    overlay = screen("GamePlay", "GamePlayUI", "GAME_PLAY", [
        # Child 0 and 1 are a contract with the overlay's code: bullet effect, scope overlay.
        {"name": "BulletEffect", "active": False, "rect": rect(anchors=FULL),
         "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0.4], "raycast_target": False}}]},
        {"name": "ScopeOverlay", "active": False, "rect": rect(anchors=FULL),
         "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0], "raycast_target": False}}],
         "children": [
             {"name": "ReticleH", "rect": rect((0, 0), (420, 2)),
              "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.9], "raycast_target": False}}]},
             {"name": "ReticleV", "rect": rect((0, 0), (2, 420)),
              "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.9], "raycast_target": False}}]},
         ]},
        {"name": "EnemiesCountFrame", "rect": rect((-520, 300), (200, 60)),
         "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}],
         "children": [text("Count", "0 / 0", size=(200, 60))]},
    ] + hunt_controls() + [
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
        # Each value beside its caption.
        text("TimeCaption", "Time", (-110, 160), (200, 60)),
        text("CompletionTime", "00:00", (90, 160), (200, 60)),
        text("ScoreCaption", "Score", (-110, 100), (200, 60)),
        text("Score", "0", (90, 100), (200, 60)),
        text("CoinsCaption", "Coins earned", (-110, 40), (200, 60)),
        text("Coins", "0", (90, 40), (200, 60)),
        button("Continue", "Continue", "Canvas/LevelComplete", "OnContinueButton", (0, -80)),
        button("Restart", "Restart", "Canvas/LevelComplete", "OnRestartButton", (0, -180)),
        button("Menu", "Menu", "Canvas/LevelComplete", "OnMenuButton", (0, -280)),
    ], freeze=True, slide=True, fields={"completionTime": "Canvas/LevelComplete/CompletionTime#Text",
                                        "scoreUI": "Canvas/LevelComplete/Score#Text",
                                        "coinsUI": "Canvas/LevelComplete/Coins#Text"})
    pages = [overlay, pause, game_over, complete, loading_screen("gameplay")]
    paths = ["Canvas/" + p["name"] + "#" + p["components"][0]["type"] for p in pages]
    return {"format": 1, "scene": "gameplay", "objects": [
        # The camera rides on the player, so it looks out from each level's starting point.
        player_rig(),
        action_camera(),
        score_counter(),
        {"name": "Levels", "children": [level(n, s, a) for n, (s, a) in enumerate(LEVELS, start=1)]},
        {"name": "GameController", "components": [{"type": "GameController", "fields": {
            "levels": [f"Levels/Level {n}#Level" for n in range(1, len(LEVELS) + 1)]}}]},
        ui_manager(paths),
        canvas([
            {"name": "TimerLabel", "rect": rect((0, 320), (200, 60)),
             "components": [{"type": "Text", "fields": {"text": "00:00", "font_size": 36, "alignment": 4,
                                                        "color": [1, 1, 1, 1]}},
                            {"type": "Timer"}]},
            score_label(),
        ] + pages),
    ]}
