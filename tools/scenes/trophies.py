"""The Trophies page of the menu scene: the shooting record over all play, the best kill of each
kind and the log of kills newest first, each row with the kill's picture (or a plain placeholder).

Laid out in shares of the screen like the other pages, so it holds from 800 x 450 to 2560 x 1080;
the rows' words are written by the code (TrophiesPage), a few short lines each."""

from .common import *  # noqa: F401,F403

PAGE = "Canvas/Trophies"
ROWS = 5
ROW_TOP, ROW_HEIGHT, ROW_STEP = 0.775, 0.12, 0.128
# A picture is as wide as a 16:9 frame of the row's height on a 16:9 window.
PICTURE = (0.02, 0.08, 0.235, 0.92)
WORDS = (0.26, 0.04, 0.98, 0.96)
ROW_COLOUR = [0.1, 0.13, 0.1, 0.92]
CAPTION = (0.8, 0.85, 0.8, 1)


def shooting_summary(words, all_play):
    """A label that shows the shooting record: all play, or the level being played."""
    words["components"].append({"type": "ShootingSummary", "fields": {"allPlay": all_play}})
    return words


def row(column, i, x0, x1):
    path = f"{PAGE}/{column}{i + 1}"
    top = ROW_TOP - i * ROW_STEP
    return {"name": f"{column}{i + 1}", "active": False, "rect": box(x0, top - ROW_HEIGHT, x1, top),
            "components": [{"type": "Image", "fields": rounded(ROW_COLOUR, PANEL_PICTURE, raycast_target=False)},
                           {"type": "TrophyRow", "fields": {"picture": path + "/Picture#Image",
                                                            "placeholder": path + "/Picture/NoPicture",
                                                            "words": path + "/Words#Text"}}],
            "children": [
                picture("Picture", None, PICTURE, color=(0.32, 0.34, 0.32, 1), children=[
                    label("NoPicture", "No picture", (0.05, 0.05, 0.95, 0.95), font=13, color=CAPTION)]),
                label("Words", "", WORDS, font=14, align=3),
            ]}


def trophies_page():
    best = [row("Best", i, 0.03, 0.49) for i in range(ROWS)]
    newest = [row("Newest", i, 0.51, 0.97) for i in range(ROWS)]
    return page("Trophies", "TrophiesPage", "TROPHIES", [
        picture("Shade", None, (0, 0, 1, 1), color=(0.03, 0.05, 0.04, 0.9)),
        # At the left: the top's middle is where a banner advert shows.
        label("Title", "Trophies", (0.03, 0.9, 0.29, 0.985), font=30, color=(0.97, 0.92, 0.72, 1), align=3),
        shooting_summary(label("Record", "", (0.03, 0.845, 0.97, 0.895), font=17), all_play=True),
        label("BestCaption", "Best of each kind", (0.03, 0.785, 0.49, 0.835), font=16, color=CAPTION),
        label("NewestCaption", "Newest first", (0.51, 0.785, 0.97, 0.835), font=16, color=CAPTION),
        label("Empty", "No kills yet: every animal you bring down is kept here, with its picture.",
              (0.06, 0.5, 0.94, 0.7), font=22, active=False),
        *best, *newest,
        marked(control("Back", "Back", (0.03, 0.03, 0.2, 0.12), [bind(PAGE, "OnBackButton")], font=22), BACK),
        label("Kept", "Keeps the newest 500 and the best of each kind",
              (0.22, 0.03, 0.49, 0.12), font=13, color=CAPTION, active=False),
        control("Newer", "Newer", (0.51, 0.03, 0.72, 0.12), [bind(PAGE, "OnNewerButton")], font=22, active=False),
        control("Older", "Older", (0.76, 0.03, 0.97, 0.12), [bind(PAGE, "OnOlderButton")], font=22, active=False),
    ], fields={
        "bestRows": [f"{PAGE}/Best{i + 1}" for i in range(ROWS)],
        "newestRows": [f"{PAGE}/Newest{i + 1}" for i in range(ROWS)],
        "newestCaption": PAGE + "/NewestCaption#Text",
        "emptyNote": PAGE + "/Empty",
        "keptNote": PAGE + "/Kept",
        "newerButton": PAGE + "/Newer",
        "olderButton": PAGE + "/Older",
        "scaledLabels": [PAGE + "/" + n for n in ("Title", "Record", "BestCaption", "NewestCaption", "Back/Label",
                                                  "Newer/Label", "Older/Label")],
    })
