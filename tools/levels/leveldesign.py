#!/usr/bin/env python3
"""Level design tool: writes the level files game/levels/levelNN.txt from the designs in
assets/levels/chapterNN.txt.

A design describes a level the way a rider meets it, as a walk along the track: flats, climbs,
rollers, walls, pits, gaps, holes, and the terrain modules (ledges, ramps, islands) that belong to
its ground. The tool turns the walk into the level's segments with exactly the point count each
segment box must have (corners are always kept; the other points go where the ground bends most),
turns each module into a closed polygon in its box, and writes the file.

Sections: usage · the design language · reading designs · ground · sampling · modules ·
level files · measurements · main

Usage:
  leveldesign.py                 write every designed level (never the ones marked 'keep')
  leveldesign.py 5 17 40         write only these levels
  leveldesign.py --check         write nothing; fail when a level file differs from its design
  leveldesign.py --report        print a table of every level's measurements
  leveldesign.py --walk N        print where each ground command of level N begins and ends, the
                                 segment boxes and the modules' boxes (for placing modules)
  options: --designs DIR (default assets/levels), --out DIR (default game/levels), --force
           (overwrite files the tool did not write)

The design language (one file per chapter; '#' starts a comment; indentation is free):

  level N "Title"               starts level N
  level N keep "Title"          a hand-made level: its file is read for the report, never written
  about TEXT                    one line for the file's header: what the level asks of the rider
  boxes 800x138:26 800x163:27   the segment boxes in track order, WIDTHxHEIGHT:POINTS
  scale SX SY                   terrainScale (omitted: 1 1)
  after K: STEP | STEP ...      steps after segment K: 'shift DX', 'createBridge Y N', or a placed
                                object with its arguments ('addStaticBoard 446 112', ...)
  plank W                       width of the bridge plank picture (default 64), for the track x
                                of the segments after a bridge

  Ground, walked left to right from x 0 in track pixels before the stretch; heights are pixels
  above the zero line, before the stretch. A length L is a number of pixels, '@X' (up to track
  x X) or '@end' (up to the end of the last box); a height change DH is '+N', '-N' or '=N' (to
  height N).

  start H                       ground height at x 0
  flat L                        level ground
  slope L DH                    a straight climb or descent with sharp corners at both ends
  ease L DH                     a smooth rise or fall, level at both ends
  easein L DH                   level at its start, steepest at its end (a kicker's curve)
  easeout L DH                  steepest at its start, level at its end (a landing)
  bump L A                      a smooth hump A high (negative A: a hollow)
  waves L A N                   N smooth humps A high
  wall DH                       a vertical step up or down
  pits N W D G                  N pits W wide and D deep with vertical walls, G apart
  gap L [DH] [floor F]          a ravine L wide with vertical walls and its floor F above the zero
                                line (default 6); DH is the far bank's height change (default +0)
  hole L [DH]                   L without ground (the line lies on the zero line): the bike falls

  Modules, in the same track pixels (the tool stretches nothing: the game applies terrainScale):

  module ledge X0 X1 Y [T]          a flat slab, top at Y, T thick (default 12)
  module ramp X0 Y0 X1 Y1 [T]       a slab whose top rises or falls straight from (X0,Y0) to (X1,Y1)
  module strip T X0 Y0 X1 Y1 ...    a slab T thick under a polyline top (three or more points)
  module arc CX CY R A0 A1 [T]      a curved band: riding surface on the circle of radius R from
                                    angle A0 to A1 (degrees, counter-clockwise from +x), solid
                                    from R to R+T outward (default 12)
  module arch X0 X1 Y RISE [T]      a stone arch over a gap from X0 to X1 whose banks are at height
                                    Y: its top rises RISE above them at the middle, its feet reach
                                    down into the banks; T thick (default 16)
  module island X Y W D             a floating island: a top W wide at height Y from x X, a rocky
                                    underside hanging D below
  module rock X Y W H               a block W wide whose top is at Y, reaching H down (set into
                                    the ground: a step, a shelf, a boulder)
  module poly X Y X Y ...           any polygon, corners in track pixels
  module roof X0 X1 CLEAR [T]       a flat slab whose underside is CLEAR above the highest ground
                                    between X0 and X1 (default T 18): a roof over the track
  module tunnel X0 X1 CLEAR [T]     a slab whose underside follows the ground CLEAR above it
  module boulder X W H              a rock W wide at X standing H above the ground there
  module hang X W CLEAR [H]         a rock hanging from the dark, W wide and H tall (default 60),
                                    its tip CLEAR above the highest ground beneath it
  module raw W H PX PY TEX          a module given as is: box, position, texture, then its points in
  X Y ...                           metres, one pair a line (level 17's overhang)
"""
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MARK = "Made by tools/levels/leveldesign.py"
PLACEHOLDER_MARK = "placeholder"
PTM = 32.0          # pixels per metre
MARGIN = 2.0        # a segment's first and last point sit this far inside its box
DENSE = 2.0         # step of the dense ground line the points are picked from
HOLE_Y = -2.0       # a hole's points: below the zero line, stored on it by the game
MODULE_POINTS = (4, 65)
SEGMENT_POINTS = (6, 62)


