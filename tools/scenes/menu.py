"""The menu scene: the screen manager, the main menu with its settings panel, mode selection,
level selection, the gun shop and the loading page.

Everything is laid out in fractions of the screen (anchors), so the pages hold at 1280 x 720
as well as at 800 x 600. Child indices and names that the code binds are marked."""

import math

from .animals import KIND_ORDER, LONG_SHOT_LEVELS
from . import adverts, guns, menu_backdrop, trophies
from .common import *  # noqa: F401,F403
from .gameplay import LEVELS
from .hunt import wind_for

MAIN = "Canvas/MainMenu"
SETTINGS = MAIN + "/Settings"
DESKTOP = MAIN + "/Desktop"
MODES = "Canvas/ModeSelection"
LEVEL_PAGE = "Canvas/LevelSelection"
SHOP = "Canvas/GunShop"

# Over the hunting ground behind them, level selection and the shop dim it.
SHADE = [0.02, 0.04, 0.03, 0.62]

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


def backing(name, area, color):
    """A rounded panel that only shows: what stands on it takes the touches."""
    return {"name": name, "rect": box(*area), "components": [{"type": "Image", "fields": rounded(
        color, PANEL_PICTURE, raycast_target=False)}]}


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
    rows = [0.75, 0.638, 0.526, 0.414, 0.302, 0.19]
    h = 0.098
    # Clear of the top bar above and of the corner control the adverts add below.
    return panel("Settings", (0.52, 0.24, 0.96, 0.88), [
        label("Title", "Settings", (0, 0.86, 1, 0.98), font=28),
        indicator("Sound", "Sound", (0.06, rows[0], 0.94, rows[0] + h), "OnSoundIndicatorButton"),
        indicator("Music", "Music", (0.06, rows[1], 0.94, rows[1] + h), "OnMusicIndicatorButton"),
        caption_left(control("Controls", "Controls", (0.06, rows[2], 0.94, rows[2] + h), [bind(SETTINGS, "OnControlsIndicatorButton")],
                children=[label("Value", "ARCADE", (0.55, 0, 0.96, 1), font=24, align=5,
                                color=(0.95, 0.85, 0.4, 1))])),
        caption_left(control("Mode", "Difficulty", (0.06, rows[3], 0.94, rows[3] + h), [bind(SETTINGS, "OnModeIndicatorButton")],
                children=[label("Value", "EASY", (0.55, 0, 0.96, 1), font=24, align=5,
                                color=(0.95, 0.85, 0.4, 1))])),
        # The window's full screen, as F11 switches it.
        caption_left(control("FullScreen", "Screen", (0.06, rows[4], 0.94, rows[4] + h),
                             [bind(SETTINGS + "/FullScreen", "OnFullScreenButton")],
                             children=[label("Value", "WINDOW", (0.55, 0, 0.96, 1), font=24, align=5,
                                             color=(0.95, 0.85, 0.4, 1))],
                             components=[{"type": "FullScreenSwitch",
                                          "fields": {"label": SETTINGS + "/FullScreen/Value#Text"}}])),
        # The desktop's own choices, on a page of their own in the panel's place.
        caption_left(control("Desktop", "Desktop", (0.06, rows[5], 0.94, rows[5] + h), [bind(DESKTOP, "Open")],
                             children=[label("Value", ">", (0.55, 0, 0.96, 1), font=24, align=5,
                                             color=(0.95, 0.85, 0.4, 1))])),
        # Both show the main menu, which is already up; the main menu's settings switch then
        # closes the panel, which is what a player pressing them expects.
        control("Menu", "Menu", (0.06, 0.04, 0.46, 0.14), [bind(SETTINGS, "OnMenuButton"), bind(MAIN, "OnSettingsButton")]),
        marked(control("Back", "Back", (0.54, 0.04, 0.94, 0.14),
                       [bind(SETTINGS, "OnBackButton"), bind(MAIN, "OnSettingsButton")]), BACK),
    ], active=False, components=[{"type": "SettingsMenu", "fields": {
        "controllerText": SETTINGS + "/Controls/Value#Text",
        "modeText": SETTINGS + "/Mode/Value#Text",
        "onSprite": "ui/on", "offSprite": "ui/off",
        "soundImage": SETTINGS + "/Sound/State#Image",
        "musicImage": SETTINGS + "/Music/State#Image",
        "soundToggle": SETTINGS + "/Sound#Toggle",
        "musicToggle": SETTINGS + "/Music#Toggle",
    }}])


