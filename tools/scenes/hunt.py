"""The hunt's pieces of the gameplay scene: the player's rig with its five guns, the action
camera with its two presets, the bullet template, each level's wind, and the overlay's
zoom slider, fire button and readouts."""

import json
import pathlib

from . import guns
from .common import FULL, PANEL_PICTURE, button, rect, rounded, text

RESOURCES = pathlib.Path(__file__).resolve().parent.parent.parent / "content" / "resources"

# The guns' figures come from the table the shop is written from (tools/scenes/guns.py): rising
# damage, magnification and muzzle speed; all bolt actions. Zoom lists give the field of view
# for 2x, 3x, ... (60 / magnification); the last entry is the unzoomed view.
UNZOOMED_FOV = 60


def zoom_list(highest):
    return [round(UNZOOMED_FOV / m, 3) for m in range(2, highest + 1)] + [UNZOOMED_FOV]


def gun(n, g):
    muzzle = g["look"]["muzzle"]
    return {"name": f"Gun {n}", "active": n == 1, "transform": {"position": [0.25, -0.22, 0.5]},
            "components": [
                {"type": "AudioSource", "fields": {"play_on_awake": False}},
                {"type": "Gun", "fields": {
                    "damage": g["damage"], "hit_force": 3000, "fire_interval": 0.2, "magazine_size": g["magazine"],
                    "reload_time": g["reload"], "bolt_time": g["bolt"], "spread": g["spread"],
                    "muzzle_speed": g["muzzle_speed"], "bullet_template": "bullets/rifle", "look_sensitivity": 1.0,
                    "zoom_fov_levels": zoom_list(g["magnification"]), "recoil": g["recoil"],
                    "fire_sound": "sounds/rifle_shot", "bolt_sound": "sounds/bolt",
                    "muzzle_flash": f"Player/Main Camera/Gun {n}/Muzzle Flash",
                    "view_camera": "Player/Main Camera#Camera"}}],
            "children": [
                # The rifle's own colours (walnut, blued steel, the scope) are in the mesh.
                {"name": "Rifle",
                 "components": [{"type": "MeshRenderer", "fields": {
                     "primitive": 5, "mesh": guns.mesh_name(n), "cast_shadows": False,
                     "material": {"_Color": [1, 1, 1, 1]}}}]},
                # Just past the muzzle; drawn by the window as a glow, at the muzzle or across the scope.
                {"name": "Muzzle Flash", "active": False, "transform": {"position": [0, 0, round(muzzle + 0.05, 3)]},
                 "components": [effect(FLASH, [1, 0.8, 0.35, 0.95], 0.35, 0)]},
            ]}


def player_rig():
    """The player: look controller, gun handler, sniper manager and the touch controls, with the
    view camera carrying the guns."""
    rifles = [gun(n, g) for n, g in enumerate(guns.GUNS, start=1)]
    return {"name": "Player", "tag": "Player", "transform": {"position": [0, 0, 0]},
            "components": [
                {"type": "Player"},
                {"type": "LookController", "fields": {"view": "Player/Main Camera"}},
                {"type": "GunHandler", "fields": {"guns": [f"Player/Main Camera/Gun {n}#Gun"
                                                           for n in range(1, len(guns.GUNS) + 1)]}},
                {"type": "SniperManager"},
                {"type": "TouchPad", "fields": {"anchor": 3, "area": [0, 0, 768, 720], "knob": "ui/knob"}},
                {"type": "FPSInputControllerMobile", "fields": {
                    "zoomSlider": "Canvas/GamePlay/ZoomingSlider#Slider",
                    "touchAim": "Player#TouchPad", "TouchSensMult": 0.05}},
            ],
            "children": [
                {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1.7, 0]},
                 "components": [
                     {"type": "Camera", "fields": {"field_of_view": UNZOOMED_FOV, "near_clip": 0.3,
                                                   "far_clip": 2500}},
                     {"type": "AudioListener"}],
                 "children": rifles},
                # Every shot and hit counted, every kill into the trophy log.
                {"name": "Shooting Record", "components": [{"type": "ShootingRecord"}]},
                # At the player's ear, whatever the range: the shot struck, and whether it killed.
                {"name": "Hit Confirmation", "components": [
                    {"type": "AudioSource", "fields": {"play_on_awake": False, "volume": 0.8}},
                    {"type": "HitConfirmation", "fields": {
                        "HitSound": "sounds/hit_confirm", "HeadSound": "sounds/head_confirm",
                        "KillSound": "sounds/kill_confirm"}}]},
            ]}


