"""The gameplay scene: the player, the fifteen levels, the countdown and the screens around a level."""

from . import adverts
from . import animals as herds
from . import scenery, terrain, trophies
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
        enemies, dead_bodies = herds.level_animals(n, animals, spawn, angle, f"Levels/Level {n}")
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


FREE_RIDE_SPAWN, FREE_RIDE_FACING, FREE_RIDE_ANIMALS = (-40.0, -35.0), 200, 9


def free_ride():
    """Free roaming: the meadow with a herd on it, a starting point and a calm wind; no Level,
    so no countdown and no end. Switched on by the level controller in the free-ride mode. Its
    keeper brings a newcomer, out of the player's view, a while after each kill."""
    with terrain.use("meadow"):
        spawn = [FREE_RIDE_SPAWN[0], round(terrain.height_at(*FREE_RIDE_SPAWN), 2), FREE_RIDE_SPAWN[1]]
        enemies, dead_bodies = herds.level_animals(4, FREE_RIDE_ANIMALS, spawn, FREE_RIDE_FACING, "FreeRide")
    return {"name": "FreeRide", "active": False,
            "components": [{"type": "Companion", "fields": {"object": f"Grounds/{GROUND_TITLES['meadow']}"}},
                           {"type": "HerdKeeper", "fields": {
                               "herd": "FreeRide/Enemies", "lookout": "Player/Main Camera#Camera",
                               "newcomers": [f"animals/{kind}_newcomer" for kind in herds.KIND_ORDER]}}],
            "children": [
                {"name": "PlayerSpawningPoint", "transform": {"position": spawn, "euler": [0, FREE_RIDE_FACING, 0]}},
                {"name": "Enemies", "children": enemies},
                {"name": "DeadBodies", "children": dead_bodies},
                {"name": "Environment", "components": [{"type": "AS_Environment", "fields": {"WindSpeed": [0.6, 0, 0.3]}}]},
            ]}


# What the pause and result pages hide while they are up.
COVERED = ["Canvas/TimerLabel#Text", "Canvas/ScoreLabel#Text", "Player#TouchPad"]


def backing(name, area):
    """A rounded panel that only shows: the controls on it take the touches."""
    return {"name": name, "rect": box(*area), "components": [{"type": "Image", "fields": rounded(
        [0.05, 0.08, 0.06, 0.9], PANEL_PICTURE, raycast_target=False)}]}


def star_row(path, area, count=8):
    """The level's stars, lit one by one as the page shows: as many as it earned, of eight."""
    stars = [picture(f"Star {i + 1}", "ui/star_outline", (i / count + 0.012, 0.05, (i + 1) / count - 0.012, 0.95))
             for i in range(count)]
    return {"name": "Stars", "rect": box(*area), "children": stars,
            # Lit, a star shows the gold star; unlit, the hollow outline the level tiles' bars show.
            "components": [{"type": "StarRow", "fields": {"stars": [f"{path}/Star {i + 1}#Image" for i in range(count)],
                                                          "litColor": [1, 1, 1, 1], "unlitColor": [0.8, 0.8, 0.8, 0.9],
                                                          "litSprite": "ui/star", "unlitSprite": "ui/star_outline",
                                                          "interval": 0.25}}]}


