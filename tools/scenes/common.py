"""Building blocks shared by the scene generators: rectangles, labels, buttons, screens."""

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
