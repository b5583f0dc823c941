"""Sky, hills and everything that grows or lies about: backdrops, the race's parallax layers, clouds,
sun and globe of the main menu, the leaf garland, the two terrain textures, trees, stones, pumpkins,
water, and the garage's wall and frame.

Sections: shared helpers (puffs, hills, grass), backdrops, parallax layers, sky pieces, terrain
textures, trees, stones and pumpkins, water, garage.
"""

import math

from art_ui import INK
from svgkit import Rand, fmt, mix, rounded_poly_path, shade, smooth_path

SKY_TOP = "#4fb0ea"
SKY_MID = "#9ad6f7"
SKY_LOW = "#e4f6ff"
GRASS = "#6cc040"
GRASS_DARK = "#3f8f2c"
SOIL = "#b8844e"

# ---------------------------------------------------------------- helpers


def puffs(svg, circles, fill="#ffffff", outline="#b9d7ea", sw=2.0, shade_col=None, shade_dy=0.0):
    """A cartoon cloud or crown: the union of circles with one outline around it."""
    for cx, cy, r in circles:
        svg.circle(cx, cy, r + sw / 2.0, fill=outline)
    for cx, cy, r in circles:
        svg.circle(cx, cy, r, fill=fill)
    if shade_col:
        for cx, cy, r in circles:
            svg.circle(cx + r * 0.1, cy + shade_dy + r * 0.35, r * 0.7, fill=shade_col, extra='opacity="0.35"')


def ridge(rnd, x0, x1, y_hi, y_lo, step):
    """Points of a wandering hill crest from x0 to x1 (y between y_hi, the highest, and y_lo)."""
    out = []
    x = x0
    while x <= x1 + step:
        out.append((x, rnd.uniform(y_hi, y_lo)))
        x += step * rnd.uniform(0.7, 1.3)
    return out


def hill(svg, points, bottom, fill, stroke=None, sw=1.5, extra=""):
    d = smooth_path(points)
    d += " L%s,%s L%s,%s Z" % (fmt(points[-1][0]), fmt(bottom), fmt(points[0][0]), fmt(bottom))
    svg.path(d, fill=fill, stroke=stroke, sw=sw, extra=extra)


def crest_y(points, x):
    """Height of a crest polyline at x (linear between its points)."""
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        if ax <= x <= bx:
            t = (x - ax) / float(bx - ax or 1)
            return ay + (by - ay) * t
    return points[-1][1]


def little_tree(svg, x, y, s, leaf, rnd):
    """A distant tree standing on (x, y), s its height."""
    if rnd.next() < 0.4:
        svg.poly([(x, y - s), (x + s * 0.32, y - s * 0.15), (x - s * 0.32, y - s * 0.15)], fill=shade(leaf, -0.25),
                 stroke=shade(leaf, -0.5), sw=max(0.5, s * 0.06))
        svg.rect(x - s * 0.05, y - s * 0.18, s * 0.1, s * 0.18, fill="#7a5030")
    else:
        svg.rect(x - s * 0.05, y - s * 0.4, s * 0.1, s * 0.4, fill="#7a5030")
        svg.circle(x, y - s * 0.62, s * 0.32, fill=leaf, stroke=shade(leaf, -0.4), sw=max(0.5, s * 0.06))
        svg.circle(x - s * 0.1, y - s * 0.7, s * 0.14, fill=shade(leaf, 0.3), extra='opacity="0.7"')


def sky_gradient(svg, w, h, top=SKY_TOP, mid=SKY_MID, low=SKY_LOW):
    svg.rect(0, 0, w, h, fill=svg.lin([(0, top), (0.6, mid), (1, low)]))


def sun_glow(svg, cx, cy, r):
    svg.circle(cx, cy, r * 3.2, fill=svg.rad([(0, "#fffbe0", 0.75), (1, "#fffbe0", 0)]))
    svg.circle(cx, cy, r, fill=svg.rad([(0, "#fffbe0"), (0.7, "#ffe46a"), (1, "#ffd21f")]), stroke="#f6b817",
               sw=1.5)


def soft_cloud(svg, cx, cy, s, rnd, opacity=0.85):
    circles = [(cx + dx * s, cy + dy * s, r * s) for dx, dy, r in
               ((-0.9, 0.1, 0.45), (-0.35, -0.2, 0.62), (0.3, -0.1, 0.55), (0.85, 0.12, 0.4), (0.0, 0.2, 0.5))]
    svg.open(opacity=opacity)
    puffs(svg, circles, outline="#d6ecf8", sw=1.5)
    svg.close()


# ---------------------------------------------------------------- backdrops