class DesignError(Exception):
    pass


# ---- reading designs

class Level:
    def __init__(self, number, title, keep, where):
        self.number = number
        self.title = title
        self.keep = keep
        self.where = where            # "file:line" of its 'level' line
        self.about = ""
        self.boxes = []               # [(w, h, points)]
        self.scale = (1.0, 1.0)
        self.after = {}               # segment index (1-based) -> [step words]
        self.plank = 64.0
        self.ground = []              # [(line, words)]
        self.modules = []             # [(line, words, raw points or None)]


def number(word, where):
    try:
        v = float(word)
    except ValueError:
        raise DesignError("%s: expected a number, not '%s'" % (where, word))
    if not math.isfinite(v):
        raise DesignError("%s: expected a finite number, not '%s'" % (where, word))
    return v


def read_designs(folder):
    levels = {}
    names = sorted(n for n in os.listdir(folder) if re.fullmatch(r"chapter\d\d\.txt", n))
    if not names:
        raise DesignError("%s: no chapterNN.txt design files" % folder)
    for name in names:
        path = os.path.join(folder, name)
        level = None
        raw_module = None
        with open(path, encoding="utf-8") as f:
            for no, text in enumerate(f, start=1):
                where = "%s:%d" % (os.path.relpath(path, ROOT), no)
                line = text.split("#", 1)[0].strip()
                if not line:
                    continue
                words = line.split()
                key = words[0]
                if raw_module is not None and re.fullmatch(r"[-+.\d][-+.\deE]*", key):
                    if len(words) != 2:
                        raise DesignError("%s: expected a point 'x y' in metres" % where)
                    raw_module.append((number(words[0], where), number(words[1], where)))
                    continue
                raw_module = None
                if key == "chapter":
                    continue
                if key == "level":
                    m = re.fullmatch(r'level\s+(\d+)(\s+keep)?\s*(?:"([^"]*)")?', line)
                    if not m:
                        raise DesignError('%s: expected: level N [keep] "Title"' % where)
                    n = int(m.group(1))
                    if not 1 <= n <= 90:
                        raise DesignError("%s: level %d: levels are numbered 1 to 90" % (where, n))
                    if n in levels:
                        raise DesignError("%s: level %d is designed twice (first at %s)"
                                          % (where, n, levels[n].where))
                    level = Level(n, m.group(3) or "", bool(m.group(2)), where)
                    levels[n] = level
                    continue
                if level is None:
                    raise DesignError("%s: '%s' before the first 'level'" % (where, key))
                if key == "about":
                    level.about = line[len("about"):].strip()
                elif key == "boxes":
                    for word in words[1:]:
                        m = re.fullmatch(r"(\d+(?:\.\d+)?)x(\d+(?:\.\d+)?):(\d+)", word)
                        if not m:
                            raise DesignError("%s: bad box '%s' (WIDTHxHEIGHT:POINTS)" % (where, word))
                        level.boxes.append((float(m.group(1)), float(m.group(2)), int(m.group(3))))
                elif key == "scale":
                    if len(words) != 3:
                        raise DesignError("%s: expected 'scale SX SY'" % where)
                    level.scale = (number(words[1], where), number(words[2], where))
                elif key == "plank":
                    level.plank = number(words[1], where) if len(words) == 2 else 0
                    if level.plank <= 0:
                        raise DesignError("%s: expected 'plank WIDTH' with a positive width" % where)
                elif key == "after":
                    m = re.fullmatch(r"after\s+(\d+)\s*:\s*(.+)", line)
                    if not m:
                        raise DesignError("%s: expected 'after K: STEP | STEP ...'" % where)
                    steps = [s.split() for s in m.group(2).split("|") if s.strip()]
                    level.after.setdefault(int(m.group(1)), []).extend((where, s) for s in steps)
                elif key == "module":
                    if len(words) < 2:
                        raise DesignError("%s: a module needs a kind" % where)
                    raw = [] if words[1] == "raw" else None
                    level.modules.append((where, words[1:], raw))
                    raw_module = raw
                elif key in GROUND_COMMANDS:
                    level.ground.append((where, words))
                else:
                    raise DesignError("%s: unknown keyword '%s'" % (where, key))
    return levels


# ---- ground

GROUND_COMMANDS = {"start", "flat", "slope", "ease", "easein", "easeout", "bump", "waves", "wall",
                   "pits", "gap", "hole"}


