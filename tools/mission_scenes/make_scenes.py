#!/usr/bin/env python3
# Writes the three gameplay scenes: content/scenes/episode1.json, episode2.json, episode3.json.
#
# Each scene holds the mission controller with every reference set, the player rig, one mission
# group per mission (its soldiers and its own cover), the ground, walls and buildings that all
# missions share, the HUD, the play controls, the map overlay and the panels. Episode 1 also
# holds the tutorial: its pointers and prompt cards, and the script that shows them.
#
# Run it from anywhere; it needs python3 and nothing beyond the standard library:
#
#     python3 tools/mission_scenes/make_scenes.py           # rewrites the three files
#     python3 tools/mission_scenes/make_scenes.py --check   # exit 1 when a file is out of date
#     python3 tools/mission_scenes/make_scenes.py --no-tutorial-component
#         # episode 1 without the tutorial's script, for layout shots in a build that lacks it;
#         # never commit its output
#
# The output is deterministic (fixed seeds, fixed order): the same script writes the same bytes.
# Commit the script and the three files together; ctest runs --check (mission_scenes_up_to_date).
#
# The starts and enemy counts come from content/missions.json, the table the game reads when a
# mission starts; tests/mission_scenes_test.cpp loads every mission and checks the scenes against
# it.
#
# Placement rules kept by the generator (and checked again by that test in the real engine):
# every soldier stands on the floor, clear of every prop, inside its group's NavSurface, in front
# of its mission's start (12 to 35 units in episodes 1 and 2, 30 to 80 in episode 3), with its
# head in sight of the start's eye point; no prop blocks another soldier's sight line.

import argparse
import json
import math
import os
import random
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENES = os.path.join(ROOT, "content", "scenes")

# The player rig: the capsule's centre stands this far above the floor, the camera this far
# above the centre. A soldier's feet are its origin; its head is this far above them.
HALF_HEIGHT = 0.9
EYE = 0.7
HEAD = 1.6
SOLDIER_RADIUS = 0.4

# ---------------------------------------------------------------------------------------------
# Mission tables: content/missions.json, the file the game's controllers read. Each row becomes
# the enemy count, then (x, y, z, yaw) or the index of a start point, and in episode 3 the
# environment variant (0 for "A", 1 for "B").

TABLE_FILE = os.path.join(ROOT, "content", "missions.json")


def at(n, x, y, z, yaw, env=None):
    return {"count": n, "pos": (x, y, z), "yaw": yaw, "point": None, "env": env}


def point(n, i):
    return {"count": n, "pos": None, "yaw": None, "point": i, "env": None}


def table_row(r):
    if "startPoint" in r:
        return point(r["enemies"], r["startPoint"])
    env = {"A": 0, "B": 1}.get(r.get("environment"))
    return at(r["enemies"], *r["position"], r["yaw"], env)


def read_table(path=TABLE_FILE):
    with open(path) as f:
        return json.load(f)


TABLE = read_table()
EPISODE1 = [table_row(r) for r in TABLE["episode1"]]
EPISODE2 = [table_row(r) for r in TABLE["episode2"]]
EPISODE3 = [table_row(r) for r in TABLE["episode3"]]

# The standing height of episodes 1 and 2: where their first missions start.
GROUND_Y = EPISODE1[0]["pos"][1]
# Episode 3's environment variants.
A, B = 0, 1

# Start points of missions 15 to 19 (the scenes' own): x, z and yaw, on the ground.
SPAWNS1 = [(-45, 30, 90), (20, -12, 0), (25, 40, 225), (-30, 52, 180), (-50, -45, 30)]
SPAWNS2 = [(-30, 40, 135), (45, -35, 315), (-35, -35, 45), (10, 52, 180), (55, 8, 270)]

# Environment floors of episode 3: where the starts on open ground stand.
GROUND_A = EPISODE3[0]["pos"][1] - HALF_HEIGHT
GROUND_B = EPISODE3[1]["pos"][1] - HALF_HEIGHT

# ---------------------------------------------------------------------------------------------
# Geometry: boxes turned about the vertical axis only. Yaw t faces (sin t, 0, cos t).


def fwd(yaw):
    r = math.radians(yaw)
    return (math.sin(r), math.cos(r))


def rightv(yaw):
    r = math.radians(yaw)
    return (math.cos(r), -math.sin(r))


def yaw_to(frm, to):
    return math.degrees(math.atan2(to[0] - frm[0], to[1] - frm[1]))


class Box:
    def __init__(self, cx, cz, sx, sz, y0, y1, yaw=0.0):
        self.cx, self.cz, self.sx, self.sz = cx, cz, sx, sz
        self.y0, self.y1, self.yaw = y0, y1, yaw % 360

    def local(self, x, z):
        dx, dz = x - self.cx, z - self.cz
        r = math.radians(self.yaw)
        c, s = math.cos(r), math.sin(r)
        return dx * c - dz * s, dx * s + dz * c

    def dist_xz(self, x, z):
        lx, lz = self.local(x, z)
        ex = max(abs(lx) - self.sx / 2, 0)
        ez = max(abs(lz) - self.sz / 2, 0)
        return math.hypot(ex, ez)

    def corners(self):
        r, f = rightv(self.yaw), fwd(self.yaw)
        out = []
        for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            hx, hz = a * self.sx / 2, b * self.sz / 2
            out.append((self.cx + r[0] * hx + f[0] * hz, self.cz + r[1] * hx + f[1] * hz))
        return out

    def overlaps(self, other, margin=0.0):
        """Footprints closer than `margin` (separating axes), with overlapping heights."""
        if self.y1 <= other.y0 or other.y1 <= self.y0:
            return False
        axes = [rightv(self.yaw), fwd(self.yaw), rightv(other.yaw), fwd(other.yaw)]
        ca, cb = self.corners(), other.corners()
        for ax in axes:
            pa = [p[0] * ax[0] + p[1] * ax[1] for p in ca]
            pb = [p[0] * ax[0] + p[1] * ax[1] for p in cb]
            if max(pa) + margin <= min(pb) or max(pb) + margin <= min(pa):
                return False
        return True

    def blocks(self, p0, p1):
        """True when the segment p0-p1 (x, y, z) passes through the box."""
        a = self.local(p0[0], p0[2]) + (p0[1],)
        b = self.local(p1[0], p1[2]) + (p1[1],)
        lo = (-self.sx / 2, -self.sz / 2, self.y0)
        hi = (self.sx / 2, self.sz / 2, self.y1)
        t0, t1 = 0.0, 1.0
        for i in range(3):
            d = b[i] - a[i]
            if abs(d) < 1e-9:
                if a[i] < lo[i] or a[i] > hi[i]:
                    return False
                continue
            u, v = (lo[i] - a[i]) / d, (hi[i] - a[i]) / d
            if u > v:
                u, v = v, u
            t0, t1 = max(t0, u), min(t1, v)
            if t0 > t1:
                return False
        return True

    def bounds(self):
        xs = [c[0] for c in self.corners()]
        zs = [c[1] for c in self.corners()]
        return min(xs), min(zs), max(xs), max(zs)


def soldier_box(x, z, ground):
    return Box(x, z, 2 * SOLDIER_RADIUS, 2 * SOLDIER_RADIUS, ground, ground + 1.8)


# ---------------------------------------------------------------------------------------------
# Scene objects


def r6(v):
    v = round(v, 6)
    return 0.0 if v == 0 else v


def vec(*v):
    return [r6(x) for x in v]


class Prop:
    """A box in the world: its shape for the checks and how it looks."""

    def __init__(self, name, box, color, shape="box", extra=None, rigid=False):
        self.name, self.box, self.color, self.shape = name, box, color, shape
        self.extra = extra or []
        self.rigid = rigid

    def json(self):
        b = self.box
        o = {"name": self.name,
             "position": vec(b.cx, (b.y0 + b.y1) / 2, b.cz),
             "scale": vec(b.sx, b.y1 - b.y0, b.sz)}
        if b.yaw:
            o["rotation"] = vec(0, b.yaw, 0)
        comps = list(self.extra) + [{"type": "BoxCollider"}]
        if self.rigid:
            comps.append({"type": "Rigidbody", "mass": 8})
        comps.append({"type": "MeshRenderer", "shape": self.shape, "color": self.color})
        o["components"] = comps
        return o