def sky(svg, p, ctx):
    w, h = svg.w, svg.h
    scene = p.get("scene")
    rnd = Rand({"race": 3, "menu": 5, "level": 7, "pass": 9}.get(scene, 1))
    if scene == "pass":
        sky_gradient(svg, w, h, "#4f8fe0", "#f7c27a", "#ffe8b0")
        sun_glow(svg, w * 0.5, h * 0.62, 34)
    else:
        sky_gradient(svg, w, h)
    if scene == "menu":
        # rays from the bottom centre, where the game puts its turning sun and globe
        cx, cy = w / 2.0, h
        for i in range(18):
            a0 = math.radians(180 + i * 10)
            a1 = math.radians(180 + i * 10 + 5)
            svg.poly([(cx, cy), (cx + 900 * math.cos(a0), cy + 900 * math.sin(a0)),
                      (cx + 900 * math.cos(a1), cy + 900 * math.sin(a1))], fill="#ffffff", extra='opacity="0.12"')
        svg.circle(cx, cy, 260, fill=svg.rad([(0, "#fff6c8", 0.8), (1, "#fff6c8", 0)]))
    if scene == "race":
        sun_glow(svg, w * 0.42, h * 0.17, 24)
    if scene in ("race", "level"):
        for cx, cy, s in ((w * 0.18, h * 0.16, 30), (w * 0.55, h * 0.1, 22), (w * 0.68, h * 0.3, 18)):
            soft_cloud(svg, cx, cy, s, rnd, opacity=0.7)
    # far hills
    far = ridge(rnd, -20, w + 20, h * 0.62, h * 0.74, 70)
    hill(svg, far, h, fill="#b6d9c8" if scene != "pass" else "#d8a87a", stroke=None)
    if scene == "race":
        return
    mid = ridge(rnd, -20, w + 20, h * 0.7, h * 0.8, 90)
    hill(svg, mid, h, fill=svg.lin([(0, "#9ad45a"), (1, "#6cb040")]), stroke=GRASS_DARK, sw=1.4)
    for i in range(14):
        x = rnd.uniform(0, w)
        little_tree(svg, x, crest_y(mid, x) + 3, rnd.uniform(10, 18), "#4e9e36", rnd)
    if scene == "menu":
        # two near hills framing the corners; the middle stays clear for the globe
        for side in (0, 1):
            pts_ = [(-20 + side * (w * 0.72), h), (w * 0.05 + side * w * 0.72, h * 0.78),
                    (w * 0.16 + side * w * 0.72, h * 0.82), (w * 0.28 + side * w * 0.72 + 20, h)]
            if side:
                pts_ = [(w * 0.72 - 20, h), (w * 0.84, h * 0.82), (w * 0.95, h * 0.76), (w + 20, h)]
            svg.path(smooth_path(pts_) + "Z", fill=GRASS, stroke=GRASS_DARK, sw=1.6)
        return
    near = ridge(rnd, -20, w + 20, h * 0.84, h * 0.9, 120)
    hill(svg, near, h, fill=svg.lin([(0, GRASS), (1, "#58a836")]), stroke=GRASS_DARK, sw=1.6)
    if scene == "level":
        # a fence along the near meadow at both sides (the chapter boards cover the middle)
        for x0, x1 in ((10, w * 0.3), (w * 0.7, w - 10)):
            x = x0
            while x < x1:
                y = crest_y(near, x) + 4
                svg.rect(x - 2, y - 16, 4, 18, rx=1, fill="#c98a48", stroke=INK, sw=0.9)
                x += 24
            ya, yb = crest_y(near, x0) - 6, crest_y(near, x1) - 6
            svg.line(x0, ya, x1, yb, stroke=INK, sw=3.4)
            svg.line(x0, ya, x1, yb, stroke="#c98a48", sw=2.0)
        for x in (w * 0.06, w * 0.92):
            little_tree(svg, x, crest_y(near, x) + 6, 46, "#4e9e36", rnd)
    if scene == "pass":
        # a winding road towards the sunset
        svg.path("M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
            fmt(w * 0.35), fmt(h), fmt(w * 0.45), fmt(h * 0.92), fmt(w * 0.55), fmt(h * 0.86), fmt(w * 0.5),
            fmt(h * 0.8), fmt(w * 0.52), fmt(h * 0.8), fmt(w * 0.62), fmt(h * 0.86), fmt(w * 0.58),
            fmt(h * 0.92), fmt(w * 0.5), fmt(h)), fill="#d9b27a", stroke=shade("#d9b27a", -0.4), sw=1.2)


# ---------------------------------------------------------------- parallax layers of the race


def foreground(svg, p, ctx):
    w, h = svg.w, svg.h
    layer = p.int("layer")
    rnd = Rand(100 + layer)
    if layer == 0:
        # far mountains with snow caps
        peaks = []
        x = -40.0
        while x < w + 80:
            peaks.append((x, rnd.uniform(h * 0.18, h * 0.5)))
            x += rnd.uniform(90, 150)
        d = "M%s,%s" % (fmt(-40), fmt(h))
        for i, (px, py) in enumerate(peaks):
            vx = px + rnd.uniform(40, 70)
            d += " L%s,%s L%s,%s" % (fmt(px), fmt(py), fmt(vx), fmt(py + rnd.uniform(30, 60)))
        d += " L%s,%s Z" % (fmt(w + 80), fmt(h))
        svg.path(d, fill=svg.lin([(0, "#a9bfe0"), (1, "#c8daf0")]), stroke="#8aa2c8", sw=1.4)
        for px, py in peaks:
            if py < h * 0.36:
                svg.poly([(px, py), (px + 14, py + 14), (px + 6, py + 11), (px, py + 17), (px - 7, py + 12),
                          (px - 13, py + 14)], fill="#ffffff", extra='opacity="0.9"')
        return
    if layer == 1:
        crest = ridge(rnd, -30, w + 30, 4, 48, 110)
        hill(svg, crest, h, fill=svg.lin([(0, "#b5dc78"), (1, "#8cc858")]), stroke="#6aa848", sw=1.4)
        x = 10.0
        while x < w:
            little_tree(svg, x, crest_y(crest, x) + 4, rnd.uniform(8, 14), "#5ea83c", rnd)
            x += rnd.uniform(18, 60)
        return
    if layer == 2:
        crest = ridge(rnd, -30, w + 30, 8, 56, 150)
        hill(svg, crest, h, fill=svg.lin([(0, "#88cc52"), (1, "#5fae3a")]), stroke=GRASS_DARK, sw=1.6)
        # fields and a farm here and there
        for i in range(4):
            x = rnd.uniform(60, w - 60)
            y = crest_y(crest, x) + 30
            svg.ellipse(x, y, rnd.uniform(30, 60), 8, fill="#d8d060", extra='opacity="0.55"')
        for i in range(3):
            x = 150 + i * 420 + rnd.uniform(-40, 40)
            # On a high crest the farm sits a little down the slope, roof inside the picture.
            y = max(crest_y(crest, x) + 6, 22)
            svg.rect(x - 9, y - 12, 18, 12, fill="#e8e2d0", stroke=INK, sw=0.9)
            svg.poly([(x - 11, y - 12), (x, y - 20), (x + 11, y - 12)], fill="#d8402e", stroke=INK, sw=0.9)
            svg.rect(x - 2, y - 7, 4, 7, fill="#7a4420")
        x = 0.0
        while x < w:
            s = rnd.uniform(14, 24)
            little_tree(svg, x, max(crest_y(crest, x) + 5, s + 2), s, "#4e9e36", rnd)
            x += rnd.uniform(30, 110)
        return
    # layer 3: the nearest tree line, bushes and a fence, see-through above
    base = ridge(rnd, -30, w + 30, 96, 124, 160)
    x = -10.0
    while x < w + 20:
        y = crest_y(base, x)
        s = rnd.uniform(26, 56) if rnd.next() < 0.75 else rnd.uniform(80, 150)
        if s > 70:
            # The picture's top edge is the layer's top on screen: a crown above it would be cut flat.
            s = max(71.0, min(s, (y - 3) / 1.02))
            svg.rect(x - s * 0.05, y - s * 0.5, s * 0.1, s * 0.5 + 6, fill="#6e4424", stroke=INK, sw=1.0)
            crown = [(x + dx * s, y - s * 0.62 + dy * s, r * s) for dx, dy, r in
                     ((0, -0.12, 0.28), (-0.2, 0.02, 0.22), (0.2, 0.04, 0.22), (0, 0.12, 0.2))]
            puffs(svg, crown, fill="#4f9e34", outline="#2f6f22", sw=1.6, shade_col="#2f6f22")
        else:
            circles = [(x + dx * s, y - s * 0.2 + dy * s, r * s) for dx, dy, r in
                       ((-0.3, 0.05, 0.3), (0.05, -0.1, 0.36), (0.38, 0.05, 0.28))]
            puffs(svg, circles, fill="#5aa83a", outline="#2f6f22", sw=1.4, shade_col="#2f6f22")
        x += s * rnd.uniform(0.5, 0.9)
    hill(svg, base, h, fill=svg.lin([(0, "#58a836"), (1, "#3f8f2c")]), stroke="#2f6f22", sw=1.6)
    # fence posts along the front
    x = 20.0
    while x < w:
        y = crest_y(base, x) + 14
        svg.rect(x - 2, y - 14, 4, 16, rx=1, fill="#c98a48", stroke=INK, sw=0.8)
        x += 28
    for dy, sw in ((-9, 2.6), (-4, 2.6)):
        d = smooth_path([(px, py + 14 + dy) for px, py in base])
        svg.path(d, fill=None, stroke=INK, sw=sw + 1.2)
        svg.path(d, fill=None, stroke="#d9a05a", sw=sw)


