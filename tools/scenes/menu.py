"""The menu scene: the screen manager, the main menu with its settings panel, mode selection,
level selection, the gun shop and the loading page.

Everything is laid out in fractions of the screen (anchors), so the pages hold at 1280 x 720
as well as at 800 x 600. Child indices and names that the code binds are marked."""

import math

from .animals import KIND_ORDER, LONG_SHOT_LEVELS
from . import adverts
from .common import *  # noqa: F401,F403
from .gameplay import LEVELS
from .hunt import wind_for

MAIN = "Canvas/MainMenu"
SETTINGS = MAIN + "/Settings"
MODES = "Canvas/ModeSelection"
LEVEL_PAGE = "Canvas/LevelSelection"
SHOP = "Canvas/GunShop"

GUNS = [  # name, what sets it apart; the price is 2000 x its number
    ("Ranger .243", "Light and quick to aim; the rifle you start with."),
    ("Stalker .270", "A flatter shot that carries further."),
    ("Highland .308", "Hits harder, for the bigger stags."),
    ("Longbow 7mm", "A long barrel and a sharper scope."),
    ("Kingfisher .338", "The finest rifle in the shop: the longest reach."),
]

COMPASS = ["north", "north-east", "east", "south-east", "south", "south-west", "west", "north-west"]
PLURAL = {"deer": "deer", "boar": "boar", "wolf": "wolves"}


def minutes(seconds):
    return f"{seconds // 60:02d}:{seconds % 60:02d}"


def level_kinds(n, animals):
    """The kinds of level n's animals, in the order the gameplay scene places them."""
    count = animals + (1 if n in LONG_SHOT_LEVELS else 0)
    return [KIND_ORDER[(n + i) % len(KIND_ORDER)] for i in range(count)]


def describe(n, seconds, animals):
    # The same figures the gameplay scene is built from: its animals, its time, its wind.
    kinds = level_kinds(n, animals)
    parts = [f"{kinds.count(k)} {PLURAL[k] if kinds.count(k) > 1 else k}" for k in KIND_ORDER if k in kinds]
    herd = parts[0] if len(parts) == 1 else ", ".join(parts[:-1]) + " and " + parts[-1]
    wx, _, wz = wind_for(n)
    speed = round(math.hypot(wx, wz), 1)
    if speed == 0:
        air = "The air is calm."
    else:
        towards = COMPASS[round(math.degrees(math.atan2(wx, wz)) / 45) % 8]
        air = f"Wind {speed:.1f}, blowing towards the {towards}."
    far = " One of them stands more than 1000 units away." if n in LONG_SHOT_LEVELS else ""
    return f"Mission {n}\n\nBring down {herd} in {minutes(seconds)}.\n{air}{far}"


# --- main menu and settings ------------------------------------------------------------------

def indicator(name, words, area, handler):
    """A sound or music switch: a toggle that flips the setting and lets an actor colour its
    light on and off; its picture (child "State") shows the on or off sprite."""
    path = SETTINGS + "/" + name
    return {"name": name, "rect": box(*area),
            "components": [
                {"type": "Image", "fields": rounded(BUTTON_COLOUR)},
                {"type": "Toggle", "fields": {"is_on": True, "on_value_changed": [
                    bind(SETTINGS, handler), bind(path + "/Light", "OnToggleSet")]}},
                {"type": "SettingsItem", "fields": {"normalSprite": "ui/on", "selectedSprite": "ui/off",
                                                    "buttonImage": path + "/State#Image"}},
            ],
            "children": [
                label("Label", words, (0.04, 0, 0.55, 1), font=24, align=3),
                picture("State", "ui/on", (0.6, 0.18, 0.8, 0.82)),
                {"name": "Light", "rect": box(0.84, 0.3, 0.94, 0.7),
                 "components": [
                     {"type": "Image", "fields": {"color": [0.3, 0.85, 0.35, 1], "raycast_target": False}},
                     {"type": "Actor", "fields": {"Type": 3, "ActorData": {
                         "IsActive": True, "Time": 0.25, "IsOnce": True, "TweenType": 2,
                         "From": [0.35, 0.35, 0.35, 1], "To": [0.3, 0.85, 0.35, 1]}}},
                     {"type": "SettingButton", "fields": {"ToggleButtonActor": path + "/Light#Actor"}},
                 ]},
            ]}


