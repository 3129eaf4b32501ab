"""Adverts and consent in the scene data: the advert components of the menu and gameplay
scenes, the watch-video controls that pay a screen's reward only for a video watched to the
end, the consent prompt with its rejection prompt, and the characters panel.

The scene generators stay as they are and take these in through a decorator:

    @adverts.menu_adverts
    def menu_scene(): ...

Everything is found by path or by component type, so the pages may be laid out anew freely.
"""

import functools

from .common import BACK, FULL, PANEL_PICTURE, control, label, marked, rect, rounded, text

# Our own configured values: no real ad network knows them.
APP_ID = "brannoch-app-1"
BANNER_UNITS = {"menu": "brannoch-banner-menu", "gameplay": "brannoch-banner-gameplay"}
INTERSTITIAL_UNIT = "brannoch-interstitial"
REWARDED_UNIT = "brannoch-rewarded-video"
PRIVACY_POLICY = "https://brannoch.example/privacy"

# buychar2 ... buychar6 and their prices in "coins".
UNLOCKS = [("buychar2", 240), ("buychar3", 300), ("buychar4", 400), ("buychar5", 450), ("buychar6", 500)]


# --- finding things in a scene dict ------------------------------------------------------------

def _children(node):
    return node.get("children", []) if "objects" not in node else node["objects"]


def find(scene, path):
    """The object at a scene path ("Canvas/GameOver/Ins"), or None."""
    node = scene
    for name in path.split("/"):
        node = next((c for c in _children(node) if c.get("name") == name), None)
        if node is None:
            return None
    return node


def _walk(node, path=""):
    for child in _children(node):
        here = f"{path}/{child.get('name', '')}" if path else child.get("name", "")
        yield here, child
        yield from _walk(child, here)


def find_component(scene, kind):
    """(path, object, component) of the first component of that type, or None."""
    for path, obj in _walk(scene):
        for comp in obj.get("components", []):
            if comp.get("type") == kind:
                return path, obj, comp
    return None


def _component(obj, kind):
    return next((c for c in obj.get("components", []) if c.get("type") == kind), None)


# --- building blocks ---------------------------------------------------------------------------

def _button(name, label, bindings, pos, size=(300, 64), color=(0.18, 0.32, 0.16, 0.95), extra=None,
            anchor=(0.5, 0.5)):
    components = [{"type": "Image", "fields": rounded(color)},
                  {"type": "Button", "fields": {"on_click": bindings}}]
    components += extra or []
    return {"name": name, "rect": rect(pos, size, anchors=(anchor, anchor), pivot=anchor), "components": components,
            "children": [text("Label", label, size=size, font=24)]}


def _panel(name, children, size=(0, 0), anchors=FULL, active=True, color=(0.05, 0.07, 0.05, 0.92)):
    # A shade over the whole screen stays square; a dialogue is rounded.
    fields = {"color": list(color)} if anchors == FULL else rounded(color, PANEL_PICTURE)
    return {"name": name, "active": active, "rect": rect(size=size, anchors=anchors),
            "components": [{"type": "Image", "fields": fields}], "children": children}


def advert_components(scene_name):
    """The banner, the interstitial and the rewarded video of a scene, on one object."""
    return {"name": "Adverts", "components": [
        {"type": "admobbanner", "fields": {"AppID": APP_ID, "BannerAdUnitID": BANNER_UNITS[scene_name]}},
        {"type": "admobinerstial", "fields": {"AppID": APP_ID, "inerstialadunitID": INTERSTITIAL_UNIT}},
        {"type": "admobrewarded", "fields": {"AppID": APP_ID, "rewardedadunitID": REWARDED_UNIT}},
    ]}


def offer_video(scene, control_path, reward_target, reward_handler, message_path):
    """Turns the control at control_path into a watch-video control: its press asks for a video,
    and reward_target's reward_handler runs only on that video's rewarded event."""
    control = find(scene, control_path)
    if control is None:
        return False
    button = _component(control, "Button")
    if button is None:
        return False
    button.setdefault("fields", {})["on_click"] = [{"target": control_path, "handler": "WatchVideo"}]
    control["components"] = [c for c in control["components"] if c.get("type") != "RewardedVideoOffer"]
    control["components"].append({"type": "RewardedVideoOffer", "fields": {
        "rewarded": "Adverts#admobrewarded",
        "message": message_path,
        "onRewarded": [{"target": reward_target, "handler": reward_handler}],
    }})
    return True