# ---------------------------------------------------------------- sky pieces


def cloud(svg, p, ctx):
    """A flat-bottomed cartoon cloud filling its picture."""
    w, h = svg.w, svg.h
    rnd = Rand(p.int("seed", 1))
    m = 2.5
    base = h - m
    n = 6
    circles = []
    for i in range(n):
        t = (i + 0.5) / n
        r = h * (0.2 + 0.24 * math.sin(math.pi * t)) * rnd.uniform(0.9, 1.1)
        r = min(r, (base - m) / 2.0)
        cx = m + r + (w - 2 * m - 2 * r) * t + rnd.uniform(-3, 3)
        cx = max(m + r, min(w - m - r, cx))
        cy = base - r - rnd.uniform(0, h * 0.12)
        cy = max(m + r, cy)
        circles.append((cx, cy, r))
    r = h * 0.22
    circles.append((w * 0.5, base - r, r))
    outline = "#a9cde6"
    for cx, cy, r in circles:
        svg.circle(cx, cy, r + 1.2, fill=outline)
    inner = "".join('<circle cx="%s" cy="%s" r="%s"/>' % (fmt(cx), fmt(cy), fmt(r)) for cx, cy, r in circles)
    clip = svg.clip(inner)
    svg.open(clip=clip)
    svg.rect(0, 0, w, h, fill=svg.lin([(0, "#ffffff"), (0.62, "#ffffff"), (1, "#d3e8f6")]))
    for cx, cy, r in circles[:n]:
        svg.circle(cx - r * 0.25, cy - r * 0.3, r * 0.35, fill="#ffffff")
    svg.close()


def sun(svg, p, ctx):
    w = svg.w
    c = w / 2.0
    for i in range(16):
        a = math.radians(i * 22.5)
        r0, r1 = c * 0.62, c * (0.98 if i % 2 == 0 else 0.84)
        da = math.radians(7)
        svg.poly([(c + r0 * math.cos(a - da), c + r0 * math.sin(a - da)), (c + r1 * math.cos(a), c + r1 * math.sin(a)),
                  (c + r0 * math.cos(a + da), c + r0 * math.sin(a + da))],
                 fill="#ffd21f" if i % 2 == 0 else "#ffb01f", stroke="#e8900e", sw=1.2)
    svg.circle(c, c, c * 0.6, fill=svg.rad([(0, "#fff9c8"), (0.6, "#ffe24a"), (1, "#ffc21f")]), stroke="#e8900e",
               sw=2.0)
    svg.circle(c, c, c * 0.46, fill=None, stroke="#ffffff", sw=2.0, extra='opacity="0.35"')


def earth(svg, p, ctx):
    """A little green globe with lakes, roads, trees and houses round its rim (it turns slowly)."""
    w = svg.w
    c = w / 2.0
    R = c - 36
    rnd = Rand(41)
    svg.circle(c, c, R + 1.5, fill="#2f6f22")
    svg.circle(c, c, R, fill=svg.rad([(0, "#9ee05e"), (0.7, "#6cc040"), (1, "#4f9e34")], cx=0.4, cy=0.35, r=0.75))
    clip = svg.clip('<circle cx="%s" cy="%s" r="%s"/>' % (fmt(c), fmt(c), fmt(R)))
    svg.open(clip=clip)
    for i in range(7):
        a = rnd.uniform(0, 2 * math.pi)
        rr = rnd.uniform(0.15, 0.7) * R
        x, y = c + rr * math.cos(a), c + rr * math.sin(a)
        s = rnd.uniform(12, 26)
        svg.path(smooth_path([(x + s * math.cos(t) * rnd.uniform(0.7, 1.2), y + s * 0.7 * math.sin(t) *
                               rnd.uniform(0.7, 1.2)) for t in [k * math.pi / 3 for k in range(6)]], closed=True),
                 fill="#4fb0e8", stroke="#2f7fb8", sw=1.4)
    for i in range(10):
        a = rnd.uniform(0, 2 * math.pi)
        rr = rnd.uniform(0.2, 0.8) * R
        x, y = c + rr * math.cos(a), c + rr * math.sin(a)
        svg.circle(x, y, rnd.uniform(6, 14), fill="#3f8f2c", extra='opacity="0.45"')
    for i in range(6):
        a = rnd.uniform(0, 2 * math.pi)
        rr = rnd.uniform(0.2, 0.75) * R
        x, y = c + rr * math.cos(a), c + rr * math.sin(a)
        svg.open(transform="rotate(%s %s %s)" % (fmt(rnd.uniform(0, 180)), fmt(x), fmt(y)))
        svg.rect(x - 13, y - 8, 26, 16, rx=3, fill="#e8d36a", stroke="#b89a3a", sw=1)
        for k in range(1, 4):
            svg.line(x - 13, y - 8 + k * 4, x + 13, y - 8 + k * 4, stroke="#c9b04a", sw=0.8)
        svg.close()
    svg.close()
    svg.circle(c, c, R, fill=None, stroke="#2f6f22", sw=2.4)
    # things standing on the rim, each pointing away from the centre
    n = 16
    for i in range(n):
        ang = i * 360.0 / n + rnd.uniform(-5, 5)
        svg.open(transform="rotate(%s %s %s) translate(%s %s) scale(0.8) translate(%s %s)" % (
            fmt(ang), fmt(c), fmt(c), fmt(c), fmt(c - R + 2), fmt(-c), fmt(-(c - R + 2))))
        x, y = c, c - R + 2
        kind = (i * 7) % 4
        if kind == 3:
            svg.rect(x - 10, y - 14, 20, 14, fill="#f4ecd8", stroke=INK, sw=1.3)
            svg.poly([(x - 13, y - 13), (x, y - 24), (x + 13, y - 13)], fill="#d8402e", stroke=INK, sw=1.3)
            svg.rect(x - 3, y - 8, 6, 8, fill="#7a4420")
            svg.rect(x + 4, y - 11, 4, 4, fill="#8fd4ff", stroke=INK, sw=0.6)
        elif kind == 1:
            for dy, half in ((-30, 7), (-22, 10), (-13, 12)):
                svg.poly([(x, y + dy - 8), (x + half, y + dy + 8), (x - half, y + dy + 8)], fill="#2f8a46",
                         stroke=INK, sw=1.2)
            svg.rect(x - 2, y - 5, 4, 5, fill="#7a4420")
        elif kind == 2:
            puffs(svg, [(x - 6, y - 6, 6), (x + 5, y - 7, 7), (x, y - 12, 6)], fill="#5aa83a", outline=INK, sw=1.2)
            svg.circle(x - 3, y - 10, 1.4, fill="#ff8ab0")
            svg.circle(x + 5, y - 8, 1.4, fill="#ffffff")
        else:
            svg.rect(x - 2.2, y - 16, 4.4, 16, fill="#7a4a26", stroke=INK, sw=1)
            puffs(svg, [(x, y - 24, 10), (x - 7, y - 18, 7), (x + 7, y - 18, 7)], fill="#5cae34", outline=INK, sw=1.2)
            svg.circle(x - 3, y - 27, 3, fill="#9ee05e")
        svg.close()


