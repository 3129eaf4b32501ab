"""Our low-poly meshes with vertex colours, written as the OBJ subset the engine reads
(content/README.md, "Mesh files"): the hunting rifle in the player's view and the animals'
heads, bodies, legs and tails.

Everything is built from closed parts: lofts through cross-sections (stock, scope, heads),
tubes along a path (antlers, tusks, the bolt handle), spheres (eyes, the bolt knob) and
boxes (scope mounts). A part is wound by its signed volume, so every face is counter-clockwise
seen from outside (cross(b - a, c - a) points out), and its normals are the area-weighted
mean of its faces; a corner whose mean normal strays to the back of its face takes the face's
own normal instead. Units are metres in the object's own axes: x right, y up, z forward.
"""

import math

from . import guns

# --- vector helpers ------------------------------------------------------------------------------


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    return mul(a, 1 / length) if length > 1e-12 else (0.0, 0.0, 0.0)


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# --- parts ---------------------------------------------------------------------------------------


class Part:
    """A closed surface: positions, a colour per vertex and triangles by index."""

    def __init__(self, name):
        self.name = name
        self.positions, self.colours, self.triangles = [], [], []

    def vertex(self, p, colour):
        self.positions.append(tuple(p))
        self.colours.append(tuple(colour))
        return len(self.positions) - 1

    def quad(self, a, b, c, d):
        self.triangles += [(a, b, c), (a, c, d)]

    def orient(self):
        """Turns every face outwards: a closed surface wound outwards has a positive volume."""
        volume = sum(dot(self.positions[a], cross(self.positions[b], self.positions[c]))
                     for a, b, c in self.triangles)
        if volume < 0:
            self.triangles = [(a, c, b) for a, b, c in self.triangles]
        return self


def loft(name, rings, colour, caps=(None, None)):
    """Quads between consecutive rings (lists of points of one length), closed with a fan at
    each end. `colour` is one colour, a colour per ring, or a function of the position;
    `caps` colour the end faces (None: the ring's colour)."""
    part = Part(name)
    n = len(rings[0])

    def colour_of(i, p):
        if callable(colour):
            return colour(p)
        return colour[i] if isinstance(colour[0], (tuple, list)) else colour

    index = [[part.vertex(p, colour_of(i, p)) for p in ring] for i, ring in enumerate(rings)]
    for i in range(len(rings) - 1):
        for j in range(n):
            k = (j + 1) % n
            part.quad(index[i][j], index[i][k], index[i + 1][k], index[i + 1][j])
    for end, cap in ((0, caps[0]), (len(rings) - 1, caps[1])):
        ring = rings[end]
        centre = mul(tuple(map(sum, zip(*ring))), 1 / n)
        # The cap has vertices of its own, so it keeps a hard edge to the sides.
        c = part.vertex(centre, cap or colour_of(end, centre))
        rim = [part.vertex(p, cap or colour_of(end, p)) for p in ring]
        for j in range(n):
            # The two ends face opposite ways along the loft.
            k = (j + 1) % n
            part.triangles.append((c, rim[j], rim[k]) if end else (c, rim[k], rim[j]))
    return part.orient()


def ellipse(centre, half_x, half_y, segments, axis="z", squareness=2.0):
    """A ring round `centre` across `axis`: an ellipse, or a rounder rectangle for
    squareness above 2 (a superellipse)."""
    pts = []
    for s in range(segments):
        a = 2 * math.pi * (s + 0.5) / segments
        c, d = math.cos(a), math.sin(a)
        e = 2 / squareness
        u = math.copysign(abs(c) ** e, c) * half_x
        v = math.copysign(abs(d) ** e, d) * half_y
        if axis == "z":
            pts.append((centre[0] + u, centre[1] + v, centre[2]))
        elif axis == "y":
            pts.append((centre[0] + u, centre[1], centre[2] + v))
        else:
            pts.append((centre[0], centre[1] + u, centre[2] + v))
    return pts


def stock_ring(z, top, bottom, half_width, segments, squareness=2.6):
    return ellipse((0, (top + bottom) / 2, z), half_width, (top - bottom) / 2, segments, squareness=squareness)