def setting_slider(name, words, area, low, high, handler):
    """A row of the desktop page: its caption, a slider of whole numbers and the value it shows."""
    path = DESKTOP + "/" + name + "/Slider"
    handle = {"name": "Handle", "rect": {"anchored_position": [0, 0], "size": [14, 0], "anchor_min": [0, 0],
                                         "anchor_max": [0, 1], "pivot": [0.5, 0.5]},
              "components": [{"type": "Image", "fields": rounded([0.95, 0.85, 0.4, 1], raycast_target=False)}]}
    return {"name": name, "rect": box(*area), "children": [
        label("Label", words, (0.03, 0, 0.46, 1), font=20, align=3),
        {"name": "Slider", "rect": box(0.47, 0.15, 0.76, 0.85),
         "components": [
             {"type": "Image", "fields": rounded([0.85, 0.85, 0.8, 0.3], PANEL_PICTURE)},
             {"type": "Slider", "fields": {
                 "min_value": low, "max_value": high, "whole_numbers": True, "direction": 0, "value": high,
                 "handle_rect": path + "/Handle Slide Area/Handle",
                 "on_value_changed": [bind(DESKTOP, handler)]}}],
         # Half a handle in from each end, so the handle stays on the slider at both.
         "children": [{"name": "Handle Slide Area", "rect": {"anchored_position": [0, 0], "size": [-14, 0],
                                                             "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5]},
                       "children": [handle]}]},
        label("Value", "100 %", (0.77, 0, 0.99, 1), font=20, align=5, color=(0.95, 0.85, 0.4, 1)),
    ]}


def setting_switch(name, words, area, handler, value):
    """A row of the desktop page that steps through its choices, the one in force on the right."""
    row = control(name, words, area, [bind(DESKTOP, handler)], font=20,
                  children=[label("Value", value, (0.6, 0, 0.96, 1), font=20, align=5, color=(0.95, 0.85, 0.4, 1))])
    row["children"][0] = label("Label", words, (0.03, 0, 0.58, 1), font=20, align=3)
    return row


def desktop_panel():
    """The desktop's own settings in the settings panel's place; they are kept in the store under
    keys of their own and take effect as they change."""
    rows = [0.13 + 0.095 * k for k in range(6, -1, -1)]
    h = 0.085
    area = lambda n: (0.04, rows[n], 0.96, rows[n] + h)  # noqa: E731
    return panel("Desktop", (0.52, 0.24, 0.96, 0.88), [
        label("Title", "Desktop", (0, 0.8, 1, 0.99), font=26),
        setting_slider("LookSpeed", "Look speed", area(0), 10, 400, "OnLookSensitivity"),
        setting_switch("InvertLook", "Invert look", area(1), "OnInvertLook", "OFF"),
        setting_switch("Scope", "Right button", area(2), "OnScopeMode", "HOLD"),
        setting_slider("MasterVolume", "Volume", area(3), 0, 100, "OnMasterVolume"),
        setting_slider("MusicVolume", "Music", area(4), 0, 100, "OnMusicVolume"),
        setting_slider("EffectsVolume", "Effects", area(5), 0, 100, "OnEffectsVolume"),
        setting_switch("RenderScale", "3D detail", area(6), "OnRenderScale", "AUTO"),
        marked(control("Back", "Back", (0.3, 0.02, 0.7, 0.11), [bind(DESKTOP, "OnBackButton")], font=20), BACK),
    ], active=False, components=[{"type": "DesktopSettingsPanel", "fields": {
        "settingsPanel": SETTINGS,
        "lookSlider": DESKTOP + "/LookSpeed/Slider#Slider",
        "masterSlider": DESKTOP + "/MasterVolume/Slider#Slider",
        "musicSlider": DESKTOP + "/MusicVolume/Slider#Slider",
        "effectsSlider": DESKTOP + "/EffectsVolume/Slider#Slider",
        "lookValue": DESKTOP + "/LookSpeed/Value#Text",
        "masterValue": DESKTOP + "/MasterVolume/Value#Text",
        "musicValue": DESKTOP + "/MusicVolume/Value#Text",
        "effectsValue": DESKTOP + "/EffectsVolume/Value#Text",
        "invertValue": DESKTOP + "/InvertLook/Value#Text",
        "scopeValue": DESKTOP + "/Scope/Value#Text",
        "scaleValue": DESKTOP + "/RenderScale/Value#Text",
    }}])


def main_menu():
    left = (0.06, 0.34)
    rows = [0.605, 0.52, 0.435, 0.35, 0.265, 0.18, 0.095]
    h = 0.072

    def item(name, words, handler, row, target=MAIN, components=None):
        return control(name, words, (left[0], rows[row], left[1], rows[row] + h), [bind(target, handler)], font=24,
                       components=components)

    return page("MainMenu", "MainMenu", "MAIN_MENU", [
        top_bar(MAIN + "/TopBar"),
        # The name over the hunting ground: its shadow, and the letters on it a little up and left.
        dict(label("Title", "BRANNOCH", (0.044, 0.724, 0.5, 0.894), font=64, color=(0, 0, 0, 0.45), align=3),
             children=[label("Face", "BRANNOCH", (-0.01, 0.04, 0.99, 1.04), font=64, color=(0.97, 0.92, 0.72, 1),
                             align=3)]),
        # The buttons stand on it.
        backing("Panel", (0.04, 0.07, 0.36, 0.70), PANEL_COLOUR),
        item("Play", "Play", "OnPlayButton", 0),
        item("Modes", "Modes", "OnModeSelectionButton", 1),
        item("SettingsButton", "Settings", "OnSettingsButton", 2),
        item("Rate", "Rate us", "OnRateUsButton", 3),
        item("MoreGames", "More games", "OnMoreGamesbutton", 4),
        # The demonstrations of the game's parts, away from the road into a hunt.
        item("Extras", "Extras", "Switch", 5, target=MAIN + "/Extras",
             components=[{"type": "PanelSwitch", "fields": {"show": [EXTRAS]}}]),
        item("Exit", "Exit", "OnExitButton", 6),
        # Off the column of the menu: beside the characters' button in the corner, clear of the
        # menu's panel and the settings panel at 800 wide.
        {"name": "Trophies", "rect": rect((-300, 40), (200, 60), anchors=((1, 0), (1, 0)), pivot=(1, 0)),
         "components": [{"type": "Image", "fields": rounded(BUTTON_COLOUR)},
                        {"type": "Button", "fields": {"on_click": [bind(MAIN, "OnTrophiesButton")]}}],
         "children": [text("Label", "Trophies", size=(200, 60), font=24)]},
        settings_panel(),
        desktop_panel(),
    ], active=True, fields={"settingsObject": SETTINGS})


EXTRAS = "Canvas/Extras"


def extras_panel():
    """Two demonstrations, each a scene of its own with a way back: the pop-up widget stack with
    its lucky-number game, and the bonus field where taps send coins to a counter."""
    def demo(name, words, note, scene, top):
        return [control(name, words, (0.2, top - 0.1, 0.8, top), [bind(f"{EXTRAS}/{name}", "OnSceneButton")],
                        font=26, components=[{"type": "SceneButton", "fields": {"sceneName": scene}}]),
                label(name + "Note", note, (0.1, top - 0.19, 0.9, top - 0.11), font=20, color=(0.85, 0.88, 0.8, 1))]
    return {"name": "Extras", "active": False, "rect": rect(anchors=FULL),
            "components": [{"type": "Image", "fields": {"color": [0.05, 0.07, 0.05, 0.96]}},
                           {"type": "PanelSwitch", "fields": {"hide": [EXTRAS]}}],
            "children": [
                label("Title", "Extras", (0.1, 0.84, 0.9, 0.96), font=40),
                label("About", "Demonstrations of parts of the game, outside the hunt.", (0.08, 0.74, 0.92, 0.83),
                      font=22, color=(0.9, 0.88, 0.75, 1)),
            ] + demo("Widgets", "Pop-up widgets demo", "A stack of pop-up menus and a lucky-number game.",
                     "widgets", 0.7)
              + demo("Bonus", "Bonus field demo", "Deer drop in; every tap sends a coin to a counter.",
                     "bonus", 0.42) + [
                marked(control("Close", "Close", (0.38, 0.05, 0.62, 0.14), [bind(EXTRAS, "Switch")]), BACK),
            ]}


def mode_selection():
    return page("ModeSelection", "ModeSelection", "MODE_SELECTION", [
        picture("Shade", None, (0, 0, 1, 1), color=SHADE),
        label("Title", "Choose a mode", (0.1, 0.78, 0.9, 0.9), font=44),
        control("FreeRide", "Free ride", (0.12, 0.42, 0.46, 0.62), [bind(MODES, "OnFreeRideButton")], font=30),
        label("FreeRideNote", "Roam the meadow: no clock, no end.", (0.1, 0.3, 0.48, 0.4), font=20),
        control("Missions", "Missions", (0.54, 0.42, 0.88, 0.62), [bind(MODES, "OnMissionButton")], font=30),
        label("MissionsNote", "Fifteen hunts against the clock.", (0.52, 0.3, 0.9, 0.4), font=20),
        # The page's own way back, to the main menu; the mode page's back of old leads on to the shop.
        marked(control("MainMenuBack", "Back to menu", (0.1, 0.08, 0.4, 0.18), [bind(MODES, "OnMainMenuButton")]),
               BACK),
        control("Back", "Gun shop", (0.6, 0.08, 0.9, 0.18), [bind(MODES, "OnBackButton")]),
    ])


# --- level selection -------------------------------------------------------------------------

def level_button(n):
    """A level's tile; beside the LevelItem's children a completed level shows a mark and its
    best time left (LevelRecord)."""
    col, row = (n - 1) % 5, (n - 1) // 5
    cx, cy = 0.18 + col * 0.16, 0.70 - row * 0.19
    w, h = 0.055, 0.07
    return {"name": str(n), "rect": box(cx - w, cy - h, cx + w, cy + h),
            "components": [
                {"type": "Image", "fields": rounded(BUTTON_COLOUR)},
                {"type": "Button", "fields": {"on_click": [bind(LEVEL_PAGE, "OnLevelButton", n)]}},
                {"type": "LevelItem"},
                {"type": "LevelRecord"},
            ],
            "children": [
                # Child 0 the number, "PBar" the star bar (its child 0), child 2 the lock badge.
                label("Label", str(n), (0.28, 0.5, 0.72, 1), font=28),
                {"name": "PBar", "rect": box(0.06, 0.26, 0.94, 0.48), "children": [
                    picture("Bar", "lvl_1_progress bar_anim1" if n == 1 else "lvl_2_progress bar_anim1", (0, 0, 1, 1),
                            color=(1, 1, 1, 1))]},
                picture("Lock", "ui/lock", (0.72, 0.64, 0.96, 0.96), color=(0.85, 0.3, 0.25, 1)),
                label("Done", "\u2713", (0.04, 0.6, 0.26, 0.98), font=20, color=(0.45, 0.9, 0.4, 1), active=False),
                # The best time left, which the level's description names in full.
                label("Best", "", (0.02, 0.02, 0.98, 0.25), font=13, color=(0.9, 0.88, 0.75, 1), active=False),
            ]}


def record_line(area):
    line = label("Record", "", area, font=22, color=(0.9, 0.88, 0.75, 1))
    line["components"].append({"type": "BestTimeLine", "fields": {"label": LEVEL_PAGE + "/Description/Record#Text"}})
    return line


def level_selection():
    # The description's box lies under the title; the description shades the rest of the page and
    # takes its touches, so only its own Play and Back answer.
    x0, y0, x1, y1 = 0.1, 0.04, 0.9, 0.78
    inside = lambda a, b, c, d: (x0 + a * (x1 - x0), y0 + b * (y1 - y0), x0 + c * (x1 - x0), y0 + d * (y1 - y0))
    descriptions = [label(f"Description {n}", describe(n, s, a), inside(0.06, 0.3, 0.94, 0.94), font=26, align=1,
                          active=False)
                    for n, (s, a) in enumerate(LEVELS, start=1)]
    return page("LevelSelection", "LevelSelection", "LEVEL_SELECTION", [
        picture("Shade", None, (0, 0, 1, 1), color=SHADE),
        top_bar(LEVEL_PAGE + "/TopBar"),
        label("Title", "Choose a level", (0.1, 0.8, 0.9, 0.9), font=40),
        {"name": "Levels", "rect": box(0, 0, 1, 1), "children": [level_button(n) for n in range(1, 16)]},
        control("Play", "Play", (0.62, 0.05, 0.9, 0.15), [bind(LEVEL_PAGE, "OnPlayButton")], font=30, active=False),
        marked(control("Back", "Back", (0.1, 0.05, 0.38, 0.15), [bind(LEVEL_PAGE, "OnBackButton")]), BACK),
        {"name": "Description", "active": False, "rect": box(0, 0, 1, 1),
         "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.45]}}],
         "children": [backing("Box", (x0, y0, x1, y1), [0.05, 0.08, 0.06, 0.98])] + descriptions + [
            # The chosen level's record, once it has one.
            record_line(inside(0.06, 0.21, 0.94, 0.29)),
            control("Play", "Play", inside(0.56, 0.06, 0.92, 0.2), [bind(LEVEL_PAGE, "OnPlayButtonDes")], font=30),
            marked(control("Back", "Back", inside(0.08, 0.06, 0.44, 0.2), [bind(LEVEL_PAGE, "OnBackButton")]), BACK),
        ]},
    ], fields={
        "levels": [f"{LEVEL_PAGE}/Levels/{n}" for n in range(1, 16)],
        "playButton": LEVEL_PAGE + "/Play",
        "LevelDescription": LEVEL_PAGE + "/Description",
        "levelsDes": [f"{LEVEL_PAGE}/Description/Description {n}" for n in range(1, 16)],
    })


# --- gun shop --------------------------------------------------------------------------------

FIGURES = [  # caption, the table's key, how the value reads
    ("Damage", "damage", lambda g: str(g["damage"])),
    ("Zoom", "magnification", lambda g: f"2x-{g['magnification']}x"),
    ("Muzzle speed", "muzzle_speed", lambda g: f"{g['muzzle_speed']} m/s"),
    ("Magazine", "magazine", lambda g: str(g["magazine"])),
]


def figure_bars(g):
    """The gun's figures as bars a player compares at a glance: each bar is full at the best
    gun's figure."""
    rows = []
    step = 1.0 / len(FIGURES)
    for i, (caption, key, words) in enumerate(FIGURES):
        top = 1 - i * step
        area = (0, top - step, 1, top)
        share = g[key] / guns.BAR_FULL[key]
        rows.append({"name": caption, "rect": box(*area), "children": [
            label("Caption", caption, (0, 0, 0.34, 1), font=15, align=5, color=(0.8, 0.85, 0.8, 1)),
            picture("Track", None, (0.37, 0.22, 0.78, 0.78), color=(1, 1, 1, 0.12), children=[
                picture("Fill", None, (0, 0, round(share, 4), 1), color=(0.92, 0.74, 0.3, 1))]),
            label("Value", words(g), (0.8, 0, 1, 1), font=15, align=3),
        ]})
    return rows


def gun_panel(n, g):
    owned = n == 1
    return {"name": f"Gun {n}", "active": n == 1, "rect": box(0.2, 0.2, 0.8, 0.84),
            "components": [{"type": "Image", "fields": rounded(PANEL_COLOUR, PANEL_PICTURE)}],
            "children": [
                # Child 2 the equip control (its child 0 the label), child 3 the buy control.
                {"name": "Model", "rect": box(0.05, 0.62, 0.95, 0.98),
                 "components": [{"type": "MeshView", "fields": {
                     "mesh": guns.mesh_name(n), "turn_speed": 24, "start_angle": 90 + 25 * n, "tilt": 12}}]},
                {"name": "About", "rect": box(0.04, 0.455, 0.96, 0.615), "children": [
                    label("Name", g["name"], (0, 0.45, 1, 1), font=20, color=(0.97, 0.92, 0.72, 1)),
                    label("Note", g["note"], (0, 0, 1, 0.45), font=15),
                ]},
                {"name": "Equip", "active": owned, "rect": box(0.3, 0.04, 0.7, 0.16),
                 "components": [{"type": "Image", "fields": rounded(BUTTON_COLOUR)},
                                {"type": "Button", "fields": {"on_click": [bind(SHOP, "OnEquipButton")]}}],
                 "children": [label("Label", "EQUIPPED" if owned else "EQUIP", font=24),
                              # Beside the control that shows only for a gun the player has.
                              label("Owned", "Owned", (-0.62, 0, -0.06, 1), font=20, align=5,
                                    color=(0.55, 0.9, 0.5, 1))]},
                control("Buy", f"Buy  {guns.price(n)}", (0.3, 0.04, 0.7, 0.16), [bind(SHOP, "OnBuyButton")],
                        color=[0.45, 0.32, 0.08, 0.95], active=not owned),
                {"name": "Figures", "rect": box(0.06, 0.18, 0.94, 0.445), "children": figure_bars(g)},
            ]}


def gun_shop():
    panels = [gun_panel(n, g) for n, g in enumerate(guns.GUNS, start=1)]
    return page("GunShop", "SelectionMenu", "SELECTION_MENU", [
        picture("Shade", None, (0, 0, 1, 1), color=SHADE),
        # The bar brings the stored balance up each time the shop shows; the shop itself then
        # writes the same label on a purchase or a video reward.
        top_bar(SHOP + "/TopBar"),
        label("Title", "Gun shop", (0.1, 0.845, 0.9, 0.91), font=24),
        {"name": "Guns", "rect": box(0, 0, 1, 1), "children": panels},
        control("Previous", "<", (0.05, 0.47, 0.15, 0.63), [bind(SHOP, "OnGunPrevButton")], font=40),
        control("Next", ">", (0.85, 0.47, 0.95, 0.63), [bind(SHOP, "OnGunNextButton")], font=40),
        marked(control("Back", "Back", (0.05, 0.05, 0.3, 0.15), [bind(SHOP, "OnBackButton")]), BACK),
        control("StartMission", "Start mission", (0.62, 0.05, 0.95, 0.15), [bind(SHOP, "OnStartMissionButton")],
                font=26),
        # The message pop-up, over everything and modal: its shade covers the whole page and
        # takes every touch, so nothing behind it is pressed. Child 1 is the watch-video
        # control, which the advertising side ties to a rewarded video.
        {"name": "Dialogue", "active": False, "rect": box(0, 0, 1, 1), "children": [
            {"name": "Shade", "rect": box(0, 0, 1, 1), "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.55]}}],
             "children": [backing("Box", (0.25, 0.3, 0.75, 0.7), [0.08, 0.1, 0.08, 1])]},
            control("WatchVideo", "Watch video", (0.28, 0.34, 0.49, 0.436), []),
            label("Message", "", (0.28, 0.5, 0.72, 0.676), font=24),
            marked(control("Close", "Close", (0.51, 0.34, 0.72, 0.436), [bind(SHOP, "OnCloseDialogueButton")]), BACK),
        ]},
    ], fields={
        "guns": [f"{SHOP}/Guns/Gun {n}" for n in range(1, 6)],
        "coinsText": SHOP + "/TopBar/Coins#Text",
        "dialogue": SHOP + "/Dialogue",
        "dialogueText": SHOP + "/Dialogue/Message#Text",
    })


@adverts.menu_adverts
def menu_scene():
    pages = [main_menu(), mode_selection(), level_selection(), gun_shop(), trophies.trophies_page(),
             loading_screen("gameplay")]
    paths = ["Canvas/" + p["name"] + "#" + p["components"][0]["type"] for p in pages]
    pages.append(extras_panel())
    return {"format": 1, "scene": "menu", "objects": menu_backdrop.backdrop_objects() + [
        looping_sound("Music", "sounds/menu_music", 0.4, music=True),
        # A copy for starting the menu scene on its own; with the start-up scene first it
        # meets the surviving state object and removes itself.
        game_state(),
        ui_manager(paths),
        canvas(pages),
    ]}