def leaves(svg, p, ctx):
    """A garland of leaves along the top edge; it hangs lower at the sides, clear of the title."""
    w, h = svg.w, svg.h
    rnd = Rand(61)
    vine = [(x, 6 + 22 * (abs(x - w / 2.0) / (w / 2.0)) ** 2) for x in range(-10, int(w) + 20, 30)]
    d = smooth_path(vine)
    svg.path(d, fill=None, stroke="#2f6f22", sw=4.2)
    svg.path(d, fill=None, stroke="#6a9a34", sw=2.4)
    for i, (x, y) in enumerate(vine):
        for k in range(2):
            lx = x + rnd.uniform(-10, 10)
            ly = crest_y(vine, lx)
            edge = abs(lx - w / 2.0) / (w / 2.0)
            ln = 8 + 16 * edge + rnd.uniform(0, 6)
            ang = rnd.uniform(-40, 40) + (180 if k else 0) * 0
            svg.open(transform="rotate(%s %s %s)" % (fmt(ang), fmt(lx), fmt(ly)))
            col = rnd.choice(["#5cae34", "#7fc83e", "#4a9a30", "#8ed04a"])
            svg.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
                fmt(lx), fmt(ly), fmt(lx - ln * 0.45), fmt(ly + ln * 0.3), fmt(lx - ln * 0.3), fmt(ly + ln * 0.85),
                fmt(lx), fmt(ly + ln), fmt(lx + ln * 0.3), fmt(ly + ln * 0.85), fmt(lx + ln * 0.45),
                fmt(ly + ln * 0.3), fmt(lx), fmt(ly)), fill=col, stroke="#2f6f22", sw=1.1)
            svg.line(lx, ly + 1, lx, ly + ln * 0.85, stroke="#2f6f22", sw=0.6, extra='opacity="0.7"')
            svg.close()
        if i % 4 == 2:
            fx, fy = x + 4, crest_y(vine, x + 4) + 2
            for k in range(5):
                a = math.radians(k * 72)
                svg.circle(fx + 3.2 * math.cos(a), fy + 3.2 * math.sin(a), 2.6, fill="#ffffff", stroke="#d0a0c0",
                           sw=0.6)
            svg.circle(fx, fy, 1.8, fill="#ffd21f")


# ---------------------------------------------------------------- terrain textures


def wrap_x(w, x, margin):
    """The copies of x needed to make a drawing repeat seamlessly with period w."""
    out = [x]
    if x < margin:
        out.append(x + w)
    if x > w - margin:
        out.append(x - w)
    return out


def terrain_band(svg, p, ctx):
    """The grass edge laid along the ground line: its top 18 points are the band (row 18 meets the
    line); it repeats sideways. Below the band the texture carries on as soil so filtering blends."""
    w, h = svg.w, svg.h
    band = 18.0
    rnd = Rand(71)
    soil(svg, w, h, band, rnd)
    # solid turf along the line with a wavy top
    top = [(x, band - 5.0 + 1.2 * math.sin(x / w * 2 * math.pi * 5) + 0.8 * math.sin(x / w * 2 * math.pi * 13))
           for x in [i * w / 32.0 for i in range(33)]]
    d = "M0,%s " % fmt(band + 0.5) + " ".join("L%s,%s" % (fmt(x), fmt(y)) for x, y in top) + " L%s,%s Z" % (
        fmt(w), fmt(band + 0.5))
    svg.path(d, fill=GRASS)
    # blades
    cols = ["#7fd04a", GRASS, "#5aaa36", "#8fdc56"]
    for i in range(70):
        x0 = rnd.uniform(0, w)
        hgt = rnd.uniform(5, 14)
        lean = rnd.uniform(-3, 3)
        bw = rnd.uniform(1.4, 2.6)
        col = rnd.choice(cols)
        for x in wrap_x(w, x0, 6):
            svg.poly([(x - bw, band - 3), (x + lean, band - 3 - hgt), (x + bw, band - 3)], fill=col)
    for i in range(8):
        x0 = rnd.uniform(0, w)
        for x in wrap_x(w, x0, 4):
            col = rnd.choice(["#ffffff", "#ffe04a", "#ff8ab0"])
            svg.circle(x, band - 9 - rnd.uniform(0, 3), 1.3, fill=col)
            svg.circle(x, band - 9, 0.5, fill="#ffd21f")
    # darker roots where the turf meets the soil, and a light top line
    svg.rect(0, band - 2, w, 2.5, fill=GRASS_DARK)
    svg.path(" ".join(("M" if i == 0 else "L") + "%s,%s" % (fmt(x), fmt(y + 0.6)) for i, (x, y) in enumerate(top)),
             fill=None, stroke="#a6e86a", sw=0.9, extra='opacity="0.8"')