def lathe(name, profile, y, segments, colour, caps=(None, None), x=0.0):
    """A round part along z: `profile` is (z, radius) from back to front."""
    return loft(name, [ellipse((x, y, z), r, r, segments) for z, r in profile], colour, caps)


def tube(name, path, radii, segments, colour, up=(0, 1, 0), flat=1.0, caps=(None, None)):
    """A tube through the points of `path`, its radius at each point from `radii`; `flat`
    squeezes its section across `up` (ears, blades)."""
    rings = []
    u_prev = None
    for i, p in enumerate(path):
        t = norm(sub(path[min(i + 1, len(path) - 1)], path[max(i - 1, 0)]))
        ref = u_prev or up
        u = norm(sub(ref, mul(t, dot(ref, t))))
        if u == (0.0, 0.0, 0.0):
            u = norm(cross(t, (1, 0, 0)))
        v = cross(t, u)
        u_prev = u
        r = radii[i]
        ring = []
        for s in range(segments):
            a = 2 * math.pi * s / segments
            ring.append(add(p, add(mul(u, math.cos(a) * r), mul(v, math.sin(a) * r * flat))))
        rings.append(ring)
    return loft(name, rings, colour, caps)


def sphere(name, centre, radii, colour, rings=4, segments=6):
    part = Part(name)
    rx, ry, rz = radii if isinstance(radii, tuple) else (radii, radii, radii)
    top = part.vertex(add(centre, (0, ry, 0)), colour)
    bottom = part.vertex(add(centre, (0, -ry, 0)), colour)
    grid = []
    for r in range(1, rings):
        phi = math.pi * r / rings
        grid.append([part.vertex(add(centre, (math.sin(phi) * math.cos(2 * math.pi * s / segments) * rx, math.cos(phi) * ry,
                                              math.sin(phi) * math.sin(2 * math.pi * s / segments) * rz)), colour)
                     for s in range(segments)])
    for s in range(segments):
        k = (s + 1) % segments
        part.triangles.append((top, grid[0][s], grid[0][k]))
        part.triangles.append((bottom, grid[-1][k], grid[-1][s]))
        for r in range(len(grid) - 1):
            part.quad(grid[r][s], grid[r + 1][s], grid[r + 1][k], grid[r][k])
    return part.orient()


def box(name, lo, hi, colour):
    """A box with flat sides: each side has corners of its own."""
    part = Part(name)
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    sides = [[(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],
             [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],
             [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)],
             [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
             [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],
             [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)]]
    for side in sides:
        part.quad(*[part.vertex(p, colour) for p in side])
    return part.orient()


def mirrored(part, name):
    """The part reflected to the other side (x -> -x), wound outwards again."""
    out = Part(name)
    out.positions = [(-x, y, z) for x, y, z in part.positions]
    out.colours = list(part.colours)
    out.triangles = list(part.triangles)
    return out.orient()


# --- writing -------------------------------------------------------------------------------------


def triangles_of(parts):
    """Every triangle as three (position, normal, colour) corners."""
    out = []
    for part in parts:
        pos = part.positions
        sums = [(0.0, 0.0, 0.0)] * len(pos)
        faces = []
        for a, b, c in part.triangles:
            n = cross(sub(pos[b], pos[a]), sub(pos[c], pos[a]))
            faces.append(n)
            for i in (a, b, c):
                sums[i] = add(sums[i], n)
        for (a, b, c), n in zip(part.triangles, faces):
            flat = norm(n)
            if flat == (0.0, 0.0, 0.0):
                continue  # no area: nothing to see
            corners = []
            for i in (a, b, c):
                smooth = norm(sums[i])
                corners.append((pos[i], smooth if dot(smooth, flat) > 0.2 else flat, part.colours[i]))
            out.append((part.name, corners))
    return out