# ---------------------------------------------------------------------------------------------
# Mission layouts


class Style:
    """How one episode lays out its missions."""

    def __init__(self, dmin, dmax, lat_k, lat_max, sep, cover_p, tall, cover_colors, tall_colors):
        self.dmin, self.dmax, self.lat_k, self.lat_max = dmin, dmax, lat_k, lat_max
        self.sep, self.cover_p, self.tall = sep, cover_p, tall
        self.cover_colors, self.tall_colors = cover_colors, tall_colors


CRATE = [0.55, 0.38, 0.2]
BARREL = [0.72, 0.16, 0.1]


class Mission:
    def __init__(self, index, start, yaw, count, ground):
        self.index, self.start, self.yaw, self.count, self.ground = index, start, yaw, count, ground
        self.soldiers = []  # (x, z, yaw)
        self.props = []
        self.nav = None  # (cx, cz, sx, sz)
        self.tuning = {}  # SoldierAI settings of this mission's soldiers

    def eye(self):
        return (self.start[0], self.start[1] + EYE, self.start[2])

    def head(self, s):
        return (s[0], self.ground + HEAD, s[1])


def sight_clear(m, s, boxes):
    e, h = m.eye(), m.head(s)
    return not any(b.blocks(e, h) for b in boxes)


def layout(m, style, fixed, rng):
    """Fills mission `m` with its soldiers and props, clear of the `fixed` boxes."""
    sx, sz = m.start[0], m.start[2]
    f, r = fwd(m.yaw), rightv(m.yaw)
    ground = m.ground
    start_box = Box(sx, sz, 1.2, 1.2, m.start[1] - HALF_HEIGHT, m.start[1] + HALF_HEIGHT)

    def solid():
        return fixed + [p.box for p in m.props]

    def soldier_boxes():
        return [soldier_box(q[0], q[1], ground) for q in m.soldiers]

    # Soldiers first: spread over a wedge in front of the start, in sight of its eye.
    for _ in range(m.count):
        for _ in range(4000):
            d = rng.uniform(style.dmin, style.dmax)
            half = min(style.lat_k * d, style.lat_max)
            lat = rng.uniform(-half, half)
            x, z = sx + f[0] * d + r[0] * lat, sz + f[1] * d + r[1] * lat
            if any(math.hypot(x - q[0], z - q[1]) < style.sep for q in m.soldiers):
                continue
            if any(b.dist_xz(x, z) < 1.6 for b in solid() if b.y0 < ground + 1.8):
                continue
            if not sight_clear(m, (x, z), solid() + soldier_boxes()):
                continue
            mine = soldier_box(x, z, ground)
            if any(mine.blocks(m.eye(), m.head(q)) for q in m.soldiers):
                continue
            toward = yaw_to((x, z), (sx, sz))
            if rng.random() < 0.55:
                facing = toward + rng.uniform(-15, 15)
            else:
                facing = toward + rng.uniform(80, 280)
            m.soldiers.append((x, z, facing % 360))
            break
        else:
            raise RuntimeError("mission %d: no room for soldier %d" % (m.index, len(m.soldiers)))

    def fits(box, clearance):
        if box.dist_xz(sx, sz) < 3.5 or box.overlaps(start_box, 3.0):
            return False
        for q in m.soldiers:
            if box.dist_xz(q[0], q[1]) < clearance:
                return False
        for b in solid():
            if box.overlaps(b, 0.6):
                return False
        return not any(box.blocks(m.eye(), m.head(q)) for q in m.soldiers)

    # Low cover between some soldiers and the start: legs and belly hidden, head in sight.
    n = 0
    for q in list(m.soldiers):
        if rng.random() >= style.cover_p:
            continue
        toward = yaw_to((q[0], q[1]), (sx, sz))
        t = fwd(toward)
        dist = rng.uniform(1.5, 1.9)
        cx, cz = q[0] + t[0] * dist, q[1] + t[1] * dist
        box = Box(cx, cz, rng.uniform(1.8, 2.6), 0.55, ground, ground + 1.05, toward)
        if fits(box, 1.1):
            n += 1
            m.props.append(Prop("Cover%02d" % n, box, rng.choice(style.cover_colors)))

    # Taller pieces spread over the field: crate stacks, walls and sheds that the player can
    # use on the way in. They never stand on a soldier's sight line.
    tall = style.tall + m.count // 4
    placed = 0
    for _ in range(600):
        if placed >= tall:
            break
        d = rng.uniform(6, style.dmax + 4)
        half = min(style.lat_k * d + 4, style.lat_max + 4)
        lat = rng.uniform(-half, half)
        cx, cz = sx + f[0] * d + r[0] * lat, sz + f[1] * d + r[1] * lat
        kind = rng.choice(["stack", "wall", "shed"])
        yaw = rng.choice([0, 15, 30, 45, 60, 75]) + m.yaw
        if kind == "stack":
            box = Box(cx, cz, 1.5, 1.5, ground, ground + rng.choice([1.5, 2.2]), yaw)
        elif kind == "wall":
            box = Box(cx, cz, rng.uniform(3, 5), 0.5, ground, ground + 2.4, yaw)
        else:
            box = Box(cx, cz, rng.uniform(3, 4.5), rng.uniform(3, 4), ground, ground + 2.8, yaw)
        if fits(box, 1.6):
            placed += 1
            color = CRATE if kind == "stack" else rng.choice(style.tall_colors)
            m.props.append(Prop("%s%02d" % (kind.capitalize(), placed), box, color))

    # One explosive barrel near the soldiers, far enough from the start to be safe to shoot,
    # and a loose crate that breaks.
    for _ in range(200):
        q = rng.choice(m.soldiers)
        a = rng.uniform(0, 360)
        cx, cz = q[0] + fwd(a)[0] * 2.2, q[1] + fwd(a)[1] * 2.2
        box = Box(cx, cz, 0.7, 0.7, ground, ground + 1.2)
        if math.hypot(cx - sx, cz - sz) > 10 and fits(box, 1.3):
            m.props.append(Prop("Barrel", box, BARREL, "cylinder", [
                {"type": "BreakableProp", "hitPoints": 20, "explosive": True,
                 "explosionRadius": 5, "explosionDamage": 150, "breakSound": "explosion"}]))
            break
    for _ in range(200):
        d = rng.uniform(5, style.dmax)
        lat = rng.uniform(-6, 6)
        cx, cz = sx + f[0] * d + r[0] * lat, sz + f[1] * d + r[1] * lat
        box = Box(cx, cz, 0.8, 0.8, ground, ground + 0.8, rng.uniform(0, 90))
        if fits(box, 1.3):
            m.props.append(Prop("Crate", box, CRATE, "box", [
                {"type": "BreakableProp", "hitPoints": 60, "breakSound": "crate_break"}],
                rigid=True))
            break

    # The group's walkable grid: the start, the soldiers and the props with room around them.
    xs = [sx] + [q[0] for q in m.soldiers]
    zs = [sz] + [q[1] for q in m.soldiers]
    for p in m.props:
        x0, z0, x1, z1 = p.box.bounds()
        xs += [x0, x1]
        zs += [z0, z1]
    margin = 8
    x0, x1 = math.floor(min(xs) - margin), math.ceil(max(xs) + margin)
    z0, z1 = math.floor(min(zs) - margin), math.ceil(max(zs) + margin)
    m.nav = [(x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0]


def check(m, fixed):
    """The rules again on the finished mission: props placed after a soldier included."""
    boxes = fixed + [p.box for p in m.props]
    for i, q in enumerate(m.soldiers):
        others = [soldier_box(o[0], o[1], m.ground) for o in m.soldiers if o is not q]
        if not sight_clear(m, q, boxes + others):
            raise RuntimeError("mission %d: soldier %d out of sight" % (m.index, i + 1))
        if any(b.dist_xz(q[0], q[1]) < 1.0 for b in boxes if b.y0 < m.ground + 1.8):
            raise RuntimeError("mission %d: soldier %d against a prop" % (m.index, i + 1))


# ---------------------------------------------------------------------------------------------
# Shared scenery


def clamp_nav(m, floor):
    x0, z0, x1, z1 = floor
    cx, cz, sx, sz = m.nav
    a, b = max(cx - sx / 2, x0), min(cx + sx / 2, x1)
    c, d = max(cz - sz / 2, z0), min(cz + sz / 2, z1)
    m.nav = [(a + b) / 2, (c + d) / 2, b - a, d - c]


def floor_bounds(missions):
    xs, zs = [], []
    for m in missions:
        cx, cz, sx, sz = m.nav
        xs += [cx - sx / 2, cx + sx / 2]
        zs += [cz - sz / 2, cz + sz / 2]
    return (math.floor(min(xs)) - 2, math.floor(min(zs)) - 2,
            math.ceil(max(xs)) + 2, math.ceil(max(zs)) + 2)


def ground_and_walls(prefix, floor, ground, floor_color, wall_color, wall_h=4.0):
    x0, z0, x1, z1 = floor
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    props = [Prop(prefix + "Floor", Box(cx, cz, w, d, ground - 1, ground), floor_color)]
    t = 1.0
    top = ground + wall_h
    props += [
        Prop(prefix + "WallNorth", Box(cx, z1 + t / 2, w + 2 * t, t, ground - 1, top), wall_color),
        Prop(prefix + "WallSouth", Box(cx, z0 - t / 2, w + 2 * t, t, ground - 1, top), wall_color),
        Prop(prefix + "WallEast", Box(x1 + t / 2, cz, t, d, ground - 1, top), wall_color),
        Prop(prefix + "WallWest", Box(x0 - t / 2, cz, t, d, ground - 1, top), wall_color),
    ]
    return props


def buildings(rng, prefix, floor, ground, missions, fixed, count, colors, roof_colors,
              size=(5, 12), height=(3.5, 8)):
    """Buildings in the gaps: clear of every mission's start, soldiers, props and sight lines."""
    out = []
    x0, z0, x1, z1 = floor
    for _ in range(6000):
        if len(out) >= count:
            break
        sx, sz = rng.uniform(*size), rng.uniform(*size)
        cx = rng.uniform(x0 + sx / 2 + 2, x1 - sx / 2 - 2)
        cz = rng.uniform(z0 + sz / 2 + 2, z1 - sz / 2 - 2)
        h = rng.uniform(*height)
        yaw = rng.choice([0, 0, 15, 30, 45, 60, 75])
        body = Box(cx, cz, sx, sz, ground, ground + h, yaw)
        roof = Box(cx, cz, sx + 0.6, sz + 0.6, ground + h, ground + h + 0.4, yaw)
        foot = Box(cx, cz, sx + 0.6, sz + 0.6, ground, ground + h + 0.4, yaw)
        ok = True
        for b in fixed + [p.box for p in out]:
            if foot.overlaps(b, 2.0):
                ok = False
                break
        for m in missions if ok else []:
            if foot.dist_xz(m.start[0], m.start[2]) < 6:
                ok = False
                break
            if any(foot.dist_xz(q[0], q[1]) < 3 for q in m.soldiers):
                ok = False
                break
            if any(foot.overlaps(p.box, 1.5) for p in m.props):
                ok = False
                break
            if any(foot.blocks(m.eye(), m.head(q)) for q in m.soldiers):
                ok = False
                break
        if not ok:
            continue
        n = len(out) // 2 + 1
        out.append(Prop("%sBuilding%02d" % (prefix, n), body, rng.choice(colors)))
        out.append(Prop("%sRoof%02d" % (prefix, n), roof, rng.choice(roof_colors)))
    return out


# ---------------------------------------------------------------------------------------------
# Interface


def rect(anchor=(0.5, 0.5), size=(100, 30), offset=(0, 0), pivot=None):
    r = {"type": "RectLayout", "anchor": list(anchor), "size": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    if offset != (0, 0):
        r["offset"] = list(offset)
    return r


STRETCH = {"type": "RectLayout", "stretch": True}
WHITE = [1, 1, 1]


def text(name, s, font, anchor=(0.5, 0.5), size=(400, 40), offset=(0, 0), pivot=None,
         color=None, align=None, active=True):
    t = {"type": "Text", "text": s, "fontSize": font}
    if color is not None:
        t["color"] = color
    if align is not None:
        t["align"] = align
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [rect(anchor, size, offset, pivot), t]
    return o


def image(name, color, anchor=(0.5, 0.5), size=(100, 100), offset=(0, 0), pivot=None,
          children=None, extra=None):
    o = {"name": name, "components": [rect(anchor, size, offset, pivot),
                                      {"type": "Image", "color": color}] + (extra or [])}
    if children:
        o["children"] = children
    return o


def button(name, label, op, anchor=(0.5, 0.5), size=(240, 72), offset=(0, 0), pivot=None,
           color=(0.2, 0.52, 0.3, 0.95), label_color=None, font=30, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    lab = {"type": "Text", "text": label, "fontSize": font}
    if label_color is not None:
        lab["color"] = label_color
    o["components"] = [
        rect(anchor, size, offset, pivot),
        {"type": "Image", "color": list(color)},
        {"type": "Button", "onClick": [
            {"target": "GameManager", "component": "game_manager", "op": op}]}]
    o["children"] = [{"name": "Label", "components": [STRETCH, lab]}]
    return o


def canvas(name, order, children, active=True, dim=None, extra=None):
    comps = [{"type": "Canvas", "sortingOrder": order}]
    if dim is not None:
        # On the canvas object itself the image covers the whole window.
        comps.append({"type": "Image", "color": dim})
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = comps + (extra or [])
    o["children"] = children
    return o


# Opaque, so that nothing beneath a panel shows through its text.
CARD = [0.07, 0.08, 0.1, 1]
GREY_BTN = (0.3, 0.32, 0.37, 0.95)
GOLD = [0.98, 0.78, 0.22]
RED = [0.95, 0.3, 0.25]
GREEN = [0.45, 0.9, 0.5]
MUTED = [0.75, 0.78, 0.82]


def bar(name, color, size, offset=(0, 0), rotation=None):
    o = {"name": name}
    if rotation is not None:
        o["rotation"] = [0, 0, rotation]
    o["components"] = [rect(size=size, offset=offset), {"type": "Image", "color": color}]
    return o


def marker(name, color, gap, length, thick):
    """A cross of four bars turned 45 degrees around the crosshair, hidden until a hit."""
    d = gap + length / 2
    return {"name": name, "active": False, "rotation": [0, 0, 45],
            "components": [rect(size=(10, 10))], "children": [
                bar("Up", color, (thick, length), (0, d)),
                bar("Down", color, (thick, length), (0, -d)),
                bar("Left", color, (length, thick), (-d, 0)),
                bar("Right", color, (length, thick), (d, 0))]}


def feedback():
    """The damage flash (whole window, under the rest), the arrow toward the attacker and the
    hit and kill markers. PlayerHud shows them."""
    return [
        {"name": "DamageFlash", "active": False, "components": [
            STRETCH, {"type": "Image", "color": [0.85, 0.05, 0.03, 0]}]},
        {"name": "DamageDirection", "active": False, "components": [rect(size=(10, 10))],
         "children": [bar("Arrow", [0.95, 0.12, 0.08, 0.9], (150, 16), (0, 190)),
                      bar("Tip", [0.95, 0.12, 0.08, 0.9], (26, 26), (0, 206), 45)]},
        marker("HitMarker", [1, 1, 1, 0.95], 9, 12, 3),
        marker("KillMarker", [0.95, 0.15, 0.1, 1], 12, 20, 5),
    ]


def ammo_box(offset):
    """The weapon in hand: its name over the rounds in the magazine and in reserve."""
    return image("AmmoBox", [0.05, 0.06, 0.08, 0.7], anchor=(1, 0), pivot=(1, 0),
                 offset=offset, size=(210, 80), children=[
                     text("Weapon", "", 20, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -4),
                          size=(210, 24), color=MUTED),
                     text("Ammo", "", 38, anchor=(0.5, 0), pivot=(0.5, 0), offset=(0, 4),
                          size=(210, 46), color=WHITE)])


def player_hud(death_caption, health=None):
    """The HUD's component: which of its objects show the weapon, the markers and the flash."""
    c = {"type": "PlayerHud", "player": "Player", "ammoText": "HUD/AmmoBox/Ammo",
         "weaponText": "HUD/AmmoBox/Weapon", "hitMarker": "HUD/HitMarker",
         "killMarker": "HUD/KillMarker", "damageFlash": "HUD/DamageFlash",
         "damageDirection": "HUD/DamageDirection", "deathCaption": death_caption}
    if health:
        c["healthFill"] = health
    return c


def hud(timer_text, death_caption="FailPanel/Reason"):
    """The HUD (`ui_canvas`): time, enemies left, health, the weapon and its rounds, crosshair,
    hit and kill markers, the damage flash and its arrow, and the head-shot banner."""
    return canvas("HUD", 0, [
        *feedback(),
        text("Crosshair", "+", 34, size=(40, 40)),
        # Above the room the lessons' pointers take over the mode button.
        ammo_box((-36, 300)),
        image("TimerBox", [0.05, 0.06, 0.08, 0.7], anchor=(0, 1), pivot=(0, 1),
              offset=(20, -20), size=(200, 78), children=[
                  text("Caption", "TIME", 20, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -4),
                       size=(200, 24), color=MUTED),
                  text("Time", timer_text, 42, anchor=(0.5, 0), pivot=(0.5, 0), offset=(0, 4),
                       size=(200, 50), color=WHITE)]),
        image("EnemiesBox", [0.05, 0.06, 0.08, 0.7], anchor=(1, 1), pivot=(1, 1),
              offset=(-130, -20), size=(180, 78), children=[
                  text("Caption", "ENEMIES", 20, anchor=(0.5, 1), pivot=(0.5, 1),
                       offset=(0, -4), size=(180, 24), color=MUTED),
                  text("Count", "0", 42, anchor=(0.5, 0), pivot=(0.5, 0), offset=(0, 4),
                       size=(180, 50), color=RED)]),
        image("HealthBox", [0.05, 0.06, 0.08, 0.7], anchor=(0, 0), pivot=(0, 0),
              offset=(20, 20), size=(380, 70), children=[
                  text("Caption", "HEALTH", 20, anchor=(0, 1), pivot=(0, 1), offset=(14, -4),
                       size=(200, 24), color=MUTED, align="left"),
                  image("Bar", [0.18, 0.05, 0.05, 0.9], anchor=(0.5, 0), pivot=(0.5, 0),
                        offset=(0, 12), size=(352, 26), children=[
                            {"name": "Fill", "components": [
                                STRETCH, {"type": "Image", "color": [0.3, 0.85, 0.35],
                                          "fillAmount": 1, "fillMethod": "horizontal"}]}])]),
        # Below the crosshair with room to spare on every screen shape, and clear of the zoom
        # control's corner.
        {"name": "Headshot", "active": False, "components": [
            rect((0.5, 0.36), (480, 80)), {"type": "Image", "color": [0.1, 0.02, 0.02, 0.75]}],
         "children": [{"name": "Label", "components": [
             STRETCH, {"type": "Text", "text": "HEADSHOT", "fontSize": 60, "color": RED}]}]},
    ], extra=[player_hud(death_caption)])


def control(name, label, anchor, offset, size, keys):
    """An on-screen control of the phone layout. It carries a button so it reads as one, but
    no bindings: on the desktop the keys under its label do the work."""
    return {"name": name, "components": [
        rect(anchor, size, offset, anchor), {"type": "Image", "color": [0.12, 0.14, 0.16, 0.72]},
        {"type": "Button"}], "children": [
            text("Label", label, 26, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -8),
                 size=(size[0], 34)),
            text("Keys", keys, 20, anchor=(0.5, 0), pivot=(0.5, 0), offset=(0, 8),
                 size=(size[0], 26), color=MUTED)]}