FOLLOW_FOV = 40


def action_camera():
    """The bullet camera: the first preset stages the last animal of a level, the second every
    other shot."""
    # Beside the bullet and behind it by ZoomMulti metres, with a view wide enough to hold the
    # bullet off to one side and what it will strike ahead of it.
    def preset(name, zoom_multi, slow_hold):
        return {"name": name, "components": [{"type": "BulletFollowPreset", "fields": {
            "ZoomMulti": zoom_multi, "slow_hold": slow_hold, "shoot_fov": FOLLOW_FOV}}]}
    return {"name": "ActionCamera",
            "components": [
                {"type": "Camera", "fields": {"field_of_view": UNZOOMED_FOV, "near_clip": 0.05,
                                              "far_clip": 2500}},
                {"type": "ActionCamera", "fields": {
                    "presets": ["ActionCamera/Last Animal#BulletFollowPreset",
                                "ActionCamera/Every Animal#BulletFollowPreset"],
                    # The pause and result screens own the time scale outside the slow motion.
                    "other_time_system": True}},
                {"type": "ActionCameraRules"},
            ],
            "children": [preset("Last Animal", 1.5, 6), preset("Every Animal", 1, 6)]}


def score_counter():
    return {"name": "ScoreCounter", "components": [{"type": "ScoreCounter", "fields": {
        "label": "Canvas/ScoreLabel#Text"}}]}


def score_label():
    # Under the countdown, clear of the wind arrow and the map button on the smallest screen;
    # the kill banner goes under it.
    return pinned(text("ScoreLabel", "", size=(460, 28), font=22), "top", (0, -136), (460, 28))


def wind_for(n):
    """Wind grows with the level: none in level 1, then a little more each level, turning."""
    if n == 1:
        return [0, 0, 0]
    strength = round(0.6 * (n - 1), 2)
    # Directions turn round the compass from level to level.
    dirs = [(1, 0), (0.7, 0.7), (0, 1), (-0.7, 0.7), (-1, 0), (-0.7, -0.7), (0, -1), (0.7, -0.7)]
    dx, dz = dirs[n % len(dirs)]
    return [round(dx * strength, 2), 0, round(dz * strength, 2)]


def environment(n):
    return {"name": "Environment", "components": [{"type": "AS_Environment", "fields": {"WindSpeed": wind_for(n)}}]}


CORNERS = {"top_left": (0, 1), "top": (0.5, 1), "top_right": (1, 1), "right": (1, 0.5),
           "bottom_right": (1, 0), "bottom_left": (0, 0), "left": (0, 0.5)}


def pinned(obj, corner, offset, size):
    """Places a user-interface object `offset` pixels in from a corner of the screen, so the
    overlay lays out at any window size."""
    a = CORNERS[corner]
    obj["rect"] = {"anchored_position": list(offset), "size": list(size), "anchor_min": list(a),
                   "anchor_max": list(a), "pivot": list(a)}
    return obj


def fades_in_action(obj):
    """The control fades while the bullet camera runs and keeps working."""
    obj["components"] += [{"type": "CanvasGroup"}, {"type": "FadeDuringAction"}]
    return obj


def zoom_slider():
    """The zoom slider with the label chain the zoom reads: "Handle Slide Area" / handle / label.
    Its range follows the carried gun when a level starts: -1 unzoomed, up to the strongest."""
    slider = pinned(fades_in_action({"name": "ZoomingSlider",
            "components": [
                {"type": "Image", "fields": rounded([0.85, 0.85, 0.8, 0.35], PANEL_PICTURE)},
                {"type": "Slider", "fields": {
                    "min_value": -1, "max_value": 2, "whole_numbers": True, "direction": 2, "value": -1,
                    "handle_rect": "Canvas/GamePlay/ZoomingSlider/Handle Slide Area/Handle",
                    "on_value_changed": [{"target": "Player", "handler": "SetZoom"}]}},
                {"type": "ZoomSliderMarker"}],
            "children": [
                {"name": "Handle Slide Area", "rect": rect(anchors=((0, 0), (1, 1))),
                 "children": [
                     {"name": "Handle", "rect": rect((0, 0), (64, 40)),
                      "components": [{"type": "Image", "fields": rounded([0.85, 0.75, 0.4, 0.95])}],
                      "children": [text("Label", "1x", size=(64, 40), font=22)]},
                 ]},
            ]}), "right", (-38, 0), (44, 0))
    # Its height is a share of the screen's, under the map button at any size, beside the fire
    # button.
    slider["rect"]["anchor_min"], slider["rect"]["anchor_max"] = [1, 0.06], [1, 0.5]
    return slider