def obj_text(title, parts):
    """OBJ text of the parts: vertices with colours, shared normals, faces v//vn."""
    lines = [f"# {title}: written by tools/scenes/meshes.py", "# v x y z r g b (metres, colours 0..1); f v//vn"]
    vertex_index, normal_index = {}, {}
    v_lines, n_lines, f_lines = [], [], []
    last_part = None
    for name, corners in triangles_of(parts):
        if name != last_part:
            f_lines.append(f"o {name}")
            last_part = name
        refs = []
        for p, n, c in corners:
            vk = tuple(round(x, 5) for x in p) + tuple(round(x, 3) for x in c)
            if vk not in vertex_index:
                vertex_index[vk] = len(vertex_index) + 1
                v_lines.append("v " + " ".join(f"{x:.5f}" for x in vk[:3]) + " " + " ".join(f"{x:.3f}" for x in vk[3:]))
            nk = tuple(round(x, 4) for x in n)
            if nk not in normal_index:
                normal_index[nk] = len(normal_index) + 1
                n_lines.append("vn " + " ".join(f"{x:.4f}" for x in nk))
            refs.append(f"{vertex_index[vk]}//{normal_index[nk]}")
        f_lines.append("f " + " ".join(refs))
    return "\n".join(lines + v_lines + n_lines + f_lines) + "\n"


# --- the rifle -----------------------------------------------------------------------------------

WALNUT = (0.46, 0.26, 0.12)
WALNUT_DARK = (0.33, 0.18, 0.08)
EBONY = (0.08, 0.06, 0.05)
RUBBER = (0.07, 0.07, 0.07)
BLUED = (0.13, 0.14, 0.17)
STEEL = (0.42, 0.43, 0.46)
SCOPE_BLACK = (0.07, 0.07, 0.08)
GLASS = (0.16, 0.22, 0.34)

SCOPE_Y = 0.058  # the scope's axis above the bore