def result_sound(clip):
    return {"type": "AudioSource", "fields": {"clip": clip, "play_on_awake": True, "volume": 0.9, "music": True}}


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
        # Narrow enough that the points of a kill rise beside it, clear of an advert banner at
        # the top of an 800-pixel window.
        pinned({"name": "EnemiesCountFrame",
                "components": [{"type": "Image", "fields": rounded([0, 0, 0, 0.5], PANEL_PICTURE)}],
                "children": [text("Count", "0 / 0", size=(130, 60))]}, "top_left", (20, -30), (130, 60)),
    ] + hunt_controls() + [
        pinned(marked(button("PauseButton", "II", "Canvas/GamePlay", "OnPauseButton", (0, 0), (80, 80)), "PauseButtonMarker"),
               "top_right", (-20, -20), (80, 80)),
        pinned(map_button(), "top_right", (-20, -120), (80, 80)),
    ])
    pause = screen("Pause", "GamePause", "PAUSE", [
        backing("Panel", (0.3, 0.14, 0.7, 0.84)),
        label("Title", "Paused", (0.3, 0.7, 0.7, 0.81), font=40),
        marked(control("Resume", "Resume", (0.36, 0.52, 0.64, 0.62), [bind("Canvas/Pause", "OnResumeButton")], font=26),
               BACK),
        control("Restart", "Restart", (0.36, 0.37, 0.64, 0.47), [bind("Canvas/Pause", "OnRestartButton")], font=26),
        control("Menu", "Menu", (0.36, 0.22, 0.64, 0.32), [bind("Canvas/Pause", "OnMenuButton")], font=26),
    ], freeze=True)
    game_over = screen("GameOver", "GameOver", "GAME_OVER", [
        backing("Panel", (0.18, 0.05, 0.82, 0.86)),
        label("Heading", "Game over", (0.18, 0.75, 0.82, 0.86), font=40, color=(0.95, 0.55, 0.4, 1)),
        label("Title", "Time is up", (0.2, 0.62, 0.8, 0.74), font=30),
        {"name": "Ins", "active": False, "rect": rect(anchors=FULL), "children": [
            label("Dialogue", "", (0.2, 0.41, 0.8, 0.52), font=22),
            control("WatchVideo", "Watch video", (0.3, 0.29, 0.7, 0.38),
                    [bind("Canvas/GameOver", "OnRewardedVideoAdCompletedGameOver")], font=26),
            control("No", "No thanks", (0.3, 0.17, 0.7, 0.26), [bind("Canvas/GameOver", "OnNextButton")], font=26),
        ]},
        {"name": "FailMainScreen", "active": False, "rect": rect(anchors=FULL), "children": [
            control("Restart", "Restart", (0.3, 0.29, 0.7, 0.38), [bind("Canvas/GameOver", "OnRestartButton")], font=26),
            control("Menu", "Menu", (0.3, 0.17, 0.7, 0.26), [bind("Canvas/GameOver", "OnMenuButton")], font=26),
        ]},
    ], slide=True, fields={"dialogueText": "Canvas/GameOver/Ins/Dialogue#Text",
                           "FailMainScreen": "Canvas/GameOver/FailMainScreen", "Ins": "Canvas/GameOver/Ins"})
    complete = screen("LevelComplete", "LevelComplete", "LEVEL_COMPLETE", [
        backing("Panel", (0.2, 0.05, 0.8, 0.86)),
        label("Title", "Level complete", (0.2, 0.76, 0.8, 0.855), font=36, color=(0.97, 0.92, 0.72, 1)),
        star_row("Canvas/LevelComplete/Stars", (0.26, 0.64, 0.74, 0.74)),
        # Each value beside its caption: the time this run took, the points its shots scored,
        # the score over every level played (stars by seconds left), the coins it paid.
        label("TimeCaption", "Time used", (0.24, 0.565, 0.49, 0.63), font=26, align=5, color=(0.8, 0.85, 0.8, 1)),
        label("CompletionTime", "00:00", (0.51, 0.565, 0.76, 0.63), font=26, align=3),
        label("ShotPointsCaption", "Shot points", (0.24, 0.5, 0.49, 0.565), font=26, align=5,
              color=(0.8, 0.85, 0.8, 1)),
        label("ShotPoints", "0", (0.51, 0.5, 0.76, 0.565), font=26, align=3),
        label("ScoreCaption", "Total score", (0.24, 0.435, 0.49, 0.5), font=26, align=5, color=(0.8, 0.85, 0.8, 1)),
        label("Score", "0", (0.51, 0.435, 0.76, 0.5), font=26, align=3),
        label("CoinsCaption", "Coins earned", (0.24, 0.37, 0.49, 0.435), font=26, align=5,
              color=(0.8, 0.85, 0.8, 1)),
        label("Coins", "0", (0.51, 0.37, 0.76, 0.435), font=26, align=3),
        trophies.shooting_summary(label("ShootingRecord", "", (0.21, 0.318, 0.79, 0.365), font=15), all_play=False),
        control("Continue", "Continue", (0.3, 0.205, 0.7, 0.295), [bind("Canvas/LevelComplete", "OnContinueButton")], font=26),
        control("Restart", "Restart", (0.3, 0.09, 0.49, 0.18), [bind("Canvas/LevelComplete", "OnRestartButton")], font=26),
        control("Menu", "Menu", (0.51, 0.09, 0.7, 0.18), [bind("Canvas/LevelComplete", "OnMenuButton")], font=26),
    ], freeze=True, slide=True, fields={"completionTime": "Canvas/LevelComplete/CompletionTime#Text",
                                        "scoreUI": "Canvas/LevelComplete/Score#Text",
                                        "coinsUI": "Canvas/LevelComplete/Coins#Text",
                                        "shotPointsUI": "Canvas/LevelComplete/ShotPoints#Text"})
    # Over the overlay's readouts, which keep running under them: the countdown's object
    # hosts the game-over routine, so only the drawings go.
    for covering in (pause, game_over, complete):
        covering["components"].append({"type": "CoversOverlay", "fields": {"hidden": COVERED}})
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
        free_ride(),
        {"name": "GameController", "components": [{"type": "GameController", "fields": {
            "levels": [f"Levels/Level {n}#Level" for n in range(1, len(LEVELS) + 1)], "freeRide": "FreeRide"}}]},
        ui_manager(paths),
        canvas([
            pinned({"name": "TimerLabel",
             "components": [{"type": "Text", "fields": {"text": "00:00", "font_size": 36, "alignment": 4,
                                                        "color": [1, 1, 1, 1]}},
                            {"type": "Timer"}]}, "top", (0, -58), (140, 60)),
            score_label(),
        ] + pages),
    ]}
