"""The menu scene: the screen manager and its pages."""

from . import adverts
from .common import *  # noqa: F401,F403


@adverts.menu_adverts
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
