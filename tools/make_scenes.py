#!/usr/bin/env python3
"""Writes the game's three scenes (content/scenes/*.json); each scene's generator lives in
tools/scenes/.

The levels are many and alike, so they are generated rather than edited by hand; the files
stay plain JSON a designer can read and tweak afterwards. Run from anywhere:
    python3 tools/make_scenes.py
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from scenes.animals import write_resources as write_animals  # noqa: E402
from scenes.gameplay import gameplay_scene  # noqa: E402
from scenes.hunt import write_bullet_template  # noqa: E402
from scenes.menu import menu_scene  # noqa: E402
from scenes.start import start_scene  # noqa: E402
from scenes import bonus, decorations, meshes, pictures, voices, widgets  # noqa: E402

CONTENT = pathlib.Path(__file__).resolve().parent.parent / "content"


def main():
    write_bullet_template()
    write_animals()
    scenes = {"start": start_scene(), "menu": menu_scene(), "gameplay": decorations.decorate_gameplay(gameplay_scene())}
    for name, scene in scenes.items():
        path = CONTENT / "scenes" / f"{name}.json"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(scene, indent=1) + "\n")
        print("wrote", path.relative_to(CONTENT.parent))
    write_extras()


def write_extras():
    """The widget stack's and the bonus field's scenes and resources, the pictures and calls the
    effects use, and the meshes of the rifle and the animals' heads."""
    extras = {CONTENT / "scenes" / "widgets.json": widgets.widgets_scene(),
              CONTENT / "scenes" / "bonus.json": bonus.bonus_scene()}
    for name, data in {**widgets.resources(), **bonus.resources()}.items():
        extras[CONTENT / "resources" / f"{name}.json"] = data
    for path, data in extras.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(data, indent=1) + "\n")
        print("wrote", path.relative_to(CONTENT.parent))
    for name, text in meshes.meshes().items():
        path = CONTENT / "resources" / f"{name}.obj"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
        print("wrote", path.relative_to(CONTENT.parent))
    binary = {f"{name}.png": data for name, data in pictures.pictures().items()}
    binary.update({f"{name}.wav": data for name, data in voices.voices().items()})
    for name, data in binary.items():
        path = CONTENT / "resources" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print("wrote", path.relative_to(CONTENT.parent))


if __name__ == "__main__":
    main()