def move_pad():
    """The movement pad, above the health box and clear of the map."""
    return {"name": "MovePad", "components": [
        rect((0, 0), (200, 130), (20, 110), (0, 0)),
        {"type": "Image", "color": [0.12, 0.14, 0.16, 0.6]}, {"type": "Button"}], "children": [
            text("Label", "MOVE", 34, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -16),
                 size=(200, 44)),
            text("Keys", "WASD", 30, anchor=(0.5, 0), pivot=(0.5, 0), offset=(0, 18),
                 size=(200, 40), color=MUTED)]}


def play_controls():
    """The play controls (`game_play`): fire mode and pause, and the movement pad, zoom,
    grenade, jump and crouch that the tutorial hides until it has taught them. The shown mode
    button names the mode the weapon is in; pressing it switches to the other. The weapon
    change control lives in the rig's own canvas, below the mode buttons."""
    return canvas("PlayControls", 5, [
        button("Auto", "AUTO", "AutoFire", anchor=(1, 0), pivot=(1, 0), offset=(-36, 136),
               size=(210, 72), color=(0.16, 0.42, 0.62, 0.9)),
        button("Manual", "MANUAL", "ManualFire", anchor=(1, 0), pivot=(1, 0), offset=(-36, 136),
               size=(210, 72), color=(0.5, 0.34, 0.14, 0.9), active=False),
        button("Pause", "II", "paused_game", anchor=(1, 1), pivot=(1, 1), offset=(-20, -20),
               size=(90, 78), color=(0.05, 0.06, 0.08, 0.75), font=40),
        control("Zoom", "ZOOM", (1, 0), (-262, 136), (170, 72), "RIGHT MOUSE"),
        # One row along the bottom, right of the health box and clear of the centre, where the
        # tutorial's hints sit.
        control("GrnadThrow", "GRENADE", (1, 0), (-400, 36), (150, 72), "G"),
        control("crouch", "CROUCH", (1, 0), (-562, 36), (150, 72), "C"),
        control("jump", "JUMP", (1, 0), (-724, 36), (150, 72), "SPACE"),
        move_pad(),
    ])


