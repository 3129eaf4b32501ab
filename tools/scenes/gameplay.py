"""The gameplay scene: the player, the fifteen levels, the countdown and the screens around a level."""

from . import adverts
from . import animals as herds
from . import scenery, terrain
from .common import *  # noqa: F401,F403
from .hunt import action_camera, environment, hunt_controls, map_button, pinned, player_rig, score_counter, score_label


# Level n: (time limit in seconds, animals).
LEVELS = [(60 + round((n - 1) * 120 / 14 / 5) * 5, 2 + (n - 1) // 2) for n in range(1, 16)]


GROUND_TITLES = {"meadow": "Meadow", "forest": "Autumn Forest", "snow": "Snowy Hills"}


def ground(name):
    """A hunting ground: its terrain, plants and look, switched on by the levels played on it."""
    with terrain.use(name):
        return {"name": GROUND_TITLES[name], "active": False, "components": [scenery.look_component(name)],
                "children": [terrain.terrain_object(name), scenery.scenery_object(name)]}


def level(n, seconds, animals):
    angle = n * 24
    spawn = [round(30 * ((n % 5) - 2), 1), 0, round(25 * ((n // 5) - 1), 1)]
    where = terrain.GROUND_OF_LEVEL[n]
    with terrain.use(where):
        spawn[1] = round(terrain.height_at(spawn[0], spawn[2]), 2)
        enemies, dead_bodies, _ = herds.level_animals(n, animals, spawn, angle, f"Levels/Level {n}")
    return {"name": f"Level {n}", "active": False,
            # Its ground first: the animals below are made standing on it.
            "components": [{"type": "Companion", "fields": {"object": f"Grounds/{GROUND_TITLES[where]}"}},
                           {"type": "Level", "fields": {"LevelTime": seconds}}],
            "children": [
                {"name": "PlayerSpawningPoint", "transform": {"position": spawn, "euler": [0, angle, 0]}},
                {"name": "Enemies", "children": enemies},
                {"name": "DeadBodies", "children": dead_bodies},
                environment(n),
            ]}


def result_sound(clip):
    return {"type": "AudioSource", "fields": {"clip": clip, "play_on_awake": True, "volume": 0.9}}


@adverts.gameplay_adverts
def gameplay_scene():
    overlay = screen("GamePlay", "GamePlayUI", "GAME_PLAY", [
        # Child 0 and 1 are a contract with the overlay's code: bullet effect, scope overlay.
        {"name": "BulletEffect", "active": False, "rect": rect(anchors=FULL),
         "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0.4], "raycast_target": False}}]},
        {"name": "ScopeOverlay", "active": False, "rect": rect(anchors=FULL),
         "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0], "raycast_target": False}},
                        {"type": "ScopeSignMarker"}],
         "children": [
             {"name": "ReticleH", "rect": rect((0, 0), (420, 2)),
              "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.9], "raycast_target": False}}]},
             {"name": "ReticleV", "rect": rect((0, 0), (2, 420)),
              "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.9], "raycast_target": False}}]},
         ]},
        pinned({"name": "EnemiesCountFrame",
                "components": [{"type": "Image", "fields": rounded([0, 0, 0, 0.5], PANEL_PICTURE)}],
                "children": [text("Count", "0 / 0", size=(200, 60))]}, "top_left", (20, -30), (200, 60)),
    ] + hunt_controls() + [
        pinned(button("PauseButton", "II", "Canvas/GamePlay", "OnPauseButton", (0, 0), (80, 80)),
               "top_right", (-20, -20), (80, 80)),
        pinned(map_button(), "top_right", (-20, -120), (80, 80)),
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
    # Each showing of the result pages plays their sound; the screen's own component stays first.
    game_over["components"].append(result_sound("sounds/lose_sting"))
    complete["components"].append(result_sound("sounds/win_jingle"))
    pages = [overlay, pause, game_over, complete, loading_screen("gameplay")]
    paths = ["Canvas/" + p["name"] + "#" + p["components"][0]["type"] for p in pages]
    return {"format": 1, "scene": "gameplay", "objects": [
        {"name": "Grounds", "children": [ground(name) for name in GROUND_TITLES]},
        looping_sound("Ambience", "sounds/ambience", 0.35),
        # The camera rides on the player, so it looks out from each level's starting point.
        player_rig(),
        action_camera(),
        score_counter(),
        {"name": "Levels", "children": [level(n, s, a) for n, (s, a) in enumerate(LEVELS, start=1)]},
        {"name": "GameController", "components": [{"type": "GameController", "fields": {
            "levels": [f"Levels/Level {n}#Level" for n in range(1, len(LEVELS) + 1)]}}]},
        ui_manager(paths),
        canvas([
            pinned({"name": "TimerLabel",
             "components": [{"type": "Text", "fields": {"text": "00:00", "font_size": 36, "alignment": 4,
                                                        "color": [1, 1, 1, 1]}},
                            {"type": "Timer"}]}, "top", (0, -58), (200, 60)),
            score_label(),
        ] + pages),
    ]}