def rifle(look=None):
    """A bolt-action hunting rifle, bore along +z at y = 0, muzzle at z = 0.8; the butt is at
    z = -0.44, the bolt handle on the right (+x). `look` (tools/scenes/guns.py) changes the
    stock's colour, the metal's finish, where the muzzle is, the scope's size, and adds a cheek
    piece or a muzzle brake; without it the rifle is the walnut and blued one."""
    look = look or {}
    wood_colour = look.get("wood", {}).get("stock", WALNUT)
    grip_colour = look.get("wood", {}).get("grip", WALNUT_DARK)
    metal = look.get("metal", BLUED)
    muzzle = look.get("muzzle", 0.80)
    scope = look.get("scope", 1.0)
    parts = []
    # Walnut stock from the butt to the fore-end tip: (z, top, bottom, half width).
    sections = [(-0.418, -0.014, -0.150, 0.0195), (-0.39, -0.012, -0.143, 0.021), (-0.30, -0.010, -0.116, 0.021),
                (-0.22, -0.011, -0.080, 0.018), (-0.17, -0.008, -0.056, 0.0155), (-0.12, -0.003, -0.050, 0.019),
                (0.00, 0.001, -0.048, 0.021), (0.08, -0.004, -0.042, 0.021), (0.20, -0.006, -0.036, 0.019),
                (0.345, -0.008, -0.030, 0.016)]

    def wood(p):
        # Darker towards the wrist, where hands oil it, and along the belly.
        shade = 1.0 - 0.18 * math.exp(-((p[2] + 0.16) / 0.06) ** 2) - 0.1 * max(0.0, (-0.02 - p[1]) / 0.13)
        return tuple(c * shade for c in wood_colour)

    parts.append(loft("Stock", [stock_ring(z, t, b, w, 12) for z, t, b, w in sections], wood))
    if look.get("cheek"):
        # A raised comb where the cheek rests, for the eye to meet a larger scope.
        comb = [(-0.40, -0.016, 0.014), (-0.34, 0.006, 0.016), (-0.24, 0.010, 0.015), (-0.19, -0.004, 0.012)]
        parts.append(loft("Cheek Piece", [stock_ring(z, t, -0.07, w, 12) for z, t, w in comb], wood))
    # The butt pad and the fore-end's tip, a little proud of the wood.
    parts.append(loft("Butt Pad", [stock_ring(z, -0.0135, -0.1515, 0.0205, 12) for z in (-0.44, -0.415)], RUBBER))
    parts.append(loft("Fore-end Tip", [stock_ring(0.34, -0.0078, -0.0302, 0.0162, 12),
                                       stock_ring(0.37, -0.009, -0.029, 0.0135, 12)], EBONY))
    # The pistol grip drops back and down from the wrist, and ends in a dark cap.
    grip_path = [(0, -0.040, -0.125), (0, -0.075, -0.150), (0, -0.108, -0.172)]
    parts.append(tube("Grip", grip_path, [0.024, 0.022, 0.020], 10, grip_colour, up=(0, 0, 1), flat=0.72,
                      caps=(None, EBONY)))
    # Blued steel: receiver, bolt shroud, barrel with its crown.
    parts.append(lathe("Receiver", [(-0.15, 0.0175), (0.075, 0.0175)], 0, 12, metal))
    parts.append(lathe("Bolt Shroud", [(-0.195, 0.010), (-0.175, 0.013), (-0.148, 0.013)], 0, 10, metal))
    parts.append(lathe("Barrel", [(0.07, 0.0145), (0.16, 0.0128), (muzzle - 0.01, 0.0092), (muzzle, 0.0080)], 0, 12, metal,
                       caps=(None, (0.03, 0.03, 0.03))))
    if look.get("brake"):
        parts.append(lathe("Muzzle Brake", [(muzzle - 0.05, 0.0125), (muzzle + 0.005, 0.0125)], 0, 10, metal,
                           caps=(None, (0.03, 0.03, 0.03))))
    # The bolt handle: out to the right and down, with a round knob.
    bolt = [(0.010, 0.006, -0.118), (0.035, -0.004, -0.124), (0.052, -0.020, -0.129), (0.058, -0.030, -0.131)]
    parts.append(tube("Bolt Handle", bolt, [0.0048, 0.0045, 0.0042, 0.0042], 6, STEEL, up=(0, 0, 1)))
    parts.append(sphere("Bolt Knob", (0.060, -0.034, -0.132), 0.0105, STEEL, rings=5, segments=8))
    # Trigger guard and trigger under the action.
    guard = [(0, -0.046, -0.108), (0, -0.066, -0.100), (0, -0.074, -0.070), (0, -0.070, -0.036), (0, -0.046, -0.020)]
    parts.append(tube("Trigger Guard", guard, [0.006] * 5, 6, metal, up=(1, 0, 0), flat=0.45))
    parts.append(tube("Trigger", [(0, -0.046, -0.064), (0, -0.056, -0.066), (0, -0.063, -0.072)],
                      [0.0035, 0.003, 0.0025], 5, STEEL, up=(1, 0, 0), flat=0.6))
    # The scope: ocular bell, tube with the turret saddle, objective bell; lenses at both ends.
    profile = [(-0.172, 0.0170), (-0.165, 0.0186), (-0.128, 0.0186), (-0.106, 0.0128), (-0.020, 0.0128),
               (-0.014, 0.0158), (0.026, 0.0158), (0.032, 0.0128), (0.112, 0.0128), (0.172, 0.0238), (0.228, 0.0238),
               (0.234, 0.0222)]
    # A larger scope is longer and wider at its bells.
    profile = [(0.006 + (z - 0.006) * (1 + 0.6 * (scope - 1)), r * (1 + 0.45 * (scope - 1)) if r > 0.013 else r)
               for z, r in profile]
    parts.append(lathe("Scope", profile, SCOPE_Y, 14, SCOPE_BLACK, caps=(GLASS, GLASS)))
    parts.append(loft("Elevation Turret", [ellipse((0, y, 0.006), 0.0105, 0.0105, 12, axis="y")
                                           for y in (SCOPE_Y + 0.010, SCOPE_Y + 0.031, SCOPE_Y + 0.034)],
                      SCOPE_BLACK, caps=(None, (0.2, 0.2, 0.21))))
    parts.append(loft("Windage Turret", [ellipse((x, SCOPE_Y, 0.006), 0.0105, 0.0105, 12, axis="x")
                                         for x in (0.010, 0.031, 0.034)], SCOPE_BLACK, caps=(None, (0.2, 0.2, 0.21))))
    # Two rings on their bases, from the receiver's top up round the tube.
    for name, z in (("Rear Ring", -0.085), ("Front Ring", 0.058)):
        parts.append(lathe(name, [(z - 0.007, 0.0148), (z + 0.007, 0.0148)], SCOPE_Y, 12, metal))
        parts.append(box(name + " Base", (-0.009, 0.012, z - 0.007), (0.009, SCOPE_Y - 0.008, z + 0.007), metal))
    return parts