def map_overlay(floor, blocks, starts, area_color):
    """The map (`map_canvas`): the episode's ground, its buildings and the mission starts,
    north up, in the top-left corner under the timer."""
    x0, z0, x1, z1 = floor
    w, d = x1 - x0, z1 - z0
    scale = 200.0 / max(w, d)
    pw, ph = w * scale, d * scale

    def at_map(x, z):
        return ((x - x0) / w, (z - z0) / d)

    items = []
    for i, b in enumerate(blocks):
        bx0, bz0, bx1, bz1 = b.bounds()
        items.append({"name": "Block%02d" % (i + 1), "components": [
            rect(at_map((bx0 + bx1) / 2, (bz0 + bz1) / 2),
                 (max(2.0, round((bx1 - bx0) * scale, 1)), max(2.0, round((bz1 - bz0) * scale, 1)))),
            {"type": "Image", "color": [0.3, 0.3, 0.32, 0.95]}]})
    for i, s in enumerate(starts):
        items.append({"name": "Start%02d" % (i + 1), "components": [
            rect(at_map(s[0], s[1]), (7, 7)), {"type": "Image", "color": GOLD + [1]}]})
    return canvas("Map", 1, [
        image("Frame", [0.03, 0.04, 0.05, 0.75], anchor=(0, 1), pivot=(0, 1),
              offset=(20, -110), size=(round(pw + 16, 1), round(ph + 16, 1)), children=[
                  image("Area", area_color, size=(round(pw, 1), round(ph, 1)), children=items),
                  text("North", "N", 16, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, 2),
                       size=(20, 16), color=MUTED)])])