def soil(svg, w, h, y0, rnd):
    svg.rect(0, y0, w, h - y0, fill=SOIL)
    for i in range(26):
        x0, y = rnd.uniform(0, w), rnd.uniform(y0 + 3, h - 3)
        r = rnd.uniform(3, 9)
        for x in wrap_x(w, x0, r + 1):
            svg.ellipse(x, y, r, r * 0.6, fill=shade(SOIL, -0.12), extra='opacity="0.6"')
    for i in range(14):
        x0, y = rnd.uniform(0, w), rnd.uniform(y0 + 4, h - 4)
        r = rnd.uniform(1.5, 3.5)
        for x in wrap_x(w, x0, r + 1):
            svg.ellipse(x, y, r, r * 0.75, fill="#a89f94", stroke="#6e5a44", sw=0.6)
            svg.circle(x - r * 0.3, y - r * 0.3, r * 0.3, fill="#e0d8cc")


def terrain_fill(svg, p, ctx):
    """The ground below the line: soil with pebbles and roots, repeating both ways."""
    w, h = svg.w, svg.h
    rnd = Rand(81)
    svg.rect(0, 0, w, h, fill=SOIL)
    for i in range(30):
        x0, y0 = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(4, 12)
        for x in wrap_x(w, x0, r + 1):
            for y in wrap_x(h, y0, r + 1):
                svg.ellipse(x, y, r, r * 0.55, fill=shade(SOIL, rnd.choice([-0.14, -0.08, 0.08])),
                            extra='opacity="0.7"')
    for i in range(5):
        x0, y0 = rnd.uniform(0, w), rnd.uniform(0, h)
        pts_ = [(x0 + k * 7, y0 + rnd.uniform(-3, 3)) for k in range(5)]
        for dx in (0, -w, w):
            for dy in (0, -h, h):
                svg.polyline([(x + dx, y + dy) for x, y in pts_], stroke="#7a5030", sw=0.9, extra='opacity="0.5"')
    for i in range(16):
        x0, y0 = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(1.8, 4.5)
        col = rnd.choice(["#a89f94", "#b8aa98", "#948a80"])
        for x in wrap_x(w, x0, r + 1):
            for y in wrap_x(h, y0, r + 1):
                svg.ellipse(x, y, r, r * 0.72, fill=col, stroke="#6e5a44", sw=0.6)
                svg.circle(x - r * 0.3, y - r * 0.3, r * 0.28, fill="#ece4d8")
    for i in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        svg.circle(x, y, rnd.uniform(0.5, 1.0), fill="#8a5e34")


# ---------------------------------------------------------------- trees


def tree(svg, p, ctx):
    """A tree standing on the line 90 % down the picture (the game anchors it at (0.5, 0.1))."""
    w, h = svg.w, svg.h
    kind = p.get("kind")
    leaf = p.get("leaf")
    rnd = Rand(p.int("seed", 1) * 13)
    gy = h * 0.9
    cx = w / 2.0
    dark = shade(leaf, -0.45)
    light = shade(leaf, 0.35)

    def trunk(top, tw, col="#7a4a26"):
        svg.path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
            fmt(cx - tw * 0.5), fmt(h), fmt(cx - tw * 0.35), fmt((top + h) / 2), fmt(cx - tw * 0.3), fmt(top),
            fmt(cx + tw * 0.3), fmt(top), fmt(cx + tw * 0.35), fmt((top + h) / 2), fmt(cx + tw * 0.5), fmt(h)),
            fill=col, stroke=INK, sw=1.1)

    if kind in ("pine", "smallpine"):
        trunk(gy - h * 0.2, max(3.0, w * 0.12))
        tiers = 4 if kind == "pine" else 3
        top = 1.5
        bottom = gy - h * 0.14
        for i in range(tiers):
            t0 = top + (bottom - top) * i / float(tiers + 0.6)
            t1 = top + (bottom - top) * (i + 1.6) / float(tiers + 0.6)
            half = (w / 2.0 - 1.5) * (0.45 + 0.55 * (i + 1) / tiers)
            pts_ = [(cx, t0), (cx + half * 0.55, t0 + (t1 - t0) * 0.55), (cx + half * 0.4, t0 + (t1 - t0) * 0.55),
                    (cx + half, t1), (cx - half, t1), (cx - half * 0.4, t0 + (t1 - t0) * 0.55),
                    (cx - half * 0.55, t0 + (t1 - t0) * 0.55)]
            svg.path(rounded_poly_path(pts_, 1.5), fill=leaf, stroke=dark, sw=1.2)
            svg.poly([(cx, t0 + 2), (cx - half * 0.6, t1 - 1), (cx - half * 0.2, t1 - 1)], fill=light,
                     extra='opacity="0.45"')
        return
    if kind == "poplar":
        trunk(gy - h * 0.25, max(3.0, w * 0.14))
        svg.ellipse(cx, (gy - h * 0.18) / 2.0 + 1, w / 2.0 - 1.5, (gy - h * 0.18) / 2.0, fill=leaf, stroke=dark, sw=1.3)
        svg.ellipse(cx - w * 0.12, (gy - h * 0.18) * 0.4, w * 0.16, (gy - h * 0.18) * 0.28, fill=light,
                    extra='opacity="0.5"')
        for i in range(5):
            y = 8 + i * (gy - h * 0.2) / 5.0
            svg.path("M%s,%s q%s,%s %s,0" % (fmt(cx - w * 0.25), fmt(y + 6), fmt(w * 0.25), fmt(4), fmt(w * 0.5)),
                     fill=None, stroke=dark, sw=0.7, extra='opacity="0.5"')
        return
    if kind in ("bush", "flowerbush"):
        circles = [(cx + dx * w, gy - dy * h, r * min(w, h * 1.2)) for dx, dy, r in
                   ((-0.26, 0.22, 0.24), (0.0, 0.42, 0.3), (0.26, 0.24, 0.24), (0.05, 0.16, 0.26))]
        circles = [(x, max(y, r + 1.5), r) for x, y, r in circles]
        puffs(svg, circles, fill=leaf, outline=dark, sw=1.4, shade_col=dark)
        for x, y, r in circles[:3]:
            svg.circle(x - r * 0.3, y - r * 0.35, r * 0.3, fill=light, extra='opacity="0.7"')
        dots = p.get("flower") or p.get("berries")
        if dots:
            for i in range(9):
                x = rnd.uniform(w * 0.18, w * 0.82)
                y = rnd.uniform(gy - h * 0.62, gy - 3)
                svg.circle(x, y, 1.6, fill=dots, stroke=shade(dots, -0.5), sw=0.5)
        svg.rect(cx - 2, gy - 1, 4, h - gy + 1, fill="#7a4a26")
        return
    if kind == "sapling":
        svg.path("M%s,%s Q%s,%s %s,%s" % (fmt(cx), fmt(h), fmt(cx + 2), fmt(gy - h * 0.3), fmt(cx), fmt(gy - h * 0.5)),
                 fill=None, stroke=INK, sw=3.2)
        svg.path("M%s,%s Q%s,%s %s,%s" % (fmt(cx), fmt(h), fmt(cx + 2), fmt(gy - h * 0.3), fmt(cx), fmt(gy - h * 0.5)),
                 fill=None, stroke="#8a5a30", sw=1.8)
        r = w * 0.34
        circles = [(cx, r + 1.5, r), (cx - r * 0.6, r * 1.6, r * 0.7), (cx + r * 0.6, r * 1.6, r * 0.7)]
        puffs(svg, circles, fill=leaf, outline=dark, sw=1.3, shade_col=dark)
        svg.circle(cx - r * 0.3, r * 0.8, r * 0.3, fill=light, extra='opacity="0.7"')
        return
    # broad-leaved trees: oak, birch, blossom, autumn, fruit
    birch = kind == "birch"
    trunk_top = h * 0.56
    trunk(trunk_top, max(4.0, w * (0.1 if birch else 0.16)), "#f0ece0" if birch else "#7a4a26")
    if birch:
        for i in range(5):
            y = trunk_top + 4 + i * (h - trunk_top - 6) / 5.0
            svg.line(cx - 1.5, y, cx + 1.2, y + 0.8, stroke="#2b2b30", sw=1.1)
    # two branches
    for sgn in (-1, 1):
        svg.path("M%s,%s Q%s,%s %s,%s" % (fmt(cx), fmt(trunk_top + 10), fmt(cx + sgn * w * 0.12),
                                          fmt(trunk_top + 2), fmt(cx + sgn * w * 0.22), fmt(trunk_top - 4)),
                 fill=None, stroke=INK, sw=3.0)
        svg.path("M%s,%s Q%s,%s %s,%s" % (fmt(cx), fmt(trunk_top + 10), fmt(cx + sgn * w * 0.12),
                                          fmt(trunk_top + 2), fmt(cx + sgn * w * 0.22), fmt(trunk_top - 4)),
                 fill=None, stroke="#f0ece0" if birch else "#7a4a26", sw=1.6)
    crown_h = h * 0.66
    R = min(w / 2.0 - 1.5, crown_h * 0.5)
    circles = [(cx, 1.5 + R * 0.72, R * 0.72), (cx - R * 0.5, crown_h * 0.5, R * 0.6),
               (cx + R * 0.5, crown_h * 0.46, R * 0.62), (cx - R * 0.2, crown_h - R * 0.5, R * 0.5),
               (cx + R * 0.35, crown_h - R * 0.55, R * 0.48)]
    circles = [(max(r + 1.5, min(w - r - 1.5, x)), max(r + 1.5, y), r) for x, y, r in circles]
    puffs(svg, circles, fill=leaf, outline=dark, sw=1.5, shade_col=dark)
    for x, y, r in circles[:2]:
        svg.circle(x - r * 0.3, y - r * 0.32, r * 0.34, fill=light, extra='opacity="0.65"')
    dots = {"blossom": "#ffffff", "fruit": p.get("fruit"), "autumn": "#ffd21f"}.get(kind)
    if dots:
        for i in range(12):
            a = rnd.uniform(0, 2 * math.pi)
            x, y, r = circles[int(rnd.next() * len(circles)) % len(circles)]
            px, py = x + r * 0.6 * math.cos(a), y + r * 0.6 * math.sin(a)
            if kind == "fruit":
                svg.circle(px, py, 2.2, fill=dots, stroke=shade(dots, -0.5), sw=0.6)
                svg.circle(px - 0.6, py - 0.7, 0.6, fill="#ffffff")
            elif kind == "blossom":
                svg.circle(px, py, 1.5, fill=dots, stroke="#e080a8", sw=0.5)
            else:
                svg.ellipse(px, py, 2.0, 1.3, fill=dots, extra='opacity="0.8"')