def caption_left(button):
    """The caption on the left, as on the switches, leaving the right for the value."""
    button["children"][0] = label("Label", button["children"][0]["components"][0]["fields"]["text"],
                                  (0.04, 0, 0.55, 1), font=24, align=3)
    return button


def settings_panel():
    rows = [0.70, 0.58, 0.46, 0.34]
    h = 0.10
    return panel("Settings", (0.52, 0.10, 0.96, 0.86), [
        label("Title", "Settings", (0, 0.86, 1, 0.98), font=32),
        indicator("Sound", "Sound", (0.06, rows[0], 0.94, rows[0] + h), "OnSoundIndicatorButton"),
        indicator("Music", "Music", (0.06, rows[1], 0.94, rows[1] + h), "OnMusicIndicatorButton"),
        caption_left(control("Controls", "Controls", (0.06, rows[2], 0.94, rows[2] + h), [bind(SETTINGS, "OnControlsIndicatorButton")],
                children=[label("Value", "ARCADE", (0.55, 0, 0.96, 1), font=24, align=5,
                                color=(0.95, 0.85, 0.4, 1))])),
        caption_left(control("Mode", "Difficulty", (0.06, rows[3], 0.94, rows[3] + h), [bind(SETTINGS, "OnModeIndicatorButton")],
                children=[label("Value", "EASY", (0.55, 0, 0.96, 1), font=24, align=5,
                                color=(0.95, 0.85, 0.4, 1))])),
        # Both show the main menu, which is already up; the main menu's settings switch then
        # closes the panel, which is what a player pressing them expects.
        control("Menu", "Menu", (0.06, 0.08, 0.46, 0.2), [bind(SETTINGS, "OnMenuButton"), bind(MAIN, "OnSettingsButton")]),
        control("Back", "Back", (0.54, 0.08, 0.94, 0.2), [bind(SETTINGS, "OnBackButton"), bind(MAIN, "OnSettingsButton")]),
    ], active=False, components=[{"type": "SettingsMenu", "fields": {
        "controllerText": SETTINGS + "/Controls/Value#Text",
        "modeText": SETTINGS + "/Mode/Value#Text",
        "onSprite": "ui/on", "offSprite": "ui/off",
        "soundImage": SETTINGS + "/Sound/State#Image",
        "musicImage": SETTINGS + "/Music/State#Image",
        "soundToggle": SETTINGS + "/Sound#Toggle",
        "musicToggle": SETTINGS + "/Music#Toggle",
    }}])


def main_menu():
    left = (0.06, 0.40)
    rows = [0.62, 0.51, 0.40, 0.29, 0.18, 0.07]
    h = 0.09

    def item(name, words, handler, row):
        return control(name, words, (left[0], rows[row], left[1], rows[row] + h), [bind(MAIN, handler)], font=26)

    return page("MainMenu", "MainMenu", "MAIN_MENU", [
        top_bar(MAIN + "/TopBar"),
        label("Title", "BRANNOCH", (0.04, 0.75, 0.5, 0.88), font=64, color=(0.95, 0.9, 0.7, 1)),
        item("Play", "Play", "OnPlayButton", 0),
        item("Modes", "Modes", "OnModeSelectionButton", 1),
        item("SettingsButton", "Settings", "OnSettingsButton", 2),
        item("Rate", "Rate us", "OnRateUsButton", 3),
        item("MoreGames", "More games", "OnMoreGamesbutton", 4),
        item("Exit", "Exit", "OnExitButton", 5),
        settings_panel(),
    ], active=True, fields={"settingsObject": SETTINGS})