def points_row(name, caption, y, color=WHITE):
    return [
        text(name + "Caption", caption, 30, offset=(-130, y), size=(340, 44), color=MUTED,
             align="left"),
        text(name, "0", 36, offset=(170, y), size=(180, 44), color=color, align="right"),
    ]


def card(h, w=700):
    return image("Card", CARD, size=(w, h))


def pause_panel():
    return canvas("PausePanel", 30, [
        card(470, 620),
        text("Title", "PAUSED", 64, offset=(0, 170), size=(600, 80), color=WHITE),
        text("Hint", "The clock is stopped. Take your time.", 26, offset=(0, 105),
             size=(560, 40), color=MUTED),
        button("Resume", "RESUME", "resume_game", offset=(0, 20), size=(360, 76)),
        button("Restart", "RESTART", "Restart", offset=(0, -75), size=(360, 76), color=GREY_BTN),
        button("Home", "HOME", "home", offset=(0, -170), size=(360, 76), color=GREY_BTN),
    ], active=False, dim=[0, 0, 0, 0.55])


def fail_panel():
    return canvas("FailPanel", 31, [
        card(500),
        text("Title", "MISSION FAILED", 64, offset=(0, 195), size=(680, 84), color=RED),
        # The HUD puts "YOU DIED" here when the player fell; otherwise the clock ran out.
        text("Reason", "TIME IS UP", 30, offset=(0, 138), size=(600, 36), color=WHITE),
        *points_row("HeadshotPoints", "HEADSHOT POINTS", 95),
        *points_row("KillPoints", "KILL POINTS", 40),
        *points_row("Total", "TOTAL", -25, GOLD),
        # Narrow enough to stay clear of a medium rectangle in the bottom-left corner.
        button("Restart", "RESTART", "restart_game", offset=(-125, -170), size=(230, 76)),
        button("Home", "HOME", "home", offset=(125, -170), size=(230, 76), color=GREY_BTN),
    ], active=False, dim=[0.15, 0, 0, 0.55], extra=[{"type": "FailAnalytics"}])


def clear_panel(next_op, gifts):
    rows = [*points_row("KillPoints", "KILL POINTS", 100),
            *points_row("HeadshotPoints", "HEADSHOT POINTS", 55)]
    y = 20
    if gifts:
        rows += points_row("GiftCoins", "GIFT COINS", 10)
        y = -25
    rows += points_row("Total", "TOTAL", y - 10, GOLD)
    # Three stars come up one after another each time the panel opens.
    stars = []
    for i in range(3):
        # The label font's star glyph, which the client puts in its atlas.
        star = text("Star%d" % (i + 1), "\u2605", 44, size=(48, 48),
                    offset=(-60 + 60 * i, 142), color=GOLD, active=False)
        stars.append(star)
    return canvas("ClearPanel", 32, [
        card(480, 720),
        text("Title", "MISSION COMPLETE", 60, offset=(0, 195), size=(700, 80), color=GREEN),
        *stars,
        *rows,
        # High enough to stay clear of a medium rectangle in the bottom-left corner.
        button("Next", "NEXT", next_op, offset=(-230, -100), size=(200, 76)),
        button("DoubleReward", "DOUBLE REWARD", "DoublingCoins", offset=(0, -100),
               size=(230, 76), color=(0.85, 0.63, 0.14, 0.95), label_color=[0.1, 0.08, 0.02],
               font=26),
        button("Home", "HOME", "home", offset=(230, -100), size=(200, 76), color=GREY_BTN),
    ], active=False, dim=[0, 0.05, 0.02, 0.55],
       extra=[{"type": "CompleteAnalytics"},
              {"type": "stars", "star1": "ClearPanel/Star1", "star2": "ClearPanel/Star2",
               "star3": "ClearPanel/Star3"}])


def gifts_panel():
    return canvas("GiftsPanel", 33, [
        card(380, 640),
        text("Title", "SUPPLY DROP", 60, offset=(0, 120), size=(620, 80), color=GOLD),
        text("Message", "Headquarters sent coins for a clean job.", 28, offset=(0, 40),
             size=(580, 44), color=WHITE),
        text("Hint", "Collect them to see your reward.", 24, offset=(0, -10), size=(580, 36),
             color=MUTED),
        button("Collect", "COLLECT", "level_clear_episode3", offset=(0, -110), size=(320, 80),
               color=(0.85, 0.63, 0.14, 0.95), label_color=[0.1, 0.08, 0.02]),
    ], active=False, dim=[0, 0, 0, 0.6])


def loading_panel():
    return canvas("LoadingPanel", 40, [
        text("Label", "Loading...", 48, size=(600, 70), color=WHITE),
    ], active=False, dim=[0.04, 0.05, 0.07, 1])


ARROW = [1.0, 0.82, 0.2, 1]
PROMPT_CARD = [0.04, 0.05, 0.07, 0.84]


def arrow(name, anchor, tip, angle, length=120):
    """A pointer whose tip sits at `tip` (from `anchor`) and points along `angle` degrees,
    counter-clockwise from the right. It turns about its tip, so the tip stays on target."""
    head = [{"name": "Head%s" % side, "rotation": vec(0, 0, turn), "components": [
        rect((1, 0.5), (46, 14), (0, 0), (1, 0.5)), {"type": "Image", "color": ARROW}]}
        for side, turn in (("Upper", -38), ("Lower", 38))]
    return {"name": name, "active": False, "rotation": vec(0, 0, angle), "components": [
        rect(anchor, (length, 50), tip, (1, 0.5)), {"type": "Animator", "state": "Point"}],
        "children": [image("Shaft", ARROW, anchor=(0, 0.5), pivot=(0, 0.5),
                           size=(length - 6, 14))] + head}


def prompt(name, title, body):
    """A lesson's card: top centre, under the timer row and clear of the map and the counter."""
    return {"name": name, "active": False, "components": [
        rect((0.5, 1), (760, 176), (0, -112), (0.5, 1)), {"type": "Image", "color": PROMPT_CARD}],
        "children": [
            text("Title", title, 46, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -14),
                 size=(720, 56), color=GOLD),
            text("Body", body, 28, anchor=(0.5, 0), pivot=(0.5, 0), offset=(0, 18),
                 size=(700, 84), color=WHITE)]}


GUN_CHANGE = "Player/CameraRoot/MainCamera/Controls/gun_change"


def tutorial_canvas(with_component=True):
    """Episode 1's lessons: pointers and prompt cards, all hidden until the tutorial shows them.
    Above the HUD and the controls so a pointer reads over what it points at; below the
    panels, which cover a lesson cut short by a pause or a failure."""
    # Just under the crosshair and above the zoom control's top edge.
    hand = {"name": "MoveHandLevel1", "active": False, "components": [
        rect((0.5, 0.5), (560, 126), (0, -24), (0.5, 1)), {"type": "Animator", "state": "Point"}],
        "children": [
            # Up at the crosshair, from below it.
            {"name": "Hand", "rotation": vec(0, 0, 90), "components": [
                rect((0.5, 1), (64, 44), (0, 0), (1, 0.5))],
             "children": arrow("Pointer", (1, 0.5), (0, 0), 0, 64)["children"]},
            image("Hint", PROMPT_CARD, anchor=(0.5, 0), pivot=(0.5, 0), size=(560, 58),
                  children=[text("Label", "Aim at an enemy: turn with the mouse", 28,
                                 size=(540, 50), color=WHITE)])]}
    items = [
        hand,
        # Where the fire control sits on a phone: the bottom right, above the mode buttons.
        arrow("ArrowAnimtOfirebtn", (1, 0), (-80, 236), -55, 70),
        prompt("Lvl1shoot", "SHOOT", "Left mouse button fires. Hit the enemy in your sights."),
        arrow("ArrowAnim_Movepad", (0, 0), (234, 175), 180),
        prompt("Level2ShootDrum", "MOVE",
               "W A S D walk, Shift sprints. Find a way to the enemies."),
        arrow("ArrowAnim_AutoFire", (1, 0), (-139, 220), -90, 70),
        prompt("level3Auto", "AUTOMATIC FIRE",
               "With AUTO on, your gun fires by itself while the sights rest on an enemy. "
               "Press it to switch."),
        arrow("ArrowAnim_Gunchange", (1, 0), (-258, 78), 0),
        prompt("level4gunchag", "CHANGE GUN",
               "Press CHANGE GUN or the number keys to switch weapons."),
        arrow("ArrowanimGrnadThorw", (1, 0), (-475, 122), -90),
        prompt("level5grnade", "GRENADE", "Press G to throw a grenade at the group ahead."),
    ]
    extra = []
    if with_component:
        fields = {"Zoom": "PlayControls/Zoom", "AutoFire": "PlayControls/Auto",
                  "GunChange": GUN_CHANGE, "MovePad": "PlayControls/MovePad",
                  "GrnadThrow": "PlayControls/GrnadThrow", "jump": "PlayControls/jump",
                  "crouch": "PlayControls/crouch"}
        for o in items:
            fields[o["name"]] = "Tutorial/" + o["name"]
        extra.append(dict({"type": "TutorialScript"}, **fields))
    return canvas("Tutorial", 20, items, extra=extra)