def fire_button():
    """The FIRE button, marked so the window's fire keys find it."""
    fire = button("FireButton", "FIRE", "Player", "OnShootButton", (0, 0), (140, 140))
    fire["components"].append({"type": "FireButtonMarker"})
    return fire


def hunt_controls():
    """The overlay's hunt controls and readouts, after its contract children."""
    return [
        zoom_slider(),
        pinned(fades_in_action(fire_button()), "bottom_right", (-110, 30), (140, 140)),
        {"name": "Readouts", "rect": rect(anchors=FULL),
         "components": [{"type": "HuntReadouts", "fields": {
             "windLabel": "Canvas/GamePlay/Readouts/Wind#Text",
             "windArrow": "Canvas/GamePlay/Readouts/WindArrow",
             "rangeLabel": "Canvas/GamePlay/Readouts/Range#Text",
             "centreMark": "Canvas/GamePlay/Readouts/CentreMark"}}],
         "children": [
             pinned(text("Wind", "Wind 0.0", size=(130, 40), font=22), "top_left", (20, -105), (130, 40)),
             centred(pinned({"name": "WindArrow", "components": [{"type": "Image", "fields": {
                 "sprite": "effects/wind_arrow", "color": [0.95, 0.95, 0.7, 0.95], "raycast_target": False}}]},
                 "top_left", (190, -116), (48, 18))),
             # Just under the crosshair, above the lower controls on the shortest window.
             text("Range", "", (0, -50), (180, 32), font=22, active=False),
             {"name": "CentreMark", "active": False, "rect": rect((0, 0), (10, 10)),
              "components": [{"type": "Image", "fields": {"sprite": "effects/centre_mark", "color": [1, 1, 1, 0.9],
                                                          "raycast_target": False}}]},
         ]},
        hit_markers(),
        kill_banner(),
        mini_map(),
    ]


def centred(obj):
    """Moves a pinned object's pivot to its middle, where it stays when it turns."""
    r = obj["rect"]
    r["anchored_position"] = [r["anchored_position"][0] + (0.5 - r["pivot"][0]) * r["size"][0],
                              r["anchored_position"][1] + (0.5 - r["pivot"][1]) * r["size"][1]]
    r["pivot"] = [0.5, 0.5]
    return obj


def picture_at(name, sprite, pos, size, color=(1, 1, 1, 1), active=True):
    return {"name": name, "active": active, "rect": rect(pos, size),
            "components": [{"type": "Image", "fields": {"sprite": sprite, "color": list(color), "raycast_target": False}}]}


def hit_markers():
    """At the crosshair, a moment after a hit: white ticks for the body, red ones and a ring for
    the head."""
    return {"name": "HitMarkers", "rect": rect(anchors=FULL),
            "components": [{"type": "HitMarker", "fields": {
                "bodyMarker": "Canvas/GamePlay/HitMarkers/Body", "headMarker": "Canvas/GamePlay/HitMarkers/Head",
                "showSeconds": 0.3}}],
            "children": [picture_at("Body", "effects/hit_body", (0, 0), (64, 64), active=False),
                         picture_at("Head", "effects/hit_head", (0, 0), (80, 80), active=False)]}


def kill_banner():
    """A kill's banner under the score line, above the crosshair on the shortest window, and its
    points rising by the counter."""
    banner = pinned({"name": "Banner", "active": False,
                     "components": [{"type": "Image", "fields": rounded([0.05, 0.07, 0.05, 0.72], PANEL_PICTURE,
                                                                        raycast_target=False)}],
                     "children": [text("Label", "", size=(580, 34), font=22)]}, "top", (0, -166), (580, 34))
    # Beside the counter, left of the countdown and of an advert banner at the top.
    points = pinned(text("Points", "", size=(76, 32), font=20), "top_left", (156, -30), (76, 32))
    points["components"][0]["fields"]["color"] = [1, 0.85, 0.35, 1]
    points["components"][0]["fields"]["alignment"] = 3
    return {"name": "KillBanner", "rect": rect(anchors=FULL),
            "components": [{"type": "KillBanner", "fields": {
                "banner": "Canvas/GamePlay/KillBanner/Banner", "label": "Canvas/GamePlay/KillBanner/Banner/Label#Text",
                "pointsLabel": "Canvas/GamePlay/KillBanner/Points#Text", "showSeconds": 1.5}}],
            "children": [banner, points]}