class Ground:
    """The dense ground line of a level: points (x, y) in track pixels, walls as two points with
    one x, and the indices of the corners every sampling keeps."""

    def __init__(self, track_end):
        self.track_end = track_end
        self.pts = []
        self.corner = []
        self.features = []   # (kind, x0, x1, detail) for the report: gaps, holes, pits, walls
        self.walk = []       # (where, command, x, y) where each command after 'start' begins

    @property
    def x(self):
        return self.pts[-1][0]

    @property
    def y(self):
        return self.pts[-1][1]

    def add(self, x, y, corner=False):
        if self.pts and abs(x - self.pts[-1][0]) < 1e-9 and abs(y - self.pts[-1][1]) < 1e-9:
            if corner:
                self.corner[-1] = True
            return
        self.pts.append((x, y))
        self.corner.append(corner)

    def mark_corner(self):
        self.corner[-1] = True

    def curve(self, length, fn, corners=False):
        """Appends the curve y0 + fn(t) for t in (0, 1] over length pixels."""
        x0, y0 = self.x, self.y
        steps = max(1, int(math.ceil(length / DENSE)))
        for i in range(1, steps + 1):
            t = i / steps
            self.add(x0 + length * t, y0 + fn(t))
        if corners:
            self.mark_corner()


def length_of(word, ground, where):
    if word == "@end":
        if abs(ground.track_end - ground.x) < 1e-6:
            return 0.0
        word = "@%r" % ground.track_end
    if word.startswith("@"):
        end = number(word[1:], where)
        if abs(end - ground.x) < 1e-6:
            return 0.0  # already there
        if end < ground.x:
            raise DesignError("%s: @%s lies behind the ground's end at x %.1f" % (where, word[1:], ground.x))
        return end - ground.x
    v = number(word, where)
    if v <= 0:
        raise DesignError("%s: a length must be positive" % where)
    return v


def height_change(word, ground, where):
    if word.startswith("="):
        return number(word[1:], where) - ground.y
    if not word or word[0] not in "+-":
        raise DesignError("%s: a height change is '+N', '-N' or '=N', not '%s'" % (where, word))
    return number(word, where)


def need(words, counts, where, usage):
    if len(words) - 1 not in counts:
        raise DesignError("%s: expected '%s'" % (where, usage))


def build_ground(level):
    g = Ground(track_boxes(level)[1] - 2)
    if not level.ground or level.ground[0][1][0] != "start":
        raise DesignError("%s: level %d: its ground begins with 'start H'" % (level.where, level.number))
    for where, w in level.ground:
        k = w[0]
        if g.pts:
            g.walk.append((where, " ".join(w), g.x, g.y))
        if k == "start":
            need(w, (1,), where, "start H")
            if g.pts:
                raise DesignError("%s: 'start' is given once, first" % where)
            g.add(0.0, number(w[1], where), corner=True)
        elif k == "flat":
            need(w, (1,), where, "flat L")
            L = length_of(w[1], g, where)
            g.curve(L, lambda t: 0.0)
        elif k == "slope":
            need(w, (2,), where, "slope L DH")
            L = length_of(w[1], g, where)
            d = height_change(w[2], g, where)
            g.mark_corner()
            g.curve(L, lambda t, d=d: d * t, corners=True)
        elif k == "ease":
            need(w, (2,), where, "ease L DH")
            L = length_of(w[1], g, where)
            d = height_change(w[2], g, where)
            g.curve(L, lambda t, d=d: d * (1 - math.cos(math.pi * t)) / 2)
        elif k == "easein":
            need(w, (2,), where, "easein L DH")
            L = length_of(w[1], g, where)
            d = height_change(w[2], g, where)
            g.curve(L, lambda t, d=d: d * t * t, corners=True)
        elif k == "easeout":
            need(w, (2,), where, "easeout L DH")
            L = length_of(w[1], g, where)
            d = height_change(w[2], g, where)
            g.mark_corner()
            g.curve(L, lambda t, d=d: d * (1 - (1 - t) ** 2))
        elif k == "bump":
            need(w, (2,), where, "bump L A")
            L = length_of(w[1], g, where)
            a = number(w[2], where)
            g.curve(L, lambda t, a=a: a * (1 - math.cos(2 * math.pi * t)) / 2)
        elif k == "waves":
            need(w, (3,), where, "waves L A N")
            L = length_of(w[1], g, where)
            a = number(w[2], where)
            n = number(w[3], where)
            g.curve(L, lambda t, a=a, n=n: a * (1 - math.cos(2 * math.pi * n * t)) / 2)
        elif k == "wall":
            need(w, (1,), where, "wall DH")
            d = height_change(w[1], g, where)
            g.mark_corner()
            g.add(g.x, g.y + d, corner=True)
            g.features.append(("wall", g.x, g.x, d))
        elif k == "pits":
            need(w, (4,), where, "pits N W D G")
            n = int(number(w[1], where))
            pw, depth, gap = (number(v, where) for v in w[2:5])
            if n < 1 or pw <= 0 or gap < 0:
                raise DesignError("%s: pits need N >= 1, W > 0 and G >= 0" % where)
            top = g.y
            if top - depth <= 0:
                raise DesignError("%s: the pits reach the zero line (use 'hole' for holes)" % where)
            g.mark_corner()
            for i in range(n):
                x = g.x
                g.add(x, top - depth, corner=True)
                g.add(x + pw, top - depth, corner=True)
                g.add(x + pw, top, corner=True)
                g.features.append(("pit", x, x + pw, depth))
                if i < n - 1 and gap > 0:
                    g.curve(gap, lambda t: 0.0, corners=True)
        elif k in ("gap", "hole"):
            usage = "gap L [DH] [floor F]" if k == "gap" else "hole L [DH]"
            args = w[1:]
            floor = 6.0
            if k == "gap" and len(args) >= 2 and args[-2] == "floor":
                floor = number(args[-1], where)
                args = args[:-2]
            if len(args) not in (1, 2):
                raise DesignError("%s: expected '%s'" % (where, usage))
            L = length_of(args[0], g, where)
            d = height_change(args[1], g, where) if len(args) == 2 else 0.0
            if k == "hole":
                floor = HOLE_Y
            elif floor <= 0:
                raise DesignError("%s: a gap's floor lies above the zero line (use 'hole')" % where)
            x0, top = g.x, g.y
            g.mark_corner()
            g.add(x0, floor, corner=True)
            g.add(x0 + L, floor, corner=True)
            g.add(x0 + L, top + d, corner=True)
            g.features.append((k, x0, x0 + L, top + d - top))
        else:
            raise DesignError("%s: unknown ground command '%s'" % (where, k))
    for i, (x, y) in enumerate(g.pts):
        if y <= 0 and y != HOLE_Y:
            raise DesignError("%s: level %d: the ground reaches the zero line at x %.1f without a 'hole'"
                              % (level.where, level.number, x))
    return g