# ---------------------------------------------------------------------------------------------
# Soldiers and groups

BANNER = "HUD/Headshot"

# How hard a mission's soldiers are, by its place in its episode: a newcomer's settings in the
# first mission, the soldier prefab's own (content/prefabs/soldier_enemy.json) in the last, each
# field going linearly from one to the other. A new sight of the player waits reactionTime
# before the first shot; maxEngaged soldiers at most fire at once (0 in the prefab: no limit).
SOLDIER_RAMP = {
    "reactionTime": (1.2, 0.5),
    "fireRate": (1.0, 2.0),
    "hitChance": (0.2, 0.35),
    "damage": (6.0, 8.0),
    "maxEngaged": (2, 8),
}


def soldier_tuning(k, count):
    """The SoldierAI settings of mission `k` of an episode of `count` missions."""
    t = k / (count - 1) if count > 1 else 1.0
    out = {}
    for field, (first, last) in SOLDIER_RAMP.items():
        v = first + (last - first) * t
        out[field] = int(round(v)) if isinstance(first, int) else round(v, 3)
    return out


def soldier_json(name, x, y, z, yaw, nav_path, tuning=None):
    overrides = [{"type": "HitBox", "path": "Body/Head", "headshot": BANNER},
                 {"type": "NavAgent", "surface": nav_path}]
    if tuning:
        overrides.append(dict({"type": "SoldierAI"}, **tuning))
    return {"name": name, "prefab": "prefabs/mission_enemy.json",
            "position": vec(x, y, z), "rotation": vec(0, yaw, 0), "overrides": overrides}


def health_pickup_json(m):
    """A first-aid box a few steps ahead and to the right of the start: walked into or used, it
    heals; untouched, it is gone 15 seconds into the mission."""
    f, r = fwd(m.yaw), rightv(m.yaw)
    x = m.start[0] + 3.0 * f[0] + 1.8 * r[0]
    z = m.start[2] + 3.0 * f[1] + 1.8 * r[1]
    return {"name": "HealthPickup", "tag": "Usable", "position": vec(x, m.ground + 0.3, z),
            "rotation": vec(0, m.yaw % 360, 0), "scale": vec(0.5, 0.4, 0.5),
            "components": [
                {"type": "BoxCollider"},
                {"type": "SphereCollider", "isTrigger": True, "radius": 1.4},
                {"type": "HealthPickup", "healthToAdd": 25, "pickupSound": "health_pickup",
                 "fullSound": "health_full"},
                {"type": "MeshRenderer", "shape": "box", "color": [0.92, 0.92, 0.9]}],
            "children": [
                {"name": "CrossH", "position": vec(0, 0.52, 0), "scale": vec(0.7, 0.06, 0.22),
                 "components": [{"type": "MeshRenderer", "shape": "box",
                                 "color": [0.8, 0.1, 0.1]}]},
                {"name": "CrossV", "position": vec(0, 0.52, 0), "scale": vec(0.22, 0.06, 0.7),
                 "components": [{"type": "MeshRenderer", "shape": "box",
                                 "color": [0.8, 0.1, 0.1]}]}]}


# Every fourth mission, from mission 2 on, has a health pickup near its start.
def has_health_pickup(m):
    return m.index % 4 == 2


def group_json(m, root):
    name = "Mission%02d" % m.index
    path = "%s/%s" % (root, name)
    cx, cz, sx, sz = m.nav
    children = [soldier_json("Enemy%02d" % (i + 1), q[0], m.ground, q[1], q[2],
                             path + "/Navigation", m.tuning)
                for i, q in enumerate(m.soldiers)]
    children += [p.json() for p in m.props]
    if has_health_pickup(m):
        children.append(health_pickup_json(m))
    children.append({"name": "Navigation", "position": vec(cx, m.ground, cz),
                     "components": [{"type": "NavSurface", "size": vec(sx, sz)}]})
    return {"name": name, "active": False, "children": children}


# ---------------------------------------------------------------------------------------------
# Episodes


def starts_of(table, spawns):
    out = []
    for row in table:
        if row["point"] is None:
            out.append((row["pos"], row["yaw"]))
        else:
            x, z, yaw = spawns[row["point"]]
            out.append(((x, GROUND_Y, z), yaw))
    return out


def build_missions(table, spawns, style, fixed_for, ground_for, seed):
    missions = []
    for k, (row, (pos, yaw)) in enumerate(zip(table, starts_of(table, spawns))):
        m = Mission(k, pos, yaw, row["count"], ground_for(row))
        m.tuning = soldier_tuning(k, len(table))
        # Each mission its own seed: missions that share a start get different layouts.
        layout(m, style, fixed_for(row), random.Random(seed * 1000 + k))
        check(m, fixed_for(row))
        missions.append(m)
    return missions


STYLE12 = dict(dmin=16, dmax=33, lat_k=0.55, lat_max=15, sep=3.0, cover_p=0.55, tall=2)


def base_objects(sun_rotation, light_color, ambient):
    return [
        {"name": "Sun", "rotation": sun_rotation, "components": [
            {"type": "Light", "kind": "directional", "intensity": 1.1, "color": light_color,
             "ambient": ambient}]},
        {"name": "ObjectPool", "components": [
            {"type": "PoolRoot", "decalTemplate": {"prefab": "prefabs/bullet_hole.json"},
             "decalCount": 32, "voiceCount": 8}]},
        {"name": "HitMarker", "tag": "HitPoint"},
    ]


def with_music(scene):
    """The scene with its mission music: a looping source the client mixes as music. It goes
    last, so that it moves no other object's place in the scene."""
    scene["objects"].append({"name": "MissionMusic", "components": [
        {"type": "AudioSource", "clip": "mission_music", "volume": 0.5, "loop": True,
         "playOnAwake": True, "music": True}]})
    return scene


def player_json(pos, yaw, sky, extra_overrides=()):
    return {"name": "Player", "prefab": "prefabs/player_rig.json",
            "position": vec(*pos), "rotation": vec(0, yaw % 360, 0),
            "overrides": [
                {"type": "Camera", "path": "CameraRoot/MainCamera", "background": sky},
                {"type": "HandWeapon", "path": "CameraRoot/MainCamera/Weapons/Sniper",
                 "HitPoint": "HitMarker"},
                # The kill shot's rig hides the mission's interface while it flies.
                {"type": "bullet_follow_action",
                 "path": "CameraRoot/MainCamera/Weapons/Sniper/SlomoBullet", "MainCanvas": "HUD"},
                *extra_overrides]}