MAP_MARKS = 16


def mini_map():
    """The map in the lower left corner, shown by the "Map" control: the ground round the player from above, the player's spot
    and view, a red mark at each live animal."""
    base = "Canvas/GamePlay/MiniMapView/Panel"
    marks = [picture_at(f"Mark {i}", "effects/map_dot", (0, 0), (11, 11), (1, 0.25, 0.2, 1), active=False)
             for i in range(1, MAP_MARKS + 1)]
    panel = pinned({"name": "Panel", "active": False,
                    "components": [{"type": "Image", "fields": rounded([0, 0, 0, 0.6], PANEL_PICTURE,
                                                                       raycast_target=False)}],
                    "children": [
                        {"name": "Ground", "rect": {**rect(anchors=FULL), "size": [-8, -8]},
                         "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 1], "raycast_target": False}}]},
                        picture_at("Cone", "effects/view_cone", (0, 0), (96, 96), (1, 1, 0.85, 0.55)),
                        picture_at("Player", "effects/map_dot", (0, 0), (13, 13), (0.35, 0.75, 1, 1)),
                    ] + marks}, "bottom_left", (20, 20), (228, 228))
    return {"name": "MiniMapView", "rect": rect(anchors=FULL),
            "components": [{"type": "MiniMap", "fields": {
                "panel": base, "ground": base + "/Ground#Image", "playerMark": base + "/Player",
                "viewCone": base + "/Cone", "animalMarks": [f"{base}/Mark {i}" for i in range(1, MAP_MARKS + 1)],
                "Span": 600}}],
            "children": [panel]}


def map_button():
    """The overlay's "Map" control: the overlay's own handler (which does nothing), then ours
    that shows and hides the map."""
    control = button("MiniMap", "Map", "Canvas/GamePlay", "DisableMiniMap", (0, 0), (80, 80))
    control["components"][1]["fields"]["on_click"].append(
        {"target": "Canvas/GamePlay/MiniMapView", "handler": "ToggleMiniMap"})
    control["components"].append({"type": "MapButtonMarker"})
    return control



BULLET_SCALE = 4


def write_bullet_template():
    bullet = {"template": {"name": "Bullet", "tag": "Bullet", "layer": 2,
                           "components": [
                               {"type": "Bullet", "fields": {"damage": 10, "hit_force": 3000, "lifetime": 6,
                                                             "impact_effect": "effects/impact",
                                                             "impact_lifetime": 8}},
                               {"type": "BulletMarker"},
                               # The spitzer drawn four times its size, so it reads beside the
                               # bullet camera; its colours are in the mesh.
                               {"type": "MeshRenderer", "fields": {
                                   "primitive": 5, "mesh": "meshes/bullet", "size": [BULLET_SCALE] * 3,
                                   "cast_shadows": False, "material": {"_Color": [1, 1, 1, 1]}}}]}}
    path = RESOURCES / "bullets" / "rifle.json"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(bullet, indent=1) + "\n")
    # Where a bullet strikes an animal: a spray of blood and a dark wound that stays on the part
    # (the receiver's decal lifetime, 10 s).
    decal = {"template": {"name": "Blood Spot", "layer": 2, "components": [
        effect(WOUND, [0.3, 0.03, 0.02, 0.95], 0.12, 10),
        effect(SPRAY, [0.55, 0.05, 0.04, 0.9], 0.6, 0.45)]}}
    path = RESOURCES / "effects" / "blood_spot.json"
    path.write_text(json.dumps(decal, indent=1) + "\n")
    # Where a bullet strikes the ground or a thing: a puff of dust and a small dark mark.
    impact = {"template": {"name": "Impact", "layer": 2, "components": [
        effect(PUFF, [0.8, 0.72, 0.58, 0.85], 1.4, 1.0),
        effect(MARK, [0.1, 0.08, 0.06, 0.85], 0.12, 8)]}}
    path = RESOURCES / "effects" / "impact.json"
    path.write_text(json.dumps(impact, indent=1) + "\n")


# Effect kinds, as the engine numbers them.
PUFF, MARK, SPRAY, WOUND, FLASH = range(5)


def effect(kind, color, size, lifetime):
    return {"type": "Effect", "fields": {"kind": kind, "color": color, "size": size, "lifetime": lifetime}}