# --- heads ---------------------------------------------------------------------------------------
# Each in its head object's frame: the origin is the middle of the head's collider, the nose
# towards +z.


def skull(name, sections, colour, segments=12, nose=None):
    """A head's main loft through (z, centre y, half width, half height), back to front."""
    return loft(name, [ellipse((0, cy, z), hw, hh, segments, squareness=2.2) for z, cy, hw, hh in sections],
                colour, caps=(None, nose))


def pair(part):
    """The part on the right (+x) and its mirror image on the left."""
    return [part, mirrored(part, part.name + " L")]


def graded(base, tip, start, end):
    """A colour from `base` at point `start` to `tip` at point `end`, by position."""
    axis = sub(end, start)
    length2 = dot(axis, axis)

    def colour(p):
        t = max(0.0, min(1.0, dot(sub(p, start), axis) / length2))
        return lerp(base, tip, t)
    return colour


def deer_head():
    tan, light, dark, black = (0.62, 0.43, 0.25), (0.82, 0.74, 0.62), (0.36, 0.24, 0.14), (0.05, 0.04, 0.04)
    horn, horn_tip = (0.42, 0.34, 0.24), (0.88, 0.84, 0.74)
    sections = [(-0.17, 0.02, 0.08, 0.08), (-0.12, 0.03, 0.12, 0.125), (-0.04, 0.03, 0.13, 0.13),
                (0.05, 0.0, 0.1, 0.105), (0.14, -0.04, 0.072, 0.082), (0.22, -0.06, 0.056, 0.066),
                (0.255, -0.066, 0.044, 0.05), (0.266, -0.066, 0.03, 0.034)]

    def coat(p):
        # Pale on the muzzle and under the jaw.
        t = max(0.0, min(1.0, (p[2] - 0.1) / 0.12)) * 0.6 + max(0.0, min(1.0, (-0.05 - p[1]) / 0.06)) * 0.5
        return lerp(tan, light, min(1.0, t))

    parts = [skull("Deer Head", sections, coat, segments=10, nose=black)]
    # Ears: broad leaves out to the sides, their hollows forward.
    ear = [(0.075, 0.10, -0.07), (0.15, 0.165, -0.095), (0.215, 0.215, -0.11)]
    parts += pair(tube("Ear", ear, [0.03, 0.045, 0.008], 6, graded(dark, tan, ear[0], ear[-1]), up=(-0.55, 0.83, 0),
                       flat=0.3))
    parts += pair(sphere("Eye", (0.105, 0.045, 0.035), (0.02, 0.02, 0.022), black, rings=3, segments=6))
    beam = [(0.055, 0.115, -0.06), (0.12, 0.25, -0.10), (0.22, 0.38, -0.085), (0.275, 0.50, -0.025),
            (0.26, 0.585, 0.04)]
    parts += pair(tube("Antler", beam, [0.021, 0.017, 0.014, 0.011, 0.005], 5,
                       graded(horn, horn_tip, beam[0], beam[-1])))
    for name, path, radii in (("Brow Tine", [(0.075, 0.16, -0.075), (0.095, 0.20, -0.01), (0.10, 0.215, 0.06)],
                               [0.010, 0.008, 0.004]),
                              ("Tine", [(0.19, 0.345, -0.09), (0.19, 0.43, -0.085), (0.17, 0.52, -0.07)],
                               [0.010, 0.008, 0.004])):
        parts += pair(tube(name, path, radii, 5, graded(horn, horn_tip, path[0], path[-1])))
    return parts