# ---- sampling

def track_boxes(level):
    """The segment boxes' left edges (track x), following shifts and bridges."""
    starts = []
    x = 0.0
    for i, (w, h, n) in enumerate(level.boxes, start=1):
        starts.append(x)
        x += w + 2
        for where, step in level.after.get(i, []):
            if step[0] == "shift":
                x += number(step[1], where)
            elif step[0] in ("createBridge", "createBridge2"):
                x += 0.9 * level.plank * int(number(step[2], where))
    return starts, x


def clip(g, a, b):
    """The dense line from x a to x b: (points, corner flags); ends interpolated."""
    pts, corner = [], []

    def at(x, last):
        # The ground's height at x; at a wall the left side (the right side when last).
        best = None
        for i in range(len(g.pts) - 1):
            (x0, y0), (x1, y1) = g.pts[i], g.pts[i + 1]
            if x0 <= x <= x1 and x1 > x0:
                y = y0 + (y1 - y0) * (x - x0) / (x1 - x0)
                if best is None or last:
                    best = y
                if not last:
                    return y
        if best is None:
            raise DesignError("x %.1f lies beyond the ground's end at %.1f" % (x, g.x))
        return best

    # A wall right on an end belongs to the seam: the segment starts after it and ends before it.
    pts.append((a, at(a, True)))
    corner.append(True)
    for (x, y), c in zip(g.pts, g.corner):
        if a < x < b:
            pts.append((x, y))
            corner.append(c)
    pts.append((b, at(b, False)))
    corner.append(True)
    return pts, corner


def deviation(pts, i, j):
    """The largest distance of the dense points between i and j from the chord i-j, and where."""
    (ax, ay), (bx, by) = pts[i], pts[j]
    dx, dy = bx - ax, by - ay
    norm = math.hypot(dx, dy) or 1.0
    best, where = -1.0, None
    for k in range(i + 1, j):
        px, py = pts[k]
        d = abs((px - ax) * dy - (py - ay) * dx) / norm
        if d > best:
            best, where = d, k
    return best, where


def sample(g, a, b, n, what):
    pts, corner = clip(g, a, b)
    chosen = sorted({i for i, c in enumerate(corner) if c})
    if len(chosen) > n:
        xs = ", ".join("%.0f" % pts[i][0] for i in chosen)
        raise DesignError("%s has %d points but its ground needs %d corners (at x %s)" % (what, n, len(chosen), xs))
    while len(chosen) < n:
        best = None
        for i, j in zip(chosen, chosen[1:]):
            if j - i < 2:
                continue
            dev, k = deviation(pts, i, j)
            span = pts[j][0] - pts[i][0]
            cost = dev + 0.015 * span
            if dev < 0.5:
                # Straight enough: split it in the middle to keep the points spread.
                mid = (pts[i][0] + pts[j][0]) / 2
                k = min(range(i + 1, j), key=lambda q: abs(pts[q][0] - mid))
            if best is None or cost > best[0]:
                best = (cost, k)
        if best is None:
            raise DesignError("%s: no room for %d points" % (what, n))
        chosen = sorted(chosen + [best[1]])
    return [pts[i] for i in chosen]


# ---- modules

def slab(top, t):
    """A slab under a polyline top (left to right): clockwise, top first, the underside t lower
    and drawn in by t/2 at the ends so the slab's sides lean in."""
    under = [(x, y - t) for x, y in reversed(top)]
    if len(top) >= 2:
        (x0, _), (x1, _) = top[0], top[-1]
        inset = min(t / 2, (x1 - x0) / 4)
        under[0] = (under[0][0] - inset, under[0][1])
        under[-1] = (under[-1][0] + inset, under[-1][1])
    return list(top) + under


