"""Building blocks shared by the scene generators: rectangles, labels, buttons, screens."""

SCREEN = {"MAIN_MENU": 0, "SELECTION_MENU": 1, "GAME_PLAY": 2, "PAUSE": 3, "GAME_OVER": 4,
          "LEVEL_COMPLETE": 5, "LEVEL_SELECTION": 6, "SETTINGS": 7, "LOADING": 8, "MODE_SELECTION": 9,
          "TROPHIES": 11}


# Buttons and panels are drawn from white rounded pictures (tools/make_pictures.py), sliced so
# their corners keep their size at any size of the control, and tinted by the image's colour.
BUTTON_PICTURE = "ui/button"
PANEL_PICTURE = "ui/panel"
SLICED = 1  # ImageType


def rounded(color, picture=BUTTON_PICTURE, **fields):
    """The fields of an Image drawing `picture` sliced, tinted by `color`."""
    return {"sprite": picture, "type": SLICED, "color": list(color), **fields}


def rect(pos=(0, 0), size=(0, 0), anchors=((0.5, 0.5), (0.5, 0.5)), pivot=(0.5, 0.5)):
    return {"anchored_position": list(pos), "size": list(size), "anchor_min": list(anchors[0]),
            "anchor_max": list(anchors[1]), "pivot": list(pivot)}


FULL = ((0, 0), (1, 1))


def at_corner(obj, anchor, offset, size):
    """Places a user-interface object `offset` pixels in from the screen point `anchor` (a
    fraction of the screen, y up), pinned by the same point of its own, so it holds at any
    window size."""
    obj["rect"] = {"anchored_position": list(offset), "size": list(size), "anchor_min": list(anchor),
                   "anchor_max": list(anchor), "pivot": list(anchor)}
    return obj


def text(name, words, pos=(0, 0), size=(400, 60), font=28, active=True):
    return {"name": name, "active": active, "rect": rect(pos, size),
            "components": [{"type": "Text", "fields": {"text": words, "font_size": font, "alignment": 4,
                                                        "color": [1, 1, 1, 1]}}]}


def button(name, label, target, handler, pos, size=(260, 70), arg=None):
    binding = {"target": target, "handler": handler}
    if arg is not None:
        binding["arg"] = arg
    return {"name": name, "rect": rect(pos, size),
            "components": [{"type": "Image", "fields": rounded([0.18, 0.32, 0.16, 0.9])},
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
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1.7, 0]},
            "components": [{"type": "Camera", "fields": {"field_of_view": 60, "near_clip": 0.3, "far_clip": 2000}}]}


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


# --- layouts in fractions of the parent: they hold at any window size --------------------------

BUTTON_COLOUR = [0.18, 0.32, 0.16, 0.92]
PANEL_COLOUR = [0.05, 0.08, 0.06, 0.88]


def box(x0, y0, x1, y1):
    """A rectangle spanning fractions (x0, y0)-(x1, y1) of its parent, y from the bottom."""
    return {"anchored_position": [0, 0], "size": [0, 0], "anchor_min": [x0, y0], "anchor_max": [x1, y1],
            "pivot": [0.5, 0.5]}


def bind(target, handler, arg=None):
    binding = {"target": target, "handler": handler}
    if arg is not None:
        binding["arg"] = arg
    return binding


def label(name, words, area=(0, 0, 1, 1), font=26, color=(1, 1, 1, 1), align=4, active=True):
    # Labels let touches through to the control they sit on.
    return {"name": name, "active": active, "rect": box(*area),
            "components": [{"type": "Text", "fields": {"text": words, "font_size": font, "alignment": align,
                                                        "color": list(color), "raycast_target": False}}]}


def picture(name, sprite, area, color=(1, 1, 1, 1), active=True, children=None):
    fields = {"color": list(color), "raycast_target": False}
    if sprite:
        fields["sprite"] = sprite
    o = {"name": name, "active": active, "rect": box(*area), "components": [{"type": "Image", "fields": fields}]}
    if children:
        o["children"] = children
    return o


def panel(name, area, children, color=PANEL_COLOUR, active=True, components=None):
    """A backdrop that takes the touches falling on it, so nothing under it is pressed."""
    return {"name": name, "active": active, "rect": box(*area),
            "components": [{"type": "Image", "fields": rounded(color, PANEL_PICTURE)}] + (components or []),
            "children": children}


def marked(obj, marker):
    """`obj` with a marker component: the window, the bots and the staged runs find the control by
    what it is ("BackButtonMarker" on a page's own way back, which Escape presses)."""
    obj["components"].append({"type": marker})
    return obj


BACK = "BackButtonMarker"


def control(name, words, area, on_click, font=24, color=BUTTON_COLOUR, active=True, children=None, components=None):
    """A button in fractions of its parent, its caption as child 0."""
    return {"name": name, "active": active, "rect": box(*area),
            "components": [{"type": "Image", "fields": rounded(color)},
                           {"type": "Button", "fields": {"on_click": list(on_click)}}] + (components or []),
            "children": [label("Label", words, font=font)] + (children or [])}


def page(name, kind, screen_name, children, active=False, fields=None):
    """A full-screen page of the screen manager, over the whole canvas."""
    return screen(name, kind, screen_name, children, active=active, fields=fields)


def top_bar(path):
    """The score and coin strip; `path` is where it sits in the scene."""
    return {"name": "TopBar", "rect": box(0.0, 0.91, 1.0, 1.0),
            "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.55], "raycast_target": False}},
                           {"type": "UITopBar", "fields": {"score": path + "/Score#Text",
                                                           "coins": path + "/Coins#Text"}}],
            "children": [
                label("ScoreCaption", "Score", (0.02, 0, 0.14, 1), font=24, align=5, color=(0.8, 0.85, 0.8, 1)),
                label("Score", "0", (0.15, 0, 0.35, 1), font=26, align=3),
                label("CoinsCaption", "Coins", (0.66, 0, 0.78, 1), font=24, align=5, color=(0.8, 0.85, 0.8, 1)),
                label("Coins", "0", (0.79, 0, 0.98, 1), font=26, align=3),
            ]}


def looping_sound(name, clip, volume=0.5, music=False):
    """An object that plays a sound in a loop from the moment the scene starts (music, ambience);
    music is heard at the player's music volume, the rest at the effects volume."""
    fields = {"clip": clip, "loop": True, "play_on_awake": True, "volume": volume}
    if music:
        fields["music"] = True
    return {"name": name, "components": [{"type": "AudioSource", "fields": fields}]}