def boar_head():
    bristle, snout, pink, dark, ivory = (0.25, 0.19, 0.15), (0.36, 0.29, 0.25), (0.55, 0.42, 0.40), (0.07, 0.05, 0.05), \
        (0.9, 0.86, 0.76)
    sections = [(-0.22, 0.04, 0.15, 0.17), (-0.10, 0.03, 0.2, 0.205), (0.02, 0.0, 0.185, 0.175), (0.14, -0.04, 0.14, 0.13),
                (0.24, -0.07, 0.1, 0.095), (0.31, -0.08, 0.085, 0.08), (0.40, -0.08, 0.082, 0.078)]
    colours = [bristle, bristle, bristle, bristle, snout, snout, snout]
    parts = [skull("Boar Head", sections, colours, segments=12, nose=pink)]
    parts += pair(sphere("Nostril", (0.03, -0.083, 0.399), (0.014, 0.02, 0.006), dark, rings=3, segments=6))
    tusk = [(0.075, -0.13, 0.27), (0.118, -0.125, 0.29), (0.14, -0.10, 0.30), (0.135, -0.068, 0.285)]
    parts += pair(tube("Tusk", tusk, [0.016, 0.012, 0.008, 0.003], 5, ivory))
    ear = [(0.095, 0.15, -0.10), (0.13, 0.23, -0.11), (0.155, 0.29, -0.12)]
    parts += pair(tube("Ear", ear, [0.045, 0.035, 0.008], 6, bristle, up=(-0.9, 0.4, 0), flat=0.35))
    parts += pair(sphere("Eye", (0.13, 0.06, 0.07), (0.016, 0.016, 0.016), dark, rings=3, segments=6))
    return parts


def wolf_head():
    grey, pale, dark, black = (0.5, 0.5, 0.52), (0.78, 0.77, 0.74), (0.26, 0.26, 0.28), (0.04, 0.04, 0.04)
    sections = [(-0.17, 0.02, 0.09, 0.09), (-0.10, 0.03, 0.14, 0.13), (-0.02, 0.03, 0.15, 0.13), (0.06, -0.01, 0.1, 0.1),
                (0.14, -0.04, 0.066, 0.07), (0.24, -0.05, 0.055, 0.055), (0.275, -0.05, 0.036, 0.036),
                (0.285, -0.048, 0.022, 0.022)]

    def coat(p):
        # Pale cheeks and underside of the muzzle, darker over the brow.
        under = max(0.0, min(1.0, (-0.03 - p[1]) / 0.05))
        brow = max(0.0, min(1.0, (p[1] - 0.09) / 0.06))
        return lerp(lerp(grey, pale, under * 0.8), dark, brow * 0.6)

    parts = [skull("Wolf Head", sections, coat, segments=12, nose=black)]
    # Upright triangles, open to the front.
    ear = [(0.075, 0.105, -0.05), (0.095, 0.19, -0.06), (0.11, 0.27, -0.07)]
    parts += pair(tube("Ear", ear, [0.05, 0.032, 0.006], 6, graded(grey, dark, ear[0], ear[-1]), up=(-1, 0.2, 0),
                       flat=0.35))
    parts += pair(sphere("Eye", (0.09, 0.055, 0.05), (0.018, 0.015, 0.018), (0.55, 0.42, 0.12), rings=3, segments=6))
    return parts


# --- bodies, legs and tails --------------------------------------------------------------------
# Each in the frame of the object that carries it: a body round its collider's middle, a leg
# from its hip (the pivot the clips turn) down to the ground at y = -length, a tail from where
# it joins the rump. The shapes come from tools/scenes/animals.py, which places the parts.


def body(shape):
    """The trunk through its sections, coloured from back to belly, with the neck when the
    kind carries it on the body (the deer's has an object of its own)."""
    top, belly = shape["coat"], shape["belly"]

    def coat(p):
        return lerp(top, belly, max(0.0, min(1.0, (shape["belly_from"] - p[1]) / 0.12)))

    parts = [loft("Trunk", [ellipse((0, cy, z), hw, hh, 10, squareness=2.3) for z, cy, hw, hh in shape["sections"]],
                  coat)]
    if "neck" in shape:
        path, radii = shape["neck"]
        parts.append(tube("Neck", path, radii, 8, coat))
    return parts


