#!/usr/bin/env python3
"""Writes the placeholder level files: plain, rideable ground for every level whose own content is
not made yet, in the structure each level has (its boxes, the point count of each segment, its
stretch and its placed objects), so that every level number starts a race.

Levels 1 and 32 are left alone (their content is final), and so is every file that is no longer a
placeholder (a level whose own content has been made). Level 17 keeps its terrain module: the
module block of its current file is carried over below the new segments.

The ground is a gentle roll whose height is a function of the track's x, so consecutive segments
meet; it is flat near the start and the end. Heights are in pixels before the stretch.

Usage: placeholder_levels.py [LEVEL_DIR]   (default: game/levels beside this tool)
"""
import math
import os
import sys

FINAL_LEVELS = {1, 32}

# level | segments "WxH: n, WxH: n, ..." or "WxH: n, n, ..." | sx, sy | modules | placed objects
TABLE = """
1|1600x240: 19, 800x120: 26, 798x119: 17|2, 1.5|- |
2|800x138: 26, 800x163: 27, 876x213: 24|2, 1.5|- |
3|800x156: 25, 800x171: 31, 800x178: 25, 795x171: 20|2, 1.5|- |
4|800x104: 19, 800x122: 33, 800x124: 32, 800x127: 21|2, 1.5|- |
5|800x120: 30, 800x143: 17, 800x118: 28, 800x127: 15|2, 1.5|- |
6|800x115: 28, 800x107: 22, 800x115: 29, 800x121: 11|2, 1.5|- |
7|800x142: 16, 800x175: 36, 800x175: 29, 800x169: 26, 800x139: 10|2, 1.5|- |
8|800x134: 28, 800x140: 36, 800x152: 36, 800x159: 39, 794x126: 16|2, 1.5|- |
9|800x133: 28, 800x142: 32, 800x150: 34, 800x152: 40, 800x145: 20|2, 1.5|- |
10|800x136: 43, 800x178: 45, 800x178: 44, 705x131: 24|2, 1.5|- |
11|800x137: 29, 800x149: 30, 800x135: 37, 795x136: 22|2, 1.5|- |
12|800x121: 30, 800x222: 25, 800x214: 50, 800x109: 28|2, 1.5|- |
13|800x138: 30, 800x161: 33, 800x183: 36, 797x149: 22|2, 1.5|- |
14|800x158: 22, 800x236: 37, 800x203: 40, 800x203: 25|2, 1.5|- |
15|800x170: 20, 800x190: 28, 800x165: 24, 800x171: 18|2, 1.5|- |
16|800x180: 25, 800x189: 31, 800x180: 20, 800x178: 11|2, 1.5|- |
17|800x163: 15, 800x147: 13, 800x276: 25, 800x237: 16|2, 1.5|1 |
18|800x140: 10, 800x168: 18, 800x144: 18, 800x140: 10|2, 1.5|- |
19|800x161: 11, 800x200: 12, 800x277: 24, 793x184: 9|2, 1.5|1 |
20|800x113: 26, 800x189: 29, 800x195: 30, 798x144: 28|2, 1.5|- |
21|800x127: 26, 800x216: 32, 800x217: 37, 800x215: 22|2, 1.5|- |
22|800x159: 7, 800x192: 33, 726x176: 10|1, 1|-
23|800x165: 6, 800x193: 34, 800x178: 30, 800x169: 25|1, 1|-
24|800x165: 10, 800x193: 34, 800x223: 25, 800x200: 18|1, 1|-
25|772x199: 15, 776x225: 28, 800x218: 25, 800x217: 16|1, 1|-
26|800x222: 12, 1600x182: 15, 800x222: 23, 800x209: 21|2, 1.5|- |
27|800x244: 14, 800x265: 16, 800x258: 14, 800x244: 9|2, 1.5|3 |
28|800x230: 24, 800x237: 24, 800x238: 23, 800x231: 14|2, 1.5|- |
29|800x234: 14, 800x234: 23, 800x216: 12, 800x186: 14|2, 1.5|- |
30|800x193: 7, 800x177: 16, 800x186: 16, 800x201: 10|1, 1|-
31|800x185: 22, 800x149: 14, 800x185: 25, 800x203: 22|1, 1|-
32|769x179: 18, 761x165: 9, 800x188: 21, 800x201: 23|1, 1|-
33|800x204: 23, 800x249: 18, 800x196: 38, 800x209: 30|2, 1.5|1 |
34|800x188: 9, 800x160: 22, 800x192: 16, 800x184: 10|1, 1|-
35|800x199: 18, 800x218: 10, 800x275: 20, 800x239: 19|2, 1.5|1 |
36|800x187: 16, 800x214: 16, 800x275: 25, 800x239: 11|2, 1.5|4 |
37|1000x431: 36, 49, 45, 40, 26|2, 1.5|- |
38|1000x427: 41, 53, 62, 35|2, 1.5|4 |
39|1000x419.5: 45, 57, 38, 52, 32|2, 1.5|12 |
40|1000x725: 38, 58, 29, 36, 27|2, 1.5|6 |
41|1000x705.5: 28, 39, 31, 40, 31|2, 1.5|6 |
42|1000x736: 34, 31, 38, 38, 36|2, 1.5|6 |
43|1000x721.5: 33, 29, 38, 17, 25|2, 1.5|6 |
44|1000x727: 18, 25, 34, 27|2, 1.5|6 |
45|1000x1171: 19, 25, 36, 48, 29|2, 1.5|8 |
46|1000x715: 32, 28, 45, 38, 31|2, 1.5|2 |
47|1000x695.5: 39, 29, 57, 49, 26|2, 1.5|2 |
48|1000x715: 27, 31, 45, 38, 38|2, 1.5|4 |
49|1000x842.5: 39, 35, 29, 46, 44|2, 1.5|5 |
50|1000x792: 30, 19, 30, 43, 32|2, 1.5|8 |
51|1000x938.5: 28, 25, 34, 47, 28|2, 1.5|5 |
52|1000x967: 33, 22, 38, 46, 29|2, 1.5|6 |
53|1000x1186.5: 38, 32, 26, 42, 24|2, 1.5|6 |
54|1000x1241: 41, 37, 28, 38, 28|2, 1.5|8 |
55|1000x1111.5: 39, 40, 39, 48, 37|2, 1.5|6 |
56|1000x1143.5: 35, 34, 32, 36, 35|2, 1.5|5 |
57|1000x1231.5: 30, 29, 42, 40, 32|2, 1.5|3 |
58|1000x1472.5: 21, 29, 28, 34|2, 1.5|4 |
59|1000x1187: 37, 46, 12, 14, 32|2, 1.5|6 |
60|1000x1099: 19, 20, 27, 14, 32|2, 1.5|4 |
61|1000x769.5: 29, 38, 37, 37, 38|2, 1.5|1 |
62|1000x953: 23, 36, 32, 44, 35|2, 1.5|5 |
63|1000x883: 46, 26, 34, 20, 31|2, 1.5|5 |
64|1000x825: 21, 25, 27, 30, 30|2, 1.5|4 |
65|1000x1248.5: 24, 38, 33, 36, 24|2, 1.5|5 |
66|1000x790: 22, 41, 36, 31, 28|2, 1.5|0 (empty hook) |
67|1000x788: 25, 37, 41, 44, 31|2, 1.5|4 |
68|1000x955.5: 26, 34, 43, 41, 36|2, 1.5|1 |
69|1000x1179: 31, 36, 13, 14, 30|2, 1.5|8 |
70|1000x1140: 16, 20, 23, 21, 27|2, 1.5|3 |
71|1000x953.5: 30, 32, 35, 42, 36|2, 1.5|3 |
72|1000x790: 26, 38, 30, 28, 22|2, 1.5|7 |
73|1000x1192: 16, 26, 20, 28, 22|2, 1.5|7 |
74|1000x1205: 27, 31, 36, 35, 21|2, 1.5|1 |
75|1000x1152: 24, 30, 48, 34, 31|2, 1.5|5 |
76|1000x1230.5: 15, 33, 29, 38, 30|2, 1.5|4 |
77|1000x1264: 17, 37, 29, 35, 22|2, 1.5|7 |
78|1000x1168.5: 22, 36, 30, 37, 22|1.5, 1.2|5 |
79|1000x1041: 31, 28, 25, 36, 18|1.5, 1.2|9 |
80|1000x1294.5: 27, 28, 25, 37, 19|1.5, 1.2|8 |
81|1000x1173: 28, 20, 24, 37, 21|2, 1.5|5 |
82|1000x843: 21, 29, 26, 38, 29|2, 1.5|5 |
83|1000x918: 30, 32, 48, 46, 31|2, 1.5|4 |
84|1000x1105.5: 27, 11, 23, 31, 23|2, 1.5|6 |
85|1000x1235: 27, 21, 29, 38, 31|2, 1.5|1 |
86|1000x1169: 17, 20, 20, 30, 19|2, 1.5|6 |
87|1000x1136: 20, 28, 30, 39, 20|2, 1.5|7 |
88|1000x913: 14, 40, 46, 35, 37|2, 1.5|5 |
89|1000x1201.5: 18, 19, 31, 43, 36|2, 1.5|7 |
90|1000x1432: 16, 18, 25, 22, 30|2, 1.5|6 |
"""

