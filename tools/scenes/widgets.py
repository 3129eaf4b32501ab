"""The widget stack: the widget templates, the "WidgetDatabase" asset and the "widgets" scene,
where the pop-up menus open from a main menu widget and the mini game shows a lucky number."""

from .common import *  # noqa: F401,F403

# WidgetName numbers, as the database stores them.
WIDGET = {"MainMenu": 0, "Setting": 1, "AudioSetting": 2, "GameSetting": 3, "SaveSetting": 4, "MiniGame": 5}
# TweenEase numbers used here.
EASE_OUT_BACK, EASE_OUT_QUAD, EASE_OUT_BOUNCE = 27, 2, 24

PANEL_COLOR = [0.12, 0.16, 0.12, 0.95]


def vec3_tween(time, start, end):
    return {"Time": time, "From": list(start), "To": list(end)}


def scale_in(time=0.35, ease=EASE_OUT_BACK):
    """Grows from nothing on show, shrinks away on hide."""
    return {"sScale": vec3_tween(time, (0, 0, 0), (1, 1, 1)), "eScale": [0, 0, 0], "IsScale": True,
            "TweenType": ease}


def slide_up(time=0.45, ease=EASE_OUT_QUAD):
    """Comes up from below the screen to its centre and leaves through the top (screen fractions)."""
    return {"sPosition": vec3_tween(time, (0.5, -0.5, 0), (0.5, 0.5, 0)), "ePosition": [0.5, 1.5, 0],
            "IsPosition": True, "TweenType": ease}


def widget_button(name, label, pos, size=(300, 64)):
    # The widgets add their click listeners themselves: no bindings here.
    return {"name": name, "rect": rect(pos, size),
            "components": [{"type": "Image", "fields": rounded([0.22, 0.4, 0.2, 1])},
                           {"type": "Button"}],
            "children": [text("Label", label, size=size, font=26)]}


def panel(name, kind, title, size, tweens, fields, children):
    return {"template": {
        "name": name, "rect": rect(size=size),
        "components": [{"type": "Image", "fields": rounded(PANEL_COLOR, PANEL_PICTURE)},
                       {"type": "CanvasGroup", "fields": {"alpha": 1, "interactable": True}},
                       {"type": "WidgetTween", "fields": {"TweenData": tweens}},
                       {"type": kind, "fields": fields}],
        "children": [text("Title", title, (0, size[1] / 2 - 50), (size[0] - 40, 60), font=34)] + children,
    }}


def pulse(low=1.0, high=1.08, time=0.6):
    """A gentle endless pulse of a button's scale."""
    return {"type": "BasicTweenUI", "fields": {"tweenType": 2, "fromValue": [low, low, 1], "toValue": [high, high, 1],
                                               "easeType": 14, "loopType": 2, "tweeningTime": time,
                                               "isLocal": True}}