def manager_json(ep, timer, groups, spawns, has_gifts, env):
    gm = {"type": "game_manager",
          "player": "Player",
          "Auto": "PlayControls/Auto", "Manual": "PlayControls/Manual",
          "pause_screen": "PausePanel", "level_fail": "FailPanel",
          "clear_screen": "ClearPanel", "clear_screen_2": "ClearPanel",
          "loading_pannel": "LoadingPanel",
          "ui_canvas": "HUD", "game_play": "PlayControls", "map_canvas": "Map",
          "headshot": BANNER,
          "enemy_no": "HUD/EnemiesBox/Count", "TimerBar": "HUD/TimerBox/Time",
          "pause_text": ["FailPanel/HeadshotPoints", "FailPanel/KillPoints", "FailPanel/Total"],
          "HeadShottext": "ClearPanel/HeadshotPoints", "totalreward": "ClearPanel/Total",
          "enemycounttext": "ClearPanel/KillPoints",
          "health": "HUD/HealthBox/Bar/Fill",
          "RewardedBtn": "ClearPanel/DoubleReward",
          "promotedGameLink": "https://strikeline.example.com/games/promoted",
          "Timer": timer}
    if has_gifts:
        gm["giftspanel"] = "GiftsPanel"
        gm["giftstext"] = "ClearPanel/GiftCoins"
    gm["levels" if ep == 1 else "levels_2"] = groups
    if spawns:
        gm["spawnsPoints"] = ["SpawnPoints/Start%d" % i for i in range(len(spawns))]
    if env:
        gm["environemnt"] = env
    return {"name": "GameManager", "components": [gm]}


def spawn_points_json(spawns):
    return {"name": "SpawnPoints", "children": [
        {"name": "Start%d" % i, "position": vec(x, GROUND_Y, z), "rotation": vec(0, yaw, 0)}
        for i, (x, z, yaw) in enumerate(spawns)]}