# Placed objects by level: (after which segment, operation line). Segment 0 means before any.
OBJECTS = {
    22: [(3, "addStaticBoard 446 112")],
    23: [(4, "addWater1 556 -6"), (4, "addMoveBoard 556 86")],
    24: [(4, "addBox1 384 128"), (4, "addBox1 384 192")],
    25: [(1, "shift -25"), (1, "createBridge 96 10"), (1, "shift -20"), (1, "addStaticWood 300 130")],
    30: [(4, "addStaticBoard5 1200 150")],
    31: [(4, "addStaticBoard8 %d 90" % x) for x in range(1140, 1441, 50)] + [(4, "addDrum 2815 90 2")],
    34: [(4, "addStaticBoard7 2000 150")],
}
# A ravine under a bridge: the segment after which the ground drops to its floor.
RAVINE_AFTER = {25: 1}
BANK = 100.0   # bank height beside a ravine, a little above the bridge's 96
FLOOR = 2.0    # the ravine floor, just above the zero line (it keeps its ground)
# Level 17's module hangs over its third segment: the ground dips under it so the bike passes.
DIPS = {17: (1500.0, 2500.0, 45.0)}


def parse_table():
    levels = {}
    for line in TABLE.strip().splitlines():
        num, segs, scale, mods = [p.strip() for p in line.split("|")[:4]]
        boxes = []
        size = None
        for part in segs.split(","):
            part = part.strip()
            if ":" in part:
                box, count = part.split(":")
                w, h = box.strip().split("x")
                size = (float(w), float(h))
                boxes.append((size, int(count)))
            else:
                boxes.append((size, int(part)))
        sx, sy = [float(v) for v in scale.split(",")]
        levels[int(num)] = {"boxes": boxes, "scale": (sx, sy), "modules": mods}
    return levels


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def height(level, x, track_end):
    """Ground height in pixels (before the stretch) at track x."""
    ramp = smooth((x - 150) / 300) * smooth((track_end - 150 - x) / 300)
    amp = 0.8 + 0.4 * level / 90
    phase = level * 0.7
    roll = 22 * math.sin(2 * math.pi * x / 800 + phase) + 8 * math.sin(2 * math.pi * x / 300 + 1.3 * phase)
    base = 90.0
    if level in DIPS:
        a, b, depth = DIPS[level]
        dip = smooth((x - a) / 150) * smooth((b - x) / 150)
        base -= depth * dip
        ramp *= 1 - dip
    return base + amp * ramp * roll