# ---------------------------------------------------------------- stones and pumpkins


def stone(svg, p, ctx):
    """A rock filling its physics polygon exactly (the picture is centred on the body)."""
    w, h = svg.w, svg.h
    poly = ctx.shapes[p["shape"]]
    tone = p.get("tone")
    cx, cy = w / 2.0, h / 2.0
    pts_ = [(cx + x * 32, cy - y * 32) for x, y in poly]
    d = rounded_poly_path(pts_, 2.4)
    svg.path(d, fill=svg.lin([(0, shade(tone, 0.3)), (1, shade(tone, -0.25))]), stroke="#4a4540", sw=1.0)
    # a light facet towards the top left and a crack
    top = min(pts_, key=lambda q: q[1])
    left = min(pts_, key=lambda q: q[0])
    svg.poly([top, ((top[0] + left[0]) / 2.0 + 1, (top[1] + left[1]) / 2.0 + 1), (cx, cy)], fill="#ffffff",
             extra='opacity="0.25"')
    svg.polyline([(cx + 1, cy - 1), (cx + 3, cy + 1), (cx + 2.5, cy + 3)], stroke="#5a5550", sw=0.6)
    svg.circle(cx - 3, cy + 1.5, 0.8, fill="#6a655e")


def pumpkin(svg, p, ctx):
    w, h = svg.w, svg.h
    tone = p.get("tone")
    poly = ctx.shapes["pumpkin"]
    cx, cy = w / 2.0, h / 2.0
    xs = [cx + x * 32 for x, _ in poly]
    ys = [cy - y * 32 for _, y in poly]
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
    bw, bh = right - left, bottom - top
    mx = (left + right) / 2.0
    dark = shade(tone, -0.45)
    # stem and leaf
    svg.path("M%s,%s q-1,-3 1.5,-%s l1.6,0.6 q-1.6,2 -0.6,%s z" % (fmt(mx - 0.8), fmt(top + 1.5), fmt(top - 0.5),
                                                                   fmt(top - 1.0)), fill="#5a7a2a", stroke=INK,
             sw=0.8)
    svg.path("M%s,%s q4,-3 6,0 q-3,2 -6,0 z" % (fmt(mx + 1), fmt(top + 0.5)), fill="#7fbf3a", stroke=INK, sw=0.6)
    # lobes, outer first
    lobes = [(-0.33, 0.26), (0.33, 0.26), (-0.14, 0.3), (0.14, 0.3), (0, 0.24)]
    for dx, rx in lobes:
        col = tone if dx == 0 else shade(tone, -0.08 if abs(dx) > 0.2 else 0.04)
        svg.ellipse(mx + dx * bw, top + bh / 2.0 + 0.3, rx * bw, bh / 2.0 - 0.2, fill=col, stroke=dark, sw=0.9)
    svg.ellipse(mx - bw * 0.16, top + bh * 0.3, bw * 0.08, bh * 0.14, fill="#ffffff", extra='opacity="0.35"')
    face = p.get("face", "none")
    if face == "none":
        return
    glow = "#ffe24a"
    ey = top + bh * 0.42
    if face in ("happy", "grin", "wink", "oh"):
        for sgn in (-1, 1):
            if face == "wink" and sgn > 0:
                svg.line(mx + sgn * bw * 0.18 - 1.5, ey, mx + sgn * bw * 0.18 + 1.5, ey, stroke=INK, sw=1.0)
                continue
            svg.poly([(mx + sgn * bw * 0.18 - 2, ey + 1.2), (mx + sgn * bw * 0.18, ey - 1.8),
                      (mx + sgn * bw * 0.18 + 2, ey + 1.2)], fill=glow, stroke=INK, sw=0.7)
    if face == "scary":
        for sgn in (-1, 1):
            svg.poly([(mx + sgn * bw * 0.08, ey - 1), (mx + sgn * bw * 0.3, ey - 2.2),
                      (mx + sgn * bw * 0.22, ey + 1.4)],
                     fill=glow, stroke=INK, sw=0.7)
    my = top + bh * 0.68
    if face == "oh":
        svg.ellipse(mx, my, 1.8, 2.2, fill=glow, stroke=INK, sw=0.7)
    elif face in ("grin", "scary"):
        svg.path("M%s,%s Q%s,%s %s,%s L%s,%s L%s,%s L%s,%s L%s,%s Q%s,%s %s,%s Z" % (
            fmt(mx - bw * 0.3), fmt(my - 1.5), fmt(mx), fmt(my + 0.5), fmt(mx + bw * 0.3), fmt(my - 1.5),
            fmt(mx + bw * 0.18), fmt(my + 2.2), fmt(mx + bw * 0.08), fmt(my + 1.0), fmt(mx - bw * 0.02), fmt(my + 2.6),
            fmt(mx - bw * 0.12), fmt(my + 1.2), fmt(mx - bw * 0.2), fmt(my + 2.6), fmt(mx - bw * 0.3), fmt(my - 1.5)),
            fill=glow, stroke=INK, sw=0.7)
    else:
        svg.path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
            fmt(mx - bw * 0.24), fmt(my - 1), fmt(mx), fmt(my + 3.5), fmt(mx + bw * 0.24), fmt(my - 1), fmt(mx),
            fmt(my + 1), fmt(mx - bw * 0.24), fmt(my - 1)), fill=glow, stroke=INK, sw=0.7)