def timer_text(seconds):
    return "%02d:%02d" % (seconds // 60, seconds % 60)


def episode12(ep, table, spawns, seed, look, tutorial=True):
    style = Style(**STYLE12, cover_colors=look["cover"], tall_colors=look["tall"])
    fixed = list(look.get("fixed", []))
    missions = build_missions(table, spawns, style, lambda row: [p.box for p in fixed],
                              lambda row: GROUND_Y - HALF_HEIGHT, seed)
    ground = GROUND_Y - HALF_HEIGHT
    floor = floor_bounds(missions)
    for m in missions:
        clamp_nav(m, floor)
    scenery = ground_and_walls("", floor, ground, look["floor"], look["wall"])
    scenery += fixed
    scenery += buildings(random.Random(seed + 77), "", floor, ground, missions,
                         [p.box for p in fixed], look["buildings"], look["house"], look["roof"])
    starts = sorted({(round(m.start[0], 2), round(m.start[2], 2)) for m in missions})
    timer = look["timer"]
    objects = base_objects(look["sun"], look["light"], look["ambient"])
    objects += [p.json() for p in scenery]
    objects.append(player_json(missions[0].start, missions[0].yaw, look["sky"]))
    objects.append(spawn_points_json(spawns))
    objects.append({"name": "Missions", "children": [group_json(m, "Missions") for m in missions]})
    objects.append(manager_json(ep, timer, ["Missions/Mission%02d" % m.index for m in missions],
                                spawns, False, None))
    objects += [
        hud(timer_text(timer)), map_overlay(floor, [p.box for p in scenery if "Building" in p.name
                                                    or p.name.startswith("Platform")],
                                            starts, look["map"]),
        play_controls()]
    if ep == 1:
        objects.append(tutorial_canvas(tutorial))
    objects += [pause_panel(), fail_panel(),
                clear_panel("Next_level" if ep == 1 else "Next_level_2", False), loading_panel()]
    return {"name": "episode%d" % ep, "objects": objects}, missions


def platform_ep2():
    """Missions 2, 8 and 13 start on a raised loading dock; steps lead down behind it."""
    x, y, z, yaw = 39.9, 1.2, 39.5, 241.1
    ground = GROUND_Y - HALF_HEIGHT
    top = y - HALF_HEIGHT
    f = fwd(yaw)
    dock = [0.62, 0.6, 0.55]
    props = [Prop("PlatformDock", Box(x, z, 6, 6, ground, top, yaw), dock)]
    rise = top - ground
    for i in range(4):
        h = ground + rise * (3 - i) / 4
        if h <= ground:
            break
        # Steps behind the dock (away from where the start faces), each lower than the last.
        d = 3 + 0.5 + i * 1.0
        props.append(Prop("PlatformStep%d" % (i + 1),
                          Box(x - f[0] * d, z - f[1] * d, 3, 1.0, ground, h, yaw), dock))
    return props


def episode3(seed):
    looks = {
        A: dict(cover=[[0.62, 0.52, 0.36], [0.55, 0.47, 0.33]],
                tall=[[0.66, 0.55, 0.4], [0.58, 0.45, 0.32]],
                floor=[0.78, 0.68, 0.48], wall=[0.6, 0.5, 0.38],
                house=[[0.82, 0.72, 0.55], [0.74, 0.63, 0.46], [0.86, 0.8, 0.68]],
                roof=[[0.55, 0.32, 0.22], [0.45, 0.4, 0.35]], ground=GROUND_A),
        B: dict(cover=[[0.4, 0.42, 0.45], [0.33, 0.3, 0.28]],
                tall=[[0.35, 0.37, 0.4], [0.28, 0.3, 0.34]],
                floor=[0.86, 0.88, 0.9], wall=[0.42, 0.44, 0.48],
                house=[[0.36, 0.3, 0.26], [0.3, 0.32, 0.35], [0.45, 0.38, 0.3]],
                roof=[[0.92, 0.93, 0.95], [0.8, 0.82, 0.85]], ground=GROUND_B),
    }
    # Perches under the raised starts: flat roofs in A, a watch tower in B.
    perches = {A: [], B: []}
    for k, row in enumerate(EPISODE3):
        env = row["env"]
        x, y, z = row["pos"]
        ground = looks[env]["ground"]
        top = y - HALF_HEIGHT
        if top - ground < 0.5:
            continue
        if env == A:
            perches[A].append(Prop("EnvARooftop%d" % k, Box(x, z, 7, 7, ground, top, row["yaw"]),
                                   [0.7, 0.6, 0.45]))
        else:
            perches[B].append(Prop("EnvBTower%d" % k, Box(x, z, 4.5, 4.5, ground, top, row["yaw"]),
                                   [0.34, 0.3, 0.27]))
            for side, (dx, dz, sx, sz) in enumerate(((0, -2.1, 4.5, 0.3), (0, 2.1, 4.5, 0.3),
                                                     (-2.1, 0, 0.3, 3.9), (2.1, 0, 0.3, 3.9))):
                r, f = rightv(row["yaw"]), fwd(row["yaw"])
                cx, cz = x + r[0] * dx + f[0] * dz, z + r[1] * dx + f[1] * dz
                perches[B].append(Prop("EnvBParapet%d_%d" % (k, side + 1),
                                       Box(cx, cz, sx, sz, top, top + 0.5, row["yaw"]),
                                       [0.28, 0.25, 0.22]))
    # A sandbag nest in front of each start on open ground: low enough to shoot over.
    for k, row in enumerate(EPISODE3):
        env = row["env"]
        x, y, z = row["pos"]
        ground = looks[env]["ground"]
        if y - HALF_HEIGHT - ground >= 0.5:
            continue
        f = fwd(row["yaw"])
        perches[env].append(Prop("Env%sNest%d" % ("AB"[env], k),
                                 Box(x + f[0] * 2.0, z + f[1] * 2.0, 3.2, 0.6, ground, ground + 0.7,
                                     row["yaw"]), looks[env]["cover"][1]))

    missions = []
    for k, row in enumerate(EPISODE3):
        env = row["env"]
        # Sniper ranges: longer sight lines and a wider spread than on the ground missions.
        st = Style(dmin=32, dmax=76, lat_k=0.42, lat_max=26, sep=4.5, cover_p=0.6, tall=2,
                   cover_colors=looks[env]["cover"], tall_colors=looks[env]["tall"])
        m = Mission(k, row["pos"], row["yaw"], row["count"], looks[env]["ground"])
        m.tuning = soldier_tuning(k, len(EPISODE3))
        fixed = [p.box for p in perches[env]]
        layout(m, st, fixed, random.Random(seed * 1000 + k))
        check(m, fixed)
        missions.append(m)

    env_objects = []
    floors = {}
    for env in (A, B):
        mine = [m for m in missions if EPISODE3[m.index]["env"] == env]
        floor = floor_bounds(mine)
        floors[env] = floor
        for m in mine:
            clamp_nav(m, floor)
        lk = looks[env]
        prefix = "Env%s" % "AB"[env]
        props = ground_and_walls(prefix, floor, lk["ground"], lk["floor"], lk["wall"], 5.0)
        props += perches[env]
        props += buildings(random.Random(seed + 91 + env), prefix, floor, lk["ground"], mine,
                           [p.box for p in perches[env]], 16, lk["house"], lk["roof"],
                           size=(5, 14), height=(3.5, 9))
        light = ({"name": prefix + "Sun", "rotation": [35, -50, 0], "components": [
            {"type": "Light", "kind": "directional", "intensity": 1.15,
             "color": [1, 0.93, 0.8], "ambient": [0.42, 0.38, 0.33]}]} if env == A else
            {"name": prefix + "Sun", "rotation": [25, 120, 0], "components": [
                {"type": "Light", "kind": "directional", "intensity": 1.0,
                 "color": [0.85, 0.9, 1.0], "ambient": [0.4, 0.43, 0.5]}]})
        env_objects.append({"name": prefix, "children": [light] + [p.json() for p in props]})

    timer = 180
    objects = [
        {"name": "ObjectPool", "components": [
            {"type": "PoolRoot", "decalTemplate": {"prefab": "prefabs/bullet_hole.json"},
             "decalCount": 32, "voiceCount": 8}]},
        {"name": "HitMarker", "tag": "HitPoint"},
    ]
    objects += env_objects
    m0 = missions[0]
    weapons = "Player/CameraRoot/MainCamera/Weapons/"
    objects.append(player_json(m0.start, m0.yaw, [0.72, 0.76, 0.8], [
        {"type": "PlayerWeapons", "path": "CameraRoot/MainCamera/Weapons",
         "weaponOrder": [weapons + w for w in ("Hands", "Pistol", "M4GOLD", "SCARL", "MP5", "AK47",
                                               "M4", "Sniper", "FragGrenade", "HEGrenade")]},
        {"type": "PlayerCharacter", "weapon": weapons + "Sniper"},
        {"type": "HandWeapon", "path": "CameraRoot/MainCamera/Weapons/Sniper",
         "haveWeapon": True, "weaponNumber": 7,
         "dropObj": {"prefab": "prefabs/pickups/episode3/sniper_pickup.json"}},
        {"type": "HandWeapon", "path": "CameraRoot/MainCamera/Weapons/SCARL", "haveWeapon": False,
         "weaponNumber": 3, "dropObj": {"prefab": "prefabs/pickups/episode3/scarl_pickup.json"}},
        {"type": "HandWeapon", "path": "CameraRoot/MainCamera/Weapons/M4GOLD", "weaponNumber": 2,
         "dropObj": {"prefab": "prefabs/pickups/episode3/m4gold_pickup.json"}}]))
    objects.append({"name": "Missions", "children": [group_json(m, "Missions") for m in missions]})
    objects.append(manager_json(3, timer, ["Missions/Mission%02d" % m.index for m in missions],
                                None, True, ["EnvA", "EnvB"]))
    # The map shows what both variants share: the ground that holds them and every start.
    fa, fb = floors[A], floors[B]
    both = (min(fa[0], fb[0]), min(fa[1], fb[1]), max(fa[2], fb[2]), max(fa[3], fb[3]))
    starts = [(m.start[0], m.start[2]) for m in missions]
    objects += [
        hud(timer_text(timer)), map_overlay(both, [], starts, [0.5, 0.46, 0.38, 0.95]),
        play_controls(), pause_panel(), fail_panel(), clear_panel("Next_level_3", True),
        gifts_panel(), loading_panel()]
    return {"name": "episode3", "objects": objects}, missions


LOOK1 = dict(
    cover=[[0.42, 0.36, 0.25], [0.36, 0.34, 0.31]],
    tall=[[0.52, 0.5, 0.47], [0.46, 0.4, 0.33]],
    floor=[0.6, 0.54, 0.4], wall=[0.5, 0.46, 0.4],
    house=[[0.74, 0.66, 0.52], [0.68, 0.6, 0.5], [0.78, 0.74, 0.66]],
    roof=[[0.5, 0.26, 0.18], [0.4, 0.3, 0.24]], buildings=18,
    sun=[50, -30, 0], light=[1, 0.96, 0.88], ambient=[0.36, 0.37, 0.4],
    sky=[0.55, 0.7, 0.86], map=[0.42, 0.38, 0.28, 0.95], timer=240)

LOOK2 = dict(
    cover=[[0.55, 0.55, 0.58], [0.45, 0.47, 0.5]],
    tall=[[0.2, 0.36, 0.56], [0.62, 0.22, 0.16], [0.2, 0.5, 0.5]],
    floor=[0.47, 0.47, 0.49], wall=[0.36, 0.37, 0.4],
    house=[[0.58, 0.58, 0.6], [0.5, 0.52, 0.56], [0.64, 0.6, 0.52]],
    roof=[[0.3, 0.32, 0.36], [0.24, 0.26, 0.3]], buildings=18,
    sun=[40, 60, 0], light=[1, 0.96, 0.9], ambient=[0.33, 0.35, 0.4],
    sky=[0.6, 0.65, 0.72], map=[0.33, 0.34, 0.37, 0.95], timer=240)


def dump(o, ind=0):
    """One object per line; children indented below their parent."""
    pad = " " * ind
    if isinstance(o, dict) and "children" in o:
        head = {k: v for k, v in o.items() if k != "children"}
        s = json.dumps(head, separators=(", ", ": "))[:-1]
        kids = ",\n".join(dump(c, ind + 2) for c in o["children"])
        sep = ", " if head else ""
        return "%s%s%s\"children\": [\n%s\n%s]}" % (pad, s, sep, kids, pad)
    return pad + json.dumps(o, separators=(", ", ": "))


def scene_text(scene):
    objs = ",\n".join(dump(o, 4) for o in scene["objects"])
    return '{\n  "name": "%s",\n  "objects": [\n%s\n  ]\n}\n' % (scene["name"], objs)


def main():
    ap = argparse.ArgumentParser(description="Writes the three mission scenes.")
    ap.add_argument("--check", action="store_true", help="exit 1 when a file is out of date")
    ap.add_argument("--no-tutorial-component", action="store_true",
                    help="leave the tutorial's script out of episode 1 (its layout stays)")
    args = ap.parse_args()
    look2 = dict(LOOK2, fixed=platform_ep2())
    scenes = [
        ("episode1.json", episode12(1, EPISODE1, SPAWNS1, 11, LOOK1,
                                             not args.no_tutorial_component)[0]),
        ("episode2.json", episode12(2, EPISODE2, SPAWNS2, 22, look2)[0]),
        ("episode3.json", episode3(33)[0]),
    ]
    stale = False
    for name, scene in scenes:
        path = os.path.join(SCENES, name)
        text_out = scene_text(with_music(scene))
        old = open(path).read() if os.path.exists(path) else None
        if old == text_out:
            continue
        if args.check:
            print("out of date: " + os.path.relpath(path, ROOT))
            stale = True
        else:
            with open(path, "w") as f:
                f.write(text_out)
            print("wrote " + os.path.relpath(path, ROOT))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