def line_points(x0, y0, x1, y1, step=60.0):
    n = max(1, int(math.ceil(abs(x1 - x0) / step)))
    return [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(n + 1)]


def wobble(seed, i):
    """A fixed small irregularity in [-1, 1] (the same for every run)."""
    v = math.sin(seed * 12.9898 + i * 78.233) * 43758.5453
    return (v - math.floor(v)) * 2 - 1


def ground_at(g, x):
    """The ground's height at x (the higher side at a wall)."""
    best = None
    for (x0, y0), (x1, y1) in zip(g.pts, g.pts[1:]):
        if x0 <= x <= x1:
            y = max(y0, y1) if x1 == x0 else y0 + (y1 - y0) * (x - x0) / (x1 - x0)
            best = y if best is None else max(best, y)
    if best is None:
        raise DesignError("x %.1f lies off the ground (0 to %.1f)" % (x, g.x))
    return best


def ground_top(g, x0, x1):
    ys = [ground_at(g, x0), ground_at(g, x1)] + [y for x, y in g.pts if x0 <= x <= x1]
    return max(ys)


def module_polygon(level, where, w, index, g):
    k = w[0]
    args = [number(v, where) for v in w[1:]]

    def want(counts, usage):
        if len(args) not in counts:
            raise DesignError("%s: expected 'module %s'" % (where, usage))

    if k == "ledge":
        want((3, 4), "ledge X0 X1 Y [T]")
        x0, x1, y = args[:3]
        t = args[3] if len(args) == 4 else 12.0
        return slab(line_points(x0, y, x1, y), t)
    if k == "ramp":
        want((4, 5), "ramp X0 Y0 X1 Y1 [T]")
        x0, y0, x1, y1 = args[:4]
        t = args[4] if len(args) == 5 else 12.0
        return slab(line_points(x0, y0, x1, y1), t)
    if k == "strip":
        if len(args) < 7 or len(args) % 2 == 0:
            raise DesignError("%s: expected 'module strip T X0 Y0 X1 Y1 X2 Y2 ...'" % where)
        t = args[0]
        top = list(zip(args[1::2], args[2::2]))
        return slab(top, t)
    if k == "arc":
        want((5, 6), "arc CX CY R A0 A1 [T]")
        cx, cy, r, a0, a1 = args[:5]
        t = args[5] if len(args) == 6 else 12.0
        n = max(2, int(math.ceil(abs(a1 - a0) / 7.5)))
        inner = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                  cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        outer = [(cx + (r + t) * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                  cy + (r + t) * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        return inner + list(reversed(outer))
    if k == "roof":
        want((3, 4), "roof X0 X1 CLEAR [T]")
        x0, x1, clear = args[:3]
        t = args[3] if len(args) == 4 else 18.0
        y = ground_top(g, x0, x1) + clear + t
        return slab(line_points(x0, y, x1, y), t)
    if k == "tunnel":
        want((3, 4), "tunnel X0 X1 CLEAR [T]")
        x0, x1, clear = args[:3]
        t = args[3] if len(args) == 4 else 18.0
        n = max(2, min(30, int(math.ceil((x1 - x0) / 40))))
        top = []
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / n
            # Clear of the ground a little either side too, so a crest never pokes up under it.
            top.append((x, ground_top(g, max(0.0, x - 20), min(g.x, x + 20)) + clear + t))
        return slab(top, t)
    if k == "boulder":
        want((3,), "boulder X W H")
        x, width, height = args
        y = max(ground_at(g, x), ground_at(g, x + width)) + height
        b = min(8.0, width / 6)
        bottom = min(ground_at(g, x), ground_at(g, x + width)) - 30
        return [(x, y - b), (x + b, y), (x + width - b, y), (x + width, y - b),
                (x + width - b / 2, bottom), (x + b / 2, bottom)]
    if k == "hang":
        want((3, 4), "hang X W CLEAR [H]")
        x, width, clear = args[:3]
        height = args[3] if len(args) == 4 else 60.0
        tip = ground_top(g, x, x + width) + clear
        seed = level.number * 17 + index
        # Broad at the top, narrowing in rough steps to a blunt tip a little off its middle.
        return [(x, tip + height), (x + width, tip + height),
                (x + width * 0.85, tip + height * (0.55 + 0.1 * wobble(seed, 1))),
                (x + width * (0.62 + 0.05 * wobble(seed, 2)), tip + height * 0.2), (x + width * 0.5, tip),
                (x + width * (0.38 + 0.05 * wobble(seed, 3)), tip + height * 0.25),
                (x + width * 0.15, tip + height * (0.6 + 0.1 * wobble(seed, 4)))]
    if k == "arch":
        want((4, 5), "arch X0 X1 Y RISE [T]")
        x0, x1, y, rise = args[:4]
        t = args[4] if len(args) == 5 else 16.0
        if x1 <= x0 or rise <= 0:
            raise DesignError("%s: an arch needs X1 > X0 and a positive rise" % where)
        c = (x1 - x0) / 2
        ro = (c * c + rise * rise) / (2 * rise)   # the riding surface's radius
        cx, cy = x0 + c, y + rise - ro
        a = math.degrees(math.atan2(y - cy, c))
        # The feet go on past the bank edges, down into the ground, so the joins are closed.
        ext = math.degrees(min(0.5, 10.0 / ro))
        a0, a1 = a - ext, 180 - a + ext
        n = max(6, min(30, int(math.ceil((a1 - a0) / 6))))
        ang = [math.radians(a0 + (a1 - a0) * i / n) for i in range(n + 1)]
        top = [(cx + ro * math.cos(v), cy + ro * math.sin(v)) for v in reversed(ang)]
        under = [(cx + (ro - t) * math.cos(v), cy + (ro - t) * math.sin(v)) for v in ang]
        return top + under
    if k == "island":
        want((4,), "island X Y W D")
        x, y, width, depth = args
        seed = level.number * 31 + index
        top = []
        n = max(3, int(math.ceil(width / 50)))
        for i in range(n + 1):
            tx = x + width * i / n
            crown = 3 * math.sin(math.pi * i / n)
            top.append((tx, y + crown))
        under = []
        m = max(4, int(math.ceil(width / 40)))
        for i in range(1, m):
            s = i / m
            ux = x + width * (1 - s)
            # A rounded V: deepest a little off the middle, rough-edged.
            d = depth * math.sin(math.pi * s) ** 0.8
            under.append((ux + 4 * wobble(seed, i), y - 6 - d + 0.15 * depth * wobble(seed, i + 50)))
        return top + under
    if k == "rock":
        want((4,), "rock X Y W H")
        x, y, width, height = args
        b = min(8.0, width / 6)
        return [(x, y - b), (x + b, y), (x + width - b, y), (x + width, y - b),
                (x + width - b / 2, y - height), (x + b / 2, y - height)]
    if k == "poly":
        if len(args) < 8 or len(args) % 2:
            raise DesignError("%s: expected 'module poly X Y X Y ...' with four corners or more" % where)
        pts = list(zip(args[0::2], args[1::2]))
        if signed_area(pts) > 0:
            pts.reverse()  # clockwise, as every module: the band lies outside
        return pts
    raise DesignError("%s: unknown module kind '%s'" % (where, k))


def signed_area(pts):
    return 0.5 * sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
                     for i in range(len(pts)))


def place_module(level, starts, polygon):
    """Box and position of a module: its level's box of the segment under its middle, placed at
    that segment's multiple of the box width on the zero line."""
    cx = sum(p[0] for p in polygon) / len(polygon)
    k = 0
    for i, s in enumerate(starts):
        if cx >= s:
            k = i
    w, h, _ = level.boxes[k]
    px, py = k * w, 0.0
    pts = [((x - px - w / 2) / PTM, (y - py - h / 2) / PTM) for x, y in polygon]
    return (w, h, px, py, 2, pts)


# ---- level files

def fmt(v):
    s = "%.6f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "", "-") else s


def make_level(level, chapter_file):
    """The level's file text and its built geometry (for the report)."""
    if not level.boxes:
        raise DesignError("%s: level %d has no 'boxes'" % (level.where, level.number))
    for i, (w, h, n) in enumerate(level.boxes, start=1):
        if not SEGMENT_POINTS[0] <= n <= SEGMENT_POINTS[1]:
            raise DesignError("%s: level %d segment %d: %d points (a segment has %d to %d)"
                              % (level.where, level.number, i, n, *SEGMENT_POINTS))
    g = build_ground(level)
    starts, end = track_boxes(level)
    segments = []
    for i, ((w, h, n), s) in enumerate(zip(level.boxes, starts), start=1):
        what = "level %d segment %d (x %.0f to %.0f)" % (level.number, i, s, s + w)
        pts = sample(g, s + MARGIN, s + w - MARGIN, n, what)
        segments.append((w, h, s, pts))
    # No corner may fall in a long join between two segments (under a bridge): the game joins
    # them with a straight line. The few pixels of an ordinary seam do not matter.
    for (w, h, s, pts), (_, _, s2, pts2) in zip(segments, segments[1:]):
        a, b = pts[-1][0], pts2[0][0]
        if b - a <= 4 * MARGIN + 2:
            continue
        for (x, y), c in zip(g.pts, g.corner):
            if c and a < x < b:
                raise DesignError("level %d: a corner at x %.1f falls between two segments (%.1f to %.1f)"
                                  % (level.number, x, a, b))
    if g.x < segments[-1][2] + segments[-1][0] - MARGIN:
        raise DesignError("%s: level %d: the ground ends at x %.1f, before the last box ends at %.1f"
                          % (level.where, level.number, g.x, segments[-1][2] + segments[-1][0]))
    modules = []
    for index, (where, words, raw) in enumerate(level.modules):
        if words[0] == "raw":
            if len(words) != 6:
                raise DesignError("%s: expected 'module raw W H PX PY TEXTURE' and its points" % where)
            w, h, px, py, tex = (number(v, where) for v in words[1:])
            modules.append((w, h, px, py, int(tex), raw))
        else:
            poly = module_polygon(level, where, words, index, g)
            modules.append(place_module(level, starts, poly))
    for i, m in enumerate(modules, start=1):
        if not MODULE_POINTS[0] <= len(m[5]) <= MODULE_POINTS[1]:
            raise DesignError("%s: level %d module %d has %d points (a module has %d to %d)"
                              % (level.where, level.number, i, len(m[5]), *MODULE_POINTS))

    out = ["ridgeline-level 1"]
    title = "# Level %d: %s." % (level.number, level.title.rstrip(".")) if level.title else "# Level %d." % level.number
    out.append(title)
    if level.about:
        out.extend(wrap("# " + level.about, 100))
    out.append("# %s from %s: change the design" % (MARK, chapter_file))
    out.append("# there and run the tool again instead of editing this file.")
    out.append("")
    for i, (w, h, s, pts) in enumerate(segments, start=1):
        out.append("segment %s %s" % (fmt(w), fmt(h)))
        for x, y in pts:
            out.append("%s %s" % (fmt((x - s - w / 2) / PTM), fmt((y - h / 2) / PTM)))
        out.append("")
        steps = level.after.get(i, [])
        for where, step in steps:
            out.append(" ".join(step))
        if steps:
            out.append("")
    if level.scale != (1.0, 1.0):
        out.append("scale %s %s" % (fmt(level.scale[0]), fmt(level.scale[1])))
    for w, h, px, py, tex, pts in modules:
        out.append("")
        out.append("module %s %s %s %s %d" % (fmt(w), fmt(h), fmt(px), fmt(py), tex))
        for x, y in pts:
            out.append("%s %s" % (fmt(x), fmt(y)))
    text = "\n".join(out).rstrip("\n") + "\n"
    return text, g


def wrap(text, width):
    lines, cur = [], ""
    for word in text.split():
        if cur and len(cur) + 1 + len(word) > width:
            lines.append(cur)
            cur = "# " + word
        else:
            cur = (cur + " " + word) if cur else word
    if cur:
        lines.append(cur)
    return lines


# ---- measurements

def read_level_file(path):
    """Segments, steps and modules of a level file, enough to measure it."""
    segs, modules, steps, scale = [], [], [], (1.0, 1.0)
    cur = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words or words[0] == "ridgeline-level":
                continue
            if re.fullmatch(r"[-+.\d][-+.\deE]*", words[0]):
                cur.append((float(words[0]), float(words[1])))
                continue
            cur = None
            if words[0] == "segment":
                cur = []
                segs.append((float(words[1]), float(words[2]), cur))
                steps.append(("segment", len(segs) - 1))
            elif words[0] == "module":
                cur = []
                modules.append(tuple(float(v) for v in words[1:6]) + (cur,))
            elif words[0] == "scale":
                scale = (float(words[1]), float(words[2]))
            else:
                steps.append((words[0], [float(v) for v in words[1:]]))
    return segs, steps, modules, scale


def hill_line(path, win_width, plank=64.0):
    """The hill line the game builds from a level file (its appending, stretch and closing), in
    world pixels, and the track end."""
    segs, steps, modules, (sx, sy) = read_level_file(path)
    pts = [None]
    off = 0.0
    for kind, arg in steps:
        if kind == "segment":
            w, h, vs = segs[arg]
            for vx, vy in vs:
                if len(pts) >= 1000:
                    break
                p = [off + w / 2 + PTM * vx, h / 2 + PTM * vy]
                if len(pts) < 2:
                    pts.append(p)
                    continue
                prev = pts[-1]
                p[1] = max(p[1], 0.0)
                dx = p[0] - prev[0]
                if dx > win_width / 8:
                    n = int(dx / (win_width / 16) + 1)
                    for j in range(1, n + 1):
                        if len(pts) >= 1000:
                            break
                        pts.append([prev[0] + dx * j / n, prev[1] + (p[1] - prev[1]) * j / n])
                elif dx != 0:
                    pts.append(p)
                else:
                    pts.append([p[0] + 1, p[1]])
            off += w + 2
        elif kind == "shift":
            off += arg[0]
        elif kind in ("createBridge", "createBridge2"):
            off += 0.9 * plank * int(arg[1])
    pts = [[x * sx, y * sy] for x, y in pts[1:]]
    off *= sx
    pts.insert(0, [0.0, pts[0][1]])
    if len(pts) < 1000:
        pts.append([off, pts[-1][1]])
    return pts, off, (sx, sy), modules


def measure(path):
    pts, end, scale, modules = hill_line(path, 320 * 16 / 9)
    grounded = [(a, b) for a, b in zip(pts, pts[1:]) if a[1] > 0 or b[1] > 0]
    climb = descent = 0.0
    # Steepest ground over any 2 m of track (walls are steps, not slopes).
    xs = [p[0] for p in pts]
    for i, (x, y) in enumerate(pts):
        j = i
        while j < len(pts) - 1 and pts[j][0] < x + 2 * PTM:
            j += 1
        if pts[j][0] - x >= 2 * PTM - 1e-6 and pts[j][1] > 0 and y > 0:
            s = math.degrees(math.atan2(pts[j][1] - y, pts[j][0] - x))
            climb, descent = max(climb, s), min(descent, s)
    holes = []
    run = None
    for a, b in zip(pts, pts[1:]):
        if a[1] <= 0 and b[1] <= 0:
            run = [a[0], b[0]] if run is None else [run[0], b[0]]
        elif run:
            holes.append(run)
            run = None
    ys = [p[1] for p in pts if p[1] > 0]
    return {
        "length": end / PTM,
        "vertices": len(pts),
        "vertices_narrow": len(hill_line(path, 320 * 4 / 3)[0]),
        "climb": climb,
        "descent": -descent,
        "relief": (max(ys) - min(ys)) / PTM if ys else 0,
        "holes": [(a / PTM, b / PTM) for a, b in holes],
        "modules": len(modules),
    }


# ---- main

def may_overwrite(path):
    if not os.path.exists(path):
        return True
    with open(path, encoding="utf-8") as f:
        head = "".join(f.readline() for _ in range(6))
    return MARK in head or PLACEHOLDER_MARK in head


def main(argv):
    designs = os.path.join(ROOT, "assets", "levels")
    out_dir = os.path.join(ROOT, "game", "levels")
    check = report = force = False
    walk = None
    wanted = set()
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--check":
            check = True
        elif a == "--report":
            report = True
        elif a == "--force":
            force = True
        elif a == "--walk":
            if not args or not args[0].isdigit():
                print("leveldesign: --walk needs a level number", file=sys.stderr)
                return 2
            walk = int(args.pop(0))
        elif a in ("--designs", "--out"):
            if not args:
                print("leveldesign: %s needs a folder" % a, file=sys.stderr)
                return 2
            if a == "--designs":
                designs = args.pop(0)
            else:
                out_dir = args.pop(0)
        elif a in ("-h", "--help"):
            print(__doc__)
            return 0
        elif a.isdigit() and 1 <= int(a) <= 90:
            wanted.add(int(a))
        else:
            print("leveldesign: unknown argument '%s' (see --help)" % a, file=sys.stderr)
            return 2
    try:
        levels = read_designs(designs)
        chapter_of = {}
        for n, lv in levels.items():
            chapter_of[n] = lv.where.split(":")[0]  # already relative to the source root
        if walk is not None:
            if walk not in levels or levels[walk].keep:
                print("leveldesign: level %d has no design" % walk, file=sys.stderr)
                return 1
            print_walk(levels[walk])
            return 0
        failed = False
        for n in sorted(levels):
            lv = levels[n]
            if lv.keep or (wanted and n not in wanted):
                continue
            try:
                text, _ = make_level(lv, chapter_of[n])
            except DesignError as e:
                # One broken design must not hold the others back.
                print("leveldesign: %s" % e, file=sys.stderr)
                failed = True
                continue
            path = os.path.join(out_dir, "level%02d.txt" % n)
            if check:
                old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
                if old != text:
                    print("leveldesign: %s differs from its design in %s" % (path, chapter_of[n]), file=sys.stderr)
                    failed = True
                continue
            if not force and not may_overwrite(path):
                print("leveldesign: %s was not written by this tool; left alone (--force overwrites it)" % path,
                      file=sys.stderr)
                failed = True
                continue
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        if report:
            print_report(levels, out_dir)
        return 1 if failed else 0
    except DesignError as e:
        print("leveldesign: %s" % e, file=sys.stderr)
        return 1


def print_walk(level):
    g = build_ground(level)
    starts, end = track_boxes(level)
    for i, (s, (w, h, n)) in enumerate(zip(starts, level.boxes), start=1):
        print("segment %d: x %.1f to %.1f, box %gx%g, %d points" % (i, s, s + w, w, h, n))
    ends = [(x, y) for _, _, x, y in g.walk[1:]] + [(g.x, g.y)]
    for (where, cmd, x, y), (x1, y1) in zip(g.walk, ends):
        print("%-40s %7.1f,%6.1f -> %7.1f,%6.1f   (%s)" % (cmd, x, y, x1, y1, where))
    print("track end %.1f" % (end - 2))


def print_report(levels, out_dir):
    print("%-5s %-28s %7s %5s %5s %6s %6s %6s %4s  %s" % ("level", "title", "length", "verts", "4:3",
                                                          "climb", "drop", "relief", "mods", "holes"))
    for n in range(1, 91):
        path = os.path.join(out_dir, "level%02d.txt" % n)
        if not os.path.exists(path):
            continue
        m = measure(path)
        title = levels[n].title if n in levels else ""
        holes = " ".join("%.1f-%.1f m" % h for h in m["holes"])
        print("%-5d %-28s %6.0fm %5d %5d %5.0f° %5.0f° %5.1fm %4d  %s" % (
            n, title[:28], m["length"], m["vertices"], m["vertices_narrow"], m["climb"], m["descent"],
            m["relief"], m["modules"], holes))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