def module_block(path):
    """The module blocks (with their points) of an existing level file."""
    if not os.path.exists(path):
        return []
    out, inside = [], False
    for line in open(path):
        words = line.split("#")[0].split()
        if words and words[0] == "module":
            inside = True
        elif words and words[0] in ("segment", "shift", "scale") or (words and words[0].isalpha()):
            inside = False
        if inside and words:
            out.append(" ".join(words))
    return out


def is_placeholder(path):
    """True for a missing file or one this tool wrote."""
    if not os.path.exists(path):
        return True
    with open(path) as f:
        head = f.read(400)
    return "placeholder ground" in head


def fmt(v):
    s = "%.6f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def level_text(level, spec, modules):
    boxes = spec["boxes"]
    track_end = sum(w for (w, _), _ in boxes) + 2 * len(boxes)
    lines = ["ridgeline-level 1",
             "# Level %d: placeholder ground, gentle hills in the level's boxes, until its own content" % level,
             "# is made. Written by tools/levels/placeholder_levels.py.", ""]
    objects = OBJECTS.get(level, [])
    ravine = RAVINE_AFTER.get(level)
    x0 = 0.0
    for i, ((w, h), n) in enumerate(boxes, start=1):
        lines.append("segment %s %s" % (fmt(w), fmt(h)))
        margin = 4.0
        xs = [margin + (w - 2 * margin) * k / (n - 1) for k in range(n)]
        ys = [height(level, x0 + x, track_end) for x in xs]
        if ravine is not None and i in (ravine, ravine + 1):
            # Flat banks beside the ravine, a steep drop at its edge.
            for k, x in enumerate(xs):
                near = (w - x) if i == ravine else x
                if near < 160:
                    ys[k] = BANK
            if i == ravine:
                xs[-1], ys[-1] = w - margin, FLOOR
                xs[-2], ys[-2] = w - margin - 6, BANK
            else:
                xs[0], ys[0] = margin, FLOOR
                xs[1], ys[1] = margin + 6, BANK
        for x, y in zip(xs, ys):
            lines.append("%s %s" % (fmt((x - w / 2) / 32), fmt((y - h / 2) / 32)))
        lines.append("")
        for after, op in objects:
            if after == i:
                lines.append(op)
        if any(after == i for after, _ in objects):
            lines.append("")
        x0 += w + 2
    sx, sy = spec["scale"]
    if (sx, sy) != (1.0, 1.0):
        lines.append("scale %s %s" % (fmt(sx), fmt(sy)))
    if modules:
        lines.append("")
        lines.extend(modules)
    return "\n".join(lines).rstrip("\n") + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "game", "levels")
    levels = parse_table()
    for level, spec in sorted(levels.items()):
        if level in FINAL_LEVELS:
            continue
        path = os.path.join(out_dir, "level%02d.txt" % level)
        if not is_placeholder(path):
            continue  # real level content: never overwritten
        modules = module_block(path) if level == 17 else []
        with open(path, "w") as f:
            f.write(level_text(level, spec, modules))


if __name__ == "__main__":
    main()