# --- the gameplay scene ------------------------------------------------------------------------

BANNER_HEIGHT = 50


def _clear_of_top_banner(obj):
    """Moves a centre-anchored element down so the top banner does not cover it."""
    r = obj.get("rect", {})
    if r.get("anchor_min") != [0.5, 0.5] or r.get("anchor_max") != [0.5, 0.5]:
        return
    top = r["anchored_position"][1] + r["size"][1] * (1 - r.get("pivot", [0.5, 0.5])[1])
    overlap = top - (360 - BANNER_HEIGHT)  # canvas pixels above the banner's lower edge
    if overlap > 0:
        r["anchored_position"][1] -= overlap


def add_gameplay_adverts(scene):
    scene["objects"].append(advert_components("gameplay"))
    # The banner takes the top of the screen: the countdown sits just below it.
    timer = find(scene, "Canvas/TimerLabel")
    if timer is not None:
        _clear_of_top_banner(timer)
    # Game over: more time for a video watched to the end.
    ins = find(scene, "Canvas/GameOver/Ins")
    if ins is not None:
        ins.setdefault("children", []).append(
            label("NoVideo", "", (0.15, 0.055, 0.85, 0.16), font=24, active=False))
        offer_video(scene, "Canvas/GameOver/Ins/WatchVideo", "Canvas/GameOver", "OnRewardedVideoAdCompletedGameOver",
                    "Canvas/GameOver/Ins/NoVideo#Text")
    # An interstitial, when one is loaded, on the way back from a completed level.
    cont = find(scene, "Canvas/LevelComplete/Continue")
    if cont is not None and _component(cont, "Button") is not None:
        _component(cont, "Button").setdefault("fields", {}).setdefault("on_click", []).append(
            {"target": "Adverts", "handler": "showadinestial"})
    return scene


# --- the menu scene ----------------------------------------------------------------------------

def consent_prompt():
    prompt = _panel("GDPR", [
        _panel("Dialog", [
            text("Title", "Your privacy", (0, 150), (800, 60), font=40),
            text("Text", "We show adverts to keep Brannoch free. Do you agree to our use of your data for them?",
                 (0, 60), (800, 100), font=24),
            _button("Accept", "I accept", [{"target": "HEYZAPCALL", "handler": "IACCEPT"}], (-170, -60)),
            _button("Reject", "No, thanks",
                    [{"target": "HEYZAPCALL", "handler": "RejectGdpr"},
                     {"target": "Canvas/GDPR/Dialog/Reject", "handler": "Switch"}], (170, -60),
                    color=(0.35, 0.18, 0.16, 0.95),
                    extra=[{"type": "PanelSwitch", "fields": {"hide": ["Canvas/GDPR"],
                                                              "show": ["Canvas/GDPRRejection"]}}]),
            _button("PrivacyPolicy", "Privacy policy", [{"target": "HEYZAPCALL", "handler": "PRIVACYPOLICY"}],
                    (0, -150), size=(300, 50), color=(0.12, 0.16, 0.3, 0.95)),
        ], size=(900, 420), anchors=((0.5, 0.5), (0.5, 0.5)), color=(0.1, 0.14, 0.1, 1)),
    ], color=(0, 0, 0, 0.7))
    rejection = _panel("GDPRRejection", [
        _panel("Dialog", [
            text("Text", "Without your consent some features may not work. Go back to the consent prompt?",
                 (0, 60), (800, 100), font=24),
            _button("Yes", "Yes",
                    [{"target": "HEYZAPCALL", "handler": "yesfromrejectiongdp"},
                     {"target": "Canvas/GDPRRejection/Dialog/Yes", "handler": "Switch"}], (-170, -60),
                    extra=[{"type": "PanelSwitch", "fields": {"hide": ["Canvas/GDPRRejection"]}}]),
            _button("No", "No",
                    [{"target": "HEYZAPCALL", "handler": "nofromrejectiongdp"},
                     {"target": "Canvas/GDPRRejection/Dialog/No", "handler": "Switch"}], (170, -60),
                    color=(0.35, 0.18, 0.16, 0.95),
                    extra=[{"type": "PanelSwitch", "fields": {"hide": ["Canvas/GDPRRejection"]}}]),
        ], size=(900, 320), anchors=((0.5, 0.5), (0.5, 0.5)), color=(0.1, 0.14, 0.1, 1)),
    ], active=False, color=(0, 0, 0, 0.7))
    return prompt, rejection


