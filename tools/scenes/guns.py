"""The five guns: one table that both the gameplay scene's guns and the gun shop are written
from, so what the shop promises is what the player carries. Gun n costs 2000 x n coins."""

# Looks, for tools/scenes/meshes.py: the stock's wood or synthetic colour, the metal's
# finish, the muzzle's distance ahead of the action (metres), the scope's size, and whether
# the comb carries a raised cheek piece and the muzzle a brake.
WALNUT = {"stock": (0.46, 0.26, 0.12), "grip": (0.33, 0.18, 0.08)}
SYNTHETIC_BLACK = {"stock": (0.11, 0.11, 0.12), "grip": (0.07, 0.07, 0.08)}
BIRCH_LAMINATE = {"stock": (0.72, 0.6, 0.42), "grip": (0.55, 0.44, 0.3)}
OLIVE_SYNTHETIC = {"stock": (0.3, 0.35, 0.2), "grip": (0.2, 0.24, 0.13)}
ROSEWOOD = {"stock": (0.42, 0.13, 0.08), "grip": (0.28, 0.08, 0.05)}
BLUED, BLACKENED, STAINLESS = (0.13, 0.14, 0.17), (0.07, 0.07, 0.08), (0.62, 0.63, 0.66)

GUNS = [
    {"name": "Ranger .243", "note": "Light and quick: the rifle you start with.",
     "damage": 10, "muzzle_speed": 700, "magnification": 4, "magazine": 5,
     "bolt": 0.9, "reload": 2.6, "spread": 0.03, "recoil": 2.5,
     "look": {"wood": WALNUT, "metal": BLUED, "muzzle": 0.80, "scope": 1.0, "cheek": False, "brake": False}},
    {"name": "Stalker .270", "note": "A flatter shot that carries further.",
     "damage": 14, "muzzle_speed": 800, "magnification": 5, "magazine": 5,
     "bolt": 0.85, "reload": 2.4, "spread": 0.025, "recoil": 2.6,
     "look": {"wood": SYNTHETIC_BLACK, "metal": BLACKENED, "muzzle": 0.86, "scope": 1.12, "cheek": False,
              "brake": False}},
    {"name": "Highland .308", "note": "Hits harder, for the bigger stags.",
     "damage": 18, "muzzle_speed": 880, "magnification": 6, "magazine": 5,
     "bolt": 0.8, "reload": 2.3, "spread": 0.02, "recoil": 2.8,
     "look": {"wood": BIRCH_LAMINATE, "metal": STAINLESS, "muzzle": 0.9, "scope": 1.22, "cheek": True,
              "brake": False}},
    {"name": "Longbow 7mm", "note": "A long barrel and a sharper scope.",
     "damage": 24, "muzzle_speed": 950, "magnification": 7, "magazine": 5,
     "bolt": 0.75, "reload": 2.2, "spread": 0.015, "recoil": 3.0,
     "look": {"wood": OLIVE_SYNTHETIC, "metal": STAINLESS, "muzzle": 1.0, "scope": 1.38, "cheek": True,
              "brake": True}},
    {"name": "Kingfisher .338", "note": "The finest rifle here: the longest reach.",
     "damage": 32, "muzzle_speed": 1050, "magnification": 8, "magazine": 5,
     "bolt": 0.7, "reload": 2.0, "spread": 0.01, "recoil": 3.2,
     "look": {"wood": ROSEWOOD, "metal": BLUED, "muzzle": 1.08, "scope": 1.55, "cheek": True, "brake": True}},
]

# The shop's bars run from nothing to these: the largest figures of any gun, so the best gun
# fills each bar.
BAR_FULL = {"damage": max(g["damage"] for g in GUNS), "magnification": max(g["magnification"] for g in GUNS),
            "muzzle_speed": max(g["muzzle_speed"] for g in GUNS), "magazine": max(g["magazine"] for g in GUNS)}


def mesh_name(n):
    """The model of gun n (1-based): the starting rifle keeps its long-standing name."""
    return "meshes/rifle" if n == 1 else f"meshes/rifle{n}"


def price(n):
    return 2000 * n