def mode_selection():
    return page("ModeSelection", "ModeSelection", "MODE_SELECTION", [
        label("Title", "Choose a mode", (0.1, 0.78, 0.9, 0.9), font=44),
        control("FreeRide", "Free ride", (0.12, 0.42, 0.46, 0.62), [bind(MODES, "OnFreeRideButton")], font=30),
        label("FreeRideNote", "Roam the valley: no clock, no targets.", (0.1, 0.3, 0.48, 0.4), font=20),
        control("Missions", "Missions", (0.54, 0.42, 0.88, 0.62), [bind(MODES, "OnMissionButton")], font=30),
        label("MissionsNote", "Fifteen hunts against the clock.", (0.52, 0.3, 0.9, 0.4), font=20),
        control("Back", "Gun shop", (0.36, 0.08, 0.64, 0.18), [bind(MODES, "OnBackButton")]),
        # Beyond the two modes: the pop-up widgets and the bonus field, each a scene of its own.
        control("Widgets", "Widgets", (0.04, 0.08, 0.3, 0.18), [bind(MODES + "/Widgets", "OnSceneButton")],
                components=[{"type": "SceneButton", "fields": {"sceneName": "widgets"}}]),
        control("Bonus", "Bonus field", (0.7, 0.08, 0.96, 0.18), [bind(MODES + "/Bonus", "OnSceneButton")],
                components=[{"type": "SceneButton", "fields": {"sceneName": "bonus"}}]),
    ])


# --- level selection -------------------------------------------------------------------------

def level_button(n):
    col, row = (n - 1) % 5, (n - 1) // 5
    cx, cy = 0.18 + col * 0.16, 0.70 - row * 0.19
    w, h = 0.055, 0.07
    return {"name": str(n), "rect": box(cx - w, cy - h, cx + w, cy + h),
            "components": [
                {"type": "Image", "fields": rounded(BUTTON_COLOUR)},
                {"type": "Button", "fields": {"on_click": [bind(LEVEL_PAGE, "OnLevelButton", n)]}},
                {"type": "LevelItem"},
            ],
            "children": [
                # Child 0 the number, "PBar" the star bar (its child 0), child 2 the lock badge.
                label("Label", str(n), (0, 0.4, 1, 1), font=30),
                {"name": "PBar", "rect": box(0.06, 0.08, 0.94, 0.36), "children": [
                    picture("Bar", "lvl_1_progress bar_anim1" if n == 1 else "lvl_2_progress bar_anim1", (0, 0, 1, 1),
                            color=(1, 1, 1, 1))]},
                picture("Lock", "ui/lock", (0.7, 0.62, 0.96, 0.96), color=(0.85, 0.3, 0.25, 1)),
            ]}


def level_selection():
    descriptions = [label(f"Description {n}", describe(n, s, a), (0.06, 0.3, 0.94, 0.92), font=26, align=1,
                          active=False)
                    for n, (s, a) in enumerate(LEVELS, start=1)]
    return page("LevelSelection", "LevelSelection", "LEVEL_SELECTION", [
        top_bar(LEVEL_PAGE + "/TopBar"),
        label("Title", "Choose a level", (0.1, 0.8, 0.9, 0.9), font=40),
        {"name": "Levels", "rect": box(0, 0, 1, 1), "children": [level_button(n) for n in range(1, 16)]},
        control("Play", "Play", (0.62, 0.05, 0.9, 0.15), [bind(LEVEL_PAGE, "OnPlayButton")], font=30, active=False),
        control("Back", "Back", (0.1, 0.05, 0.38, 0.15), [bind(LEVEL_PAGE, "OnBackButton")]),
        panel("Description", (0.1, 0.04, 0.9, 0.89), descriptions + [
            control("Play", "Play", (0.56, 0.06, 0.92, 0.2), [bind(LEVEL_PAGE, "OnPlayButtonDes")], font=30),
            control("Back", "Back", (0.08, 0.06, 0.44, 0.2), [bind(LEVEL_PAGE, "OnBackButton")]),
        ], color=[0.05, 0.08, 0.06, 0.98], active=False),
    ], fields={
        "levels": [f"{LEVEL_PAGE}/Levels/{n}" for n in range(1, 16)],
        "playButton": LEVEL_PAGE + "/Play",
        "LevelDescription": LEVEL_PAGE + "/Description",
        "levelsDes": [f"{LEVEL_PAGE}/Description/Description {n}" for n in range(1, 16)],
    })


# --- gun shop --------------------------------------------------------------------------------