def widget_templates():
    main_menu = panel("MainMenuWidget", "wMainMenu", "Widget stack", (560, 420), scale_in(),
                      {"m_settingButton": "Settings#Button", "m_miniGameButton": "MiniGame#Button"}, [
                          widget_button("Settings", "Settings", (0, 40)),
                          widget_button("MiniGame", "Mini game", (0, -50)),
                      ])
    main_menu["template"]["children"][2]["components"].append(pulse())
    setting = panel("SettingWidget", "wSetting", "Settings", (560, 520), slide_up(),
                    {"m_audioButton": "Audio#Button", "m_gameButton": "Game#Button", "m_saveButton": "Save#Button",
                     "m_closeButton": "Close#Button"}, [
                        widget_button("Audio", "Audio", (0, 110)),
                        widget_button("Game", "Game", (0, 30)),
                        widget_button("Save", "Save changes", (0, -50)),
                        widget_button("Close", "Close", (0, -160), (200, 56)),
                    ])
    audio = panel("AudioSettingsWidget", "wAudioSettings", "Audio", (480, 320), scale_in(0.3),
                  {"m_closeButton": "Close#Button"}, [
                      text("Info", "Sound and music follow the settings page.", (0, 20), (420, 80), font=22),
                      widget_button("Close", "Close", (0, -100), (200, 56)),
                  ])
    game = panel("GameSettingsWidget", "wGameSettings", "Game", (480, 320), scale_in(0.3),
                 {"m_closeButton": "Close#Button"}, [
                     text("Info", "Difficulty and controls live on the settings page.", (0, 20), (420, 80),
                          font=22),
                     widget_button("Close", "Close", (0, -100), (200, 56)),
                 ])
    save = panel("SaveChangesWidget", "wSaveChanges", "Save changes?", (480, 300), scale_in(0.3, EASE_OUT_BOUNCE),
                 {"m_yesButton": "Yes#Button", "m_noButton": "No#Button"}, [
                     widget_button("Yes", "Yes", (-110, -60), (180, 56)),
                     widget_button("No", "No", (110, -60), (180, 56)),
                 ])
    mini = panel("MiniGameWidget", "wMiniGame", "Mini game", (620, 400), slide_up(0.5, EASE_OUT_BACK),
                 {"m_closeButton": "Close#Button", "m_text": "Lucky#Text"}, [
                     text("Lucky", "Press space for your lucky number", (0, 30), (560, 70), font=30),
                     {"name": "Spinner", "rect": rect((0, -50), (64, 64)),
                      "components": [{"type": "Image", "fields": {"sprite": "effects/spinner_1"}},
                                     {"type": "SpriteAnimation", "fields": {
                                         "sprites": [f"effects/spinner_{i}" for i in range(1, 5)],
                                         "frameDuration": 0.12, "loopType": 1}}]},
                     widget_button("Close", "Close", (0, -140), (200, 56)),
                 ])
    return {"widgets/main_menu": main_menu, "widgets/setting": setting, "widgets/audio_settings": audio,
            "widgets/game_settings": game, "widgets/save_changes": save, "widgets/mini_game": mini}


def widget_database():
    # Settings and its save prompt open often: they stay loaded after a pop.
    entries = [("MainMenu", "widgets/main_menu", False), ("Setting", "widgets/setting", True),
               ("AudioSetting", "widgets/audio_settings", False), ("GameSetting", "widgets/game_settings", False),
               ("SaveSetting", "widgets/save_changes", True), ("MiniGame", "widgets/mini_game", False)]
    return {"type": "WidgetDatabase", "data": {"database": [
        {"Id": WIDGET[name], "perfabPath": path, "PoolOnLoad": pooled} for name, path, pooled in entries]}}


def resources():
    """Resource name -> JSON of everything the widget stack loads by name."""
    out = dict(widget_templates())
    out["WidgetDatabase"] = widget_database()
    return out


def widgets_scene():
    back = at_corner(button("Back", "Back", "Canvas/Back", "OnSceneButton", (0, 0), (180, 60)), (0, 1), (20, -20),
                     (180, 60))
    back["components"] += [{"type": "SceneButton", "fields": {"sceneName": "menu"}}, {"type": BACK}]
    return {"format": 1, "scene": "widgets", "objects": [
        camera(),
        # A copy for starting this scene on its own; beside the start-up scene's it removes itself.
        game_state(),
        # Widgets are parented under the canvas tagged "Parent", in front of what it already holds.
        {"name": "Canvas", "tag": "Parent", "rect": rect(anchors=FULL), "components": [{"type": "Canvas"}],
         "children": [
             {"name": "Backdrop", "rect": rect(anchors=FULL),
              "components": [{"type": "Image", "fields": {"color": [0.05, 0.08, 0.06, 1], "raycast_target": False}},
                             # The backdrop fades in from black.
                             {"type": "ColorTweenUI", "fields": {"fromValue": [0, 0, 0, 1],
                                                                 "toValue": [0.09, 0.14, 0.1, 1],
                                                                 "tweeningTime": 1.5, "easeType": 13}}]},
             at_corner(text("Hint", "Space: a lucky number in the mini game", size=(760, 50), font=22), (0.5, 0),
                       (0, 20), (760, 50)),
             back,
         ]},
        # The manager survives scene loads: one that comes with a later visit removes its own
        # object, so the starter sits on an object of its own.
        {"name": "WidgetManager", "components": [{"type": "WidgetManager"}]},
        {"name": "LoadMainMenuWidget", "components": [{"type": "LoadMainMenuWidget"}]},
    ]}