def characters_panel():
    # Laid out in shares of the screen, so the five unlocks and the close fit the smallest window.
    unlocks = []
    for i, (handler, price) in enumerate(UNLOCKS):
        top = 0.76 - 0.115 * i
        unlocks.append(control(f"Unlock{i + 1}", f"Character {i + 2}: {price}",
                               (0.25, top - 0.09, 0.75, top),
                               [{"target": "HEYZAPCALL", "handler": handler},
                                {"target": "Canvas/Characters", "handler": "Refresh"}], color=(0.18, 0.32, 0.16, 0.95)))
    return {"name": "Characters", "active": False, "rect": rect(anchors=FULL),
            "components": [
                {"type": "Image", "fields": {"color": [0.05, 0.07, 0.05, 0.96]}},
                {"type": "StoredValueLabel", "fields": {"label": "Canvas/Characters/Coins#Text", "key": "coins",
                                                        "prefix": "Character coins: "}},
                {"type": "PanelSwitch", "fields": {"hide": ["Canvas/Characters"]}},
            ],
            "children": [
                label("Title", "Characters", (0.1, 0.86, 0.9, 0.97), font=40),
                # A balance of its own, apart from the coins the top bar shows: named so, or the two
                # figures under one word disagree.
                label("Coins", "Character coins: 0", (0.2, 0.79, 0.8, 0.86), font=28),
            ] + unlocks + [
                marked(control("Close", "Close", (0.38, 0.05, 0.62, 0.14), [{"target": "Canvas/Characters", "handler": "Switch"}],
                               color=(0.18, 0.32, 0.16, 0.95)), BACK),
            ]}


def _main_menu_page(scene):
    """The page the screen manager opens as the main menu (its Name is 0)."""
    for path, obj in _walk(scene):
        for comp in obj.get("components", []):
            if comp.get("fields", {}).get("Name") == 0 and "isTimeScaleSetZero" in comp.get("fields", {}):
                return path, obj
    return None


def add_menu_adverts(scene):
    scene["objects"].append(advert_components("menu"))
    scene["objects"].append({"name": "HEYZAPCALL", "components": [
        {"type": "HEYZAPCALL", "fields": {"gdprscence": "Canvas/GDPR", "privacyPolicyURL": PRIVACY_POLICY}}]})
    canvas = find(scene, "Canvas")
    prompt, rejection = consent_prompt()
    # Last on the canvas, so they cover the pages.
    canvas.setdefault("children", []).extend([characters_panel(), prompt, rejection])
    page = _main_menu_page(scene)
    if page is not None:
        path, obj = page
        obj.setdefault("children", []).append(
            _button("Characters", "Characters", [{"target": f"{path}/Characters", "handler": "Switch"}],
                    (-40, 40), size=(240, 60), anchor=(1, 0),
                    extra=[{"type": "PanelSwitch", "fields": {"show": ["Canvas/Characters"]}}]))
    # The gun shop's watch-video control (child 1 of its message pop-up) pays its coins only
    # for a video watched to the end.
    shop = find_component(scene, "SelectionMenu")
    if shop is not None:
        shop_path, _, comp = shop
        dialogue = comp.get("fields", {}).get("dialogue")
        popup = find(scene, dialogue) if isinstance(dialogue, str) else None
        if popup is not None and len(popup.get("children", [])) > 1:
            control = f"{dialogue}/{popup['children'][1]['name']}"
            offer_video(scene, control, shop_path, "OnRewardedVideoCompletedShop",
                        comp["fields"].get("dialogueText"))
    return scene


# --- decorators for the scene generators -------------------------------------------------------

def gameplay_adverts(make):
    @functools.wraps(make)
    def wrapped(*args, **kwargs):
        return add_gameplay_adverts(make(*args, **kwargs))
    return wrapped


def menu_adverts(make):
    @functools.wraps(make)
    def wrapped(*args, **kwargs):
        return add_menu_adverts(make(*args, **kwargs))
    return wrapped