def neck(shape):
    path, radii = shape["neck_part"]
    return [tube("Neck", path, radii, 8, shape["coat"], flat=0.8)]


def leg(shape, front):
    """A leg from the hip down: its bends (elbow and knee in front, stifle and hock behind) as
    a tube, and the hoof or paw."""
    path, radii = shape["front_leg" if front else "hind_leg"]
    length = shape["leg_length"]
    points = [(0, y * length, z * length) for y, z in path]
    colour = graded(shape["coat"], shape["shin"], points[0], points[-1])
    parts = [tube("Leg", points, [r * length for r in radii], 6, colour, up=(0, 0, 1))]
    foot = shape["foot"]
    tip = points[-1]
    parts.append(sphere("Foot", (tip[0], -length + foot[1], tip[2] + foot[2] * 0.3), foot, shape["hoof"], rings=3,
                        segments=6))
    return parts


def tail(shape):
    path, radii = shape["tail"]
    return [tube("Tail", path, radii, 6, graded(shape["coat"], shape["tail_tip"], path[0], path[-1]))]


# --- the bullet ----------------------------------------------------------------------------------

COPPER = (0.95, 0.58, 0.32)
COPPER_DARK = (0.72, 0.4, 0.2)
COPPER_BRIGHT = (1.0, 0.8, 0.55)


def bullet():
    """A copper-jacketed spitzer at its real size: 7.8 mm across and 31 mm long, a boat tail
    behind the bearing surface, a rolled cannelure, and an ogive that runs to a small point.
    Its middle is the origin, the point towards +z."""
    r = 0.0039
    ogive = [(0.002 + 0.0135 * t, r * math.sqrt(1 - t * t) * (1 - 0.08 * t) + 0.0004 * t)
             for t in (0.0, 0.25, 0.45, 0.6, 0.72, 0.82, 0.9, 0.96, 1.0)]
    profile = [(-0.0155, 0.0029), (-0.0115, r), (-0.004, r), (-0.0036, r * 0.93), (-0.0032, r)] + ogive

    def colour(p):
        z = p[2]
        if z < -0.0115:
            return COPPER_DARK  # the boat tail's shadowed taper
        if -0.0037 < z < -0.0033:
            return COPPER_DARK  # the cannelure
        return lerp(COPPER, COPPER_BRIGHT, max(0.0, min(1.0, (z - 0.002) / 0.0135)))
    return [lathe("Bullet", profile, 0.0, 10, colour, caps=(COPPER_DARK, None))]


MESHES = {
    "meshes/bullet": ("rifle bullet", bullet),
    **{guns.mesh_name(n): (f"hunting rifle: {g['name']}", lambda g=g: rifle(g["look"]))
       for n, g in enumerate(guns.GUNS, start=1)},
    "meshes/deer_head": ("deer head", deer_head),
    "meshes/boar_head": ("boar head", boar_head),
    "meshes/wolf_head": ("wolf head", wolf_head),
}


def _animal_meshes():
    from .animals import SHAPES
    for kind, shape in SHAPES.items():
        MESHES[f"meshes/{kind}_body"] = (f"{kind} body", lambda s=shape: body(s))
        MESHES[f"meshes/{kind}_front_leg"] = (f"{kind} front leg", lambda s=shape: leg(s, True))
        MESHES[f"meshes/{kind}_hind_leg"] = (f"{kind} hind leg", lambda s=shape: leg(s, False))
        MESHES[f"meshes/{kind}_tail"] = (f"{kind} tail", lambda s=shape: tail(s))
        if "neck_part" in shape:
            MESHES[f"meshes/{kind}_neck"] = (f"{kind} neck", lambda s=shape: neck(s))


_animal_meshes()


def meshes():
    """Resource name (without extension) -> OBJ text."""
    return {name: obj_text(title, make()) for name, (title, make) in MESHES.items()}


if __name__ == "__main__":
    for name, text in meshes().items():
        print(name, sum(line.startswith("f ") for line in text.splitlines()), "triangles")
