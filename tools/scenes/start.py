"""The start-up scene: the game state, the first-run setup and the splash."""

from .common import *  # noqa: F401,F403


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