# ---------------------------------------------------------------- water


def water(svg, p, ctx):
    w, h = svg.w, svg.h
    n = 16
    top = [(i * w / float(n), 5 + 2.2 * math.sin(i * 1.3)) for i in range(n + 1)]
    d = smooth_path(top) + " L%s,%s L0,%s Z" % (fmt(w), fmt(h), fmt(h))
    svg.path(d, fill=svg.lin([(0, "#5ac8f0", 0.85), (1, "#2a7fc8", 0.92)]))
    svg.path(smooth_path(top), fill=None, stroke="#ffffff", sw=2.0, extra='opacity="0.85"')
    svg.path(smooth_path([(x, y + 3.5) for x, y in top]), fill=None, stroke="#ffffff", sw=0.8,
             extra='opacity="0.4" stroke-dasharray="10 14"')
    rnd = Rand(91)
    for i in range(14):
        x, y = rnd.uniform(6, w - 6), rnd.uniform(14, h - 6)
        svg.path("M%s,%s q%s,-2 %s,0" % (fmt(x), fmt(y), fmt(5), fmt(10)), fill=None, stroke="#ffffff", sw=0.9,
                 extra='opacity="0.4"')
    for i in range(8):
        svg.circle(rnd.uniform(6, w - 6), rnd.uniform(12, h - 4), rnd.uniform(0.8, 1.8), fill=None, stroke="#ffffff",
                   sw=0.6, extra='opacity="0.6"')


# ---------------------------------------------------------------- garage