def gun_panel(n, name, note):
    owned = n == 1
    return {"name": f"Gun {n}", "active": n == 1, "rect": box(0.2, 0.2, 0.8, 0.84),
            "components": [{"type": "Image", "fields": rounded(PANEL_COLOUR, PANEL_PICTURE)}],
            "children": [
                # Child 2 the equip control (its child 0 the label), child 3 the buy control.
                picture("Picture", f"ui/gun{n}", (0.1, 0.42, 0.9, 0.9), color=(0.85, 0.85, 0.8, 1)),
                label("About", f"{name}\n{note}", (0.05, 0.22, 0.95, 0.42), font=22),
                {"name": "Equip", "active": owned, "rect": box(0.3, 0.04, 0.7, 0.2),
                 "components": [{"type": "Image", "fields": rounded(BUTTON_COLOUR)},
                                {"type": "Button", "fields": {"on_click": [bind(SHOP, "OnEquipButton")]}}],
                 "children": [label("Label", "EQUIPPED" if owned else "EQUIP", font=24)]},
                control("Buy", f"Buy  {2000 * n}", (0.3, 0.04, 0.7, 0.2), [bind(SHOP, "OnBuyButton")],
                        color=[0.45, 0.32, 0.08, 0.95], active=not owned),
            ]}


def gun_shop():
    panels = [gun_panel(n, name, note) for n, (name, note) in enumerate(GUNS, start=1)]
    return page("GunShop", "SelectionMenu", "SELECTION_MENU", [
        # The bar brings the stored balance up each time the shop shows; the shop itself then
        # writes the same label on a purchase or a video reward.
        top_bar(SHOP + "/TopBar"),
        label("Title", "Gun shop", (0.1, 0.845, 0.9, 0.905), font=30),
        {"name": "Guns", "rect": box(0, 0, 1, 1), "children": panels},
        control("Previous", "<", (0.05, 0.47, 0.15, 0.63), [bind(SHOP, "OnGunPrevButton")], font=40),
        control("Next", ">", (0.85, 0.47, 0.95, 0.63), [bind(SHOP, "OnGunNextButton")], font=40),
        control("Back", "Back", (0.05, 0.05, 0.3, 0.15), [bind(SHOP, "OnBackButton")]),
        control("StartMission", "Start mission", (0.62, 0.05, 0.95, 0.15), [bind(SHOP, "OnStartMissionButton")],
                font=26),
        # The message pop-up, over everything; child 1 is the watch-video control, which the
        # advertising side ties to a rewarded video (until then it pays nothing).
        panel("Dialogue", (0.25, 0.3, 0.75, 0.7), [
            label("Message", "", (0.06, 0.5, 0.94, 0.94), font=24),
            control("WatchVideo", "Watch video", (0.06, 0.1, 0.48, 0.34), []),
            control("Close", "Close", (0.52, 0.1, 0.94, 0.34), [bind(SHOP, "OnCloseDialogueButton")]),
        ], color=[0.08, 0.1, 0.08, 0.97], active=False),
    ], fields={
        "guns": [f"{SHOP}/Guns/Gun {n}" for n in range(1, 6)],
        "coinsText": SHOP + "/TopBar/Coins#Text",
        "dialogue": SHOP + "/Dialogue",
        "dialogueText": SHOP + "/Dialogue/Message#Text",
    })


@adverts.menu_adverts
def menu_scene():
    pages = [main_menu(), mode_selection(), level_selection(), gun_shop(), loading_screen("gameplay")]
    paths = ["Canvas/" + p["name"] + "#" + p["components"][0]["type"] for p in pages]
    backdrop = {"name": "Backdrop", "rect": box(0, 0, 1, 1),
                "components": [{"type": "Image", "fields": {"color": [0.09, 0.15, 0.11, 1], "raycast_target": False}}]}
    return {"format": 1, "scene": "menu", "objects": [
        camera(),
        looping_sound("Music", "sounds/menu_music", 0.4),
        # A copy for starting the menu scene on its own; with the start-up scene first it
        # meets the surviving state object and removes itself.
        game_state(),
        ui_manager(paths),
        canvas([backdrop] + pages),
    ]}