def garage_wall(svg, p, ctx):
    """The garage's back wall: planks, a pegboard with tools and a window with the hills outside."""
    w, h = svg.w, svg.h
    rnd = Rand(101)
    base = "#a8703a"
    svg.rect(0, 0, w, h, fill=base)
    x = 0.0
    while x < w:
        pw = rnd.uniform(34, 46)
        svg.rect(x, 0, pw, h, fill=shade(base, rnd.uniform(-0.12, 0.1)), stroke="#5a3418", sw=1.2)
        for k in range(3):
            gx = x + rnd.uniform(5, pw - 5)
            svg.path("M%s,0 Q%s,%s %s,%s T%s,%s" % (fmt(gx), fmt(gx + 3), fmt(h * 0.3), fmt(gx), fmt(h * 0.55), fmt(gx),
                                                   fmt(h)), fill=None, stroke="#6e4424", sw=0.7,
                     extra='opacity="0.45"')
        x += pw
    # window, left
    wx, wy, ww, wh = 60, 60, 130, 90
    svg.rect(wx - 6, wy - 6, ww + 12, wh + 12, rx=4, fill="#6e4424", stroke=INK, sw=1.6)
    svg.rect(wx, wy, ww, wh, fill=svg.lin([(0, SKY_TOP), (1, SKY_LOW)]))
    clip = svg.clip('<rect x="%s" y="%s" width="%s" height="%s"/>' % (wx, wy, ww, wh))
    svg.open(clip=clip)
    hill(svg, [(wx - 10, wy + 60), (wx + 40, wy + 48), (wx + 90, wy + 62), (wx + ww + 10, wy + 50)], wy + wh, GRASS,
         stroke=GRASS_DARK, sw=1.2)
    svg.circle(wx + 100, wy + 22, 10, fill="#ffe24a")
    svg.close()
    svg.line(wx + ww / 2.0, wy, wx + ww / 2.0, wy + wh, stroke="#6e4424", sw=4)
    svg.line(wx, wy + wh / 2.0, wx + ww, wy + wh / 2.0, stroke="#6e4424", sw=4)
    # pegboard with tools, right
    bx, by, bw, bh = 500, 50, 170, 110
    svg.rect(bx, by, bw, bh, rx=4, fill="#d9b27a", stroke=INK, sw=1.6)
    for i in range(1, 17):
        for j in range(1, 11):
            svg.circle(bx + i * bw / 17.0, by + j * bh / 11.0, 0.9, fill="#8a6a3a")
    tools = [("wrench", bx + 30), ("hammer", bx + 70), ("saw", bx + 118), ("wrench", bx + 150)]
    for t, tx in tools:
        ty = by + 18
        svg.circle(tx, ty - 6, 2, fill="#555a63")
        if t == "wrench":
            svg.rect(tx - 3, ty, 6, 60, rx=3, fill="#b8bec6", stroke=INK, sw=1.2)
            svg.circle(tx, ty + 2, 7, fill="#b8bec6", stroke=INK, sw=1.2)
            svg.rect(tx - 2.5, ty - 6, 5, 8, fill="#d9b27a")
        elif t == "hammer":
            svg.rect(tx - 2.5, ty + 8, 5, 56, rx=2, fill="#c98a48", stroke=INK, sw=1.2)
            svg.rect(tx - 12, ty, 24, 10, rx=2, fill="#6a707a", stroke=INK, sw=1.2)
        else:
            svg.poly([(tx - 10, ty + 10), (tx + 10, ty + 10), (tx + 6, ty + 76), (tx - 6, ty + 76)], fill="#c9ced6",
                     stroke=INK, sw=1.2)
            svg.rect(tx - 12, ty - 2, 24, 14, rx=5, fill="#d8402e", stroke=INK, sw=1.2)
    # tyres hanging in the middle, above the product
    for i, tx in enumerate((300, 345, 390, 435)):
        ty = 40 + (i % 2) * 8
        svg.line(tx, 0, tx, ty - 18, stroke="#555a63", sw=1.6)
        svg.circle(tx, ty, 19, fill="#2b2b30", stroke=INK, sw=1.4)
        svg.circle(tx, ty, 10, fill=base, stroke="#151518", sw=1.6)
        for k in range(12):
            a = math.radians(k * 30)
            svg.line(tx + 14 * math.cos(a), ty + 14 * math.sin(a), tx + 18 * math.cos(a), ty + 18 * math.sin(a),
                     stroke="#45454c", sw=1.6)
    # shelf with cans on the far right and left
    for sx in (20, 590):
        svg.rect(sx, 230, 110, 8, fill="#7a4a26", stroke=INK, sw=1.2)
        for k in range(4):
            cx = sx + 14 + k * 26
            col = rnd.choice(["#d8402e", "#2f86d8", "#f0b01c", "#3aa14a"])
            svg.rect(cx - 8, 206, 16, 24, rx=2, fill=col, stroke=INK, sw=1.1)
            svg.rect(cx - 8, 212, 16, 7, fill="#f4f4ee", extra='opacity="0.8"')
    # a dark sign on the wall behind the price line the game writes at 0.565 of the screen height
    svg.rect(w / 2.0 - 92, 135, 184, 26, rx=9, fill="#4a2a12", stroke=INK, sw=1.6)
    svg.rect(w / 2.0 - 88, 138, 176, 8, rx=4, fill="#ffffff", extra='opacity="0.08"')
    for x in (w / 2.0 - 84, w / 2.0 + 84):
        svg.circle(x, 148, 2, fill="#c9c2b4", stroke=INK, sw=0.8)
    # darker towards the corners, lit in the middle where the products stand
    for x0 in (0, w - 90):
        svg.rect(x0, 0, 90, h, fill="#000000", extra='opacity="0.12"')
    svg.rect(0, 0, w, 40, fill="#000000", extra='opacity="0.1"')


def garage_frame(svg, p, ctx):
    """In front of the products: the roof beam with three lamps and the floor with the turntable (the
    products stand on it, 70 points above the screen's bottom)."""
    w, h = svg.w, svg.h
    floor_y = 248.0
    # light cones
    for lx in (w * 0.3, w * 0.5, w * 0.7):
        svg.poly([(lx - 10, 56), (lx + 10, 56), (lx + 90, floor_y + 10), (lx - 90, floor_y + 10)],
                 fill=svg.lin([(0, "#fff6c8", 0.35), (1, "#fff6c8", 0.0)]))
    # floor
    svg.rect(0, floor_y, w, h - floor_y, fill=svg.lin([(0, "#8a8f96"), (1, "#5d6168")]))
    for i in range(1, 8):
        y = floor_y + (h - floor_y) * (i / 8.0) ** 1.4
        svg.line(0, y, w, y, stroke="#4a4e54", sw=0.8, extra='opacity="0.6"')
    for i in range(-10, 11):
        svg.line(w / 2.0 + i * 30, floor_y, w / 2.0 + i * 90, h, stroke="#4a4e54", sw=0.8, extra='opacity="0.5"')
    svg.line(0, floor_y, w, floor_y, stroke=INK, sw=2)
    # turntable
    cx, cy = w / 2.0, floor_y + 4
    svg.ellipse(cx, cy + 6, 110, 22, fill="#2b2b30", extra='opacity="0.5"')
    svg.ellipse(cx, cy + 4, 104, 18, fill="#3a3d44", stroke=INK, sw=1.4)
    svg.ellipse(cx, cy, 104, 18, fill=svg.lin([(0, "#d8dce2"), (1, "#9aa0a8")]), stroke=INK, sw=1.4)
    svg.ellipse(cx, cy, 80, 13, fill=None, stroke="#ffffff", sw=1.2, extra='opacity="0.5"')
    svg.ellipse(cx, cy, 104, 18, fill=None, stroke="#ffd21f", sw=1.0, extra='stroke-dasharray="4 6"')
    # beam and lamps
    svg.rect(-4, 0, w + 8, 26, fill="#7a4a26", stroke=INK, sw=2)
    svg.rect(-4, 20, w + 8, 6, fill="#5a3418")
    x = 6.0
    while x < w:
        svg.circle(x, 12, 2.2, fill="#c9c2b4", stroke=INK, sw=0.8)
        x += 60
    for lx in (w * 0.3, w * 0.5, w * 0.7):
        svg.line(lx, 26, lx, 44, stroke="#2b2b30", sw=1.6)
        svg.path("M%s,44 L%s,44 L%s,58 L%s,58 Z" % (fmt(lx - 5), fmt(lx + 5), fmt(lx + 14), fmt(lx - 14)),
                 fill="#3aa14a", stroke=INK, sw=1.2)
        svg.ellipse(lx, 58, 10, 3, fill="#fff6c8")
    # tyres stacked at the far sides (seen on wide screens only)
    for sx in (50, w - 50):
        for k in range(3):
            ty = floor_y + 10 - k * 14
            svg.ellipse(sx, ty, 30, 9, fill="#2b2b30", stroke=INK, sw=1.2)
            svg.ellipse(sx, ty - 1, 14, 4, fill="#151518")


RECIPES = {
    "sky": sky,
    "foreground": foreground,
    "cloud": cloud,
    "sun": sun,
    "earth": earth,
    "leaves": leaves,
    "terrain_band": terrain_band,
    "terrain_fill": terrain_fill,
    "tree": tree,
    "stone": stone,
    "pumpkin": pumpkin,
    "water": water,
    "garage_wall": garage_wall,
    "garage_frame": garage_frame,
}

_ = (mix,)
