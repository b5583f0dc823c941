"""Things on the track: coins, planks and beams, logs, the crate, drums, the start and finish flags,
the fire particle and the brake light.

Each picture fills the shape the physics gives it: a circle of radius w/2 for coins, logs and round
drums, a box of the picture's size for planks, beams, crates and upright drums.
"""

import math

from art_ui import CAP_INK, INK, coin_disc, wood_panel
from svgkit import Rand, fmt, shade, star_points


def coin(svg, p, ctx):
    w = svg.w
    cx = cy = w / 2.0
    r = w / 2.0 - 1.0
    kind = p.int("kind", 1)
    if kind == 1:
        coin_disc(svg, cx, cy - 0.5, r, ink=INK)
        return
    # kinds 2 to 4: a gem set in a gold ring, worth more the bigger and bluer it is
    gems = {2: ("#e2382b", "#ff9a8a"), 3: ("#2fb84a", "#a8f0b0"), 4: ("#3aa6ff", "#d8f2ff")}
    gem, light = gems.get(kind, gems[2])
    sw = max(0.8, r * 0.1)
    svg.circle(cx, cy + r * 0.07, r, fill="#8a5a0c")
    svg.circle(cx, cy - 0.5, r, fill=svg.lin([(0, "#fff07a"), (0.5, "#ffc81e"), (1, "#d48a0c")]), stroke=INK, sw=sw)
    n = 6 if kind < 4 else 8
    face = star_points(cx, cy - 0.5, r * 0.72, r * 0.72 * (0.86 if kind < 4 else 0.8), n=n, start=-90)
    svg.poly(face, fill=gem, stroke=shade(gem, -0.55), sw=sw * 0.8)
    inner = [(cx + (x - cx) * 0.5, cy - 0.5 + (y - cy + 0.5) * 0.5) for x, y in face]
    svg.poly(inner, fill=light, extra='opacity="0.8"')
    for x, y in face[::2]:
        svg.line(x, y, cx + (x - cx) * 0.5, cy - 0.5 + (y - cy + 0.5) * 0.5, stroke="#ffffff", sw=sw * 0.35,
                 extra='opacity="0.6"')
    svg.poly(star_points(cx - r * 0.3, cy - r * 0.35, r * 0.2, r * 0.07, n=4, start=0), fill="#ffffff")


def plank(svg, p, ctx):
    """A loose board or bridge plank: end grain at both ends and two nails a side."""
    w, h = svg.w, svg.h
    tone = p.get("tone")
    seed = p.int("seed", 1)
    wood_panel(svg, 0.5, 0.5, w - 1, h - 1.8, r=min(3.0, h * 0.2), tone=tone, seed=seed, planks=1, nails=False,
               sw=1.1, shadow=False)
    # end grain
    for x in (0.5, w - 0.5 - min(5.0, w * 0.06)):
        ew = min(5.0, w * 0.06)
        svg.rect(x, 0.5, ew, h - 1.8, rx=1.5, fill=shade(tone, -0.22), extra='opacity="0.6"')
        svg.line(x + ew * 0.5, 2, x + ew * 0.5, h - 3, stroke=shade(tone, -0.45), sw=0.5)
    nr = max(0.8, h * 0.07)
    for cx in (w * 0.12 + 2, w * 0.88 - 2):
        for cy in ((h - 1.3) * 0.35, (h - 1.3) * 0.65) if h >= 16 else ((h - 1.3) * 0.5,):
            svg.circle(cx, cy, nr, fill="#9c968c", stroke=INK, sw=nr * 0.5)
    if p.get("bridge") == "1":
        for cx in (3.2, w - 3.2):
            svg.circle(cx, (h - 1.3) / 2.0, 1.6, fill="#3d2210")
            svg.line(cx, 0, cx, (h - 1.3) / 2.0, stroke="#c9a46a", sw=1.2)
    if p.get("stripes") == "1":
        # a painted band in the middle marks the board as loose
        bx = w / 2.0 - 14
        svg.rect(bx, 1.5, 28, h - 3.8, fill="#ffd21f", extra='opacity="0.85"')
        for i in range(4):
            svg.poly([(bx + i * 8, h - 2.3), (bx + i * 8 + 4, 1.5), (bx + i * 8 + 8, 1.5), (bx + i * 8 + 4, h - 2.3)],
                     fill="#2b2b30", extra='opacity="0.8"')
        svg.rect(bx, 1.5, 28, h - 3.8, fill=None, stroke=INK, sw=0.7)
    svg.rect(0.5, 0.5, w - 1, h - 1.8, rx=min(3.0, h * 0.2), fill=None, stroke=INK, sw=1.1)


def beam(svg, p, ctx):
    """The heavy upright beams (they stand in a row and topple like dominoes)."""
    w, h = svg.w, svg.h
    tone = p.get("tone")
    svg.rect(0.6, 0.6, w - 1.2, h - 1.2, rx=2.5, fill=svg.lin([(0, shade(tone, 0.2)), (0.5, tone),
                                                               (1, shade(tone, -0.3))], x2=1, y2=0),
             stroke=INK, sw=1.2)
    rnd = Rand(5)
    for i in range(3):
        x = 3 + i * (w - 6) / 2.0 + rnd.uniform(-1, 1)
        svg.path("M%s,3 Q%s,%s %s,%s T%s,%s" % (fmt(x), fmt(x + 1.5), fmt(h * 0.25), fmt(x), fmt(h * 0.5), fmt(x),
                                               fmt(h - 3)), fill=None, stroke=shade(tone, -0.35), sw=0.6,
                 extra='opacity="0.7"')
    for y in (h * 0.16, h * 0.84):
        svg.rect(0.6, y - 3, w - 1.2, 6, fill="#8d949b", stroke=INK, sw=0.9)
        svg.line(2, y - 1.6, w - 2, y - 1.6, stroke="#ffffff", sw=0.7, extra='opacity="0.6"')
        svg.circle(w / 2.0, y, 1.1, fill="#4a4f55")


def log(svg, p, ctx):
    """A log seen end on: bark ring, year rings and a crack."""
    w = svg.w
    cx = cy = w / 2.0
    r = w / 2.0 - 0.6
    bark = p.get("bark")
    wood = p.get("wood")
    svg.circle(cx, cy, r, fill=bark, stroke=INK, sw=1.2)
    if p.get("birch") == "1":
        rnd = Rand(7)
        for i in range(9):
            a = rnd.uniform(0, 2 * math.pi)
            svg.path("M%s,%s A%s,%s 0 0 1 %s,%s" % (
                fmt(cx + (r - 1.2) * math.cos(a)), fmt(cy + (r - 1.2) * math.sin(a)), fmt(r - 1.2), fmt(r - 1.2),
                fmt(cx + (r - 1.2) * math.cos(a + 0.35)), fmt(cy + (r - 1.2) * math.sin(a + 0.35))), fill=None,
                stroke="#2b2b30", sw=1.3)
    else:
        for i in range(14):
            a = i * 2 * math.pi / 14
            svg.line(cx + (r - 0.3) * math.cos(a), cy + (r - 0.3) * math.sin(a), cx + (r - 2.2) * math.cos(a + 0.1),
                     cy + (r - 2.2) * math.sin(a + 0.1), stroke=shade(bark, -0.45), sw=0.7)
    ri = r - 2.6
    svg.circle(cx, cy, ri, fill=svg.rad([(0, shade(wood, 0.2)), (1, wood)]), stroke=shade(wood, -0.45), sw=0.8)
    for k in (0.78, 0.55, 0.32):
        svg.circle(cx + 0.4, cy - 0.3, ri * k, fill=None, stroke=shade(wood, -0.3), sw=0.6)
    svg.circle(cx + 0.4, cy - 0.3, 1.0, fill=shade(wood, -0.4))
    svg.polyline([(cx + 0.4, cy - 0.3), (cx + ri * 0.35, cy + ri * 0.2), (cx + ri * 0.5, cy + ri * 0.45),
                  (cx + ri * 0.85, cy + ri * 0.5)], stroke=shade(wood, -0.55), sw=0.8)


def crate(svg, p, ctx):
    w, h = svg.w, svg.h
    tone = "#c98a48"
    svg.rect(0.8, 0.8, w - 1.6, h - 1.6, rx=3, fill=tone, stroke=INK, sw=1.6)
    # planks of the faces
    for i in range(1, 4):
        y = h * i / 4.0
        svg.line(6, y, w - 6, y, stroke=shade(tone, -0.4), sw=0.8)
    rnd = Rand(17)
    for i in range(8):
        y = rnd.uniform(8, h - 8)
        svg.path("M8,%s Q%s,%s %s,%s" % (fmt(y), fmt(w / 2.0), fmt(y + rnd.uniform(-2, 2)), fmt(w - 8), fmt(y)),
                 fill=None, stroke=shade(tone, -0.25), sw=0.5, extra='opacity="0.6"')
    frame = shade(tone, -0.2)
    for x, y, ww, hh in ((0.8, 0.8, w - 1.6, 8), (0.8, h - 8.8, w - 1.6, 8), (0.8, 0.8, 8, h - 1.6),
                         (w - 8.8, 0.8, 8, h - 1.6)):
        svg.rect(x, y, ww, hh, fill=frame, stroke=INK, sw=1.0)
    # the diagonal brace between the frame's inner corners
    t = 4.0
    svg.poly([(8.8, 8.8 + t * 1.4), (8.8, 8.8), (8.8 + t * 1.4, 8.8), (w - 8.8, h - 8.8 - t * 1.4), (w - 8.8, h - 8.8),
              (w - 8.8 - t * 1.4, h - 8.8)], fill=frame, stroke=INK, sw=1.0)
    svg.rect(0.8, 0.8, w - 1.6, h - 1.6, rx=3, fill=None, stroke=INK, sw=1.6)
    for x in (4.8, w - 4.8):
        for y in (4.8, h - 4.8):
            svg.rect(x - 3.6, y - 3.6, 7.2, 7.2, rx=1.2, fill="#8d949b", stroke=INK, sw=0.8)
            svg.circle(x, y, 1.1, fill="#4a4f55")


def drum(svg, p, ctx):
    w, h = svg.w, svg.h
    tone = p.get("tone")
    if p.get("round") == "1":
        # a barrel lying on its side, lid towards us
        cx = cy = w / 2.0
        r = w / 2.0 - 0.8
        svg.circle(cx, cy, r, fill=shade(tone, -0.15), stroke=INK, sw=1.5)
        svg.circle(cx, cy, r - 2.5, fill=svg.rad([(0, shade(tone, 0.35)), (1, tone)], cx=0.4, cy=0.35),
                   stroke=shade(tone, -0.5), sw=1.0)
        svg.circle(cx, cy, r - 7, fill=None, stroke=shade(tone, -0.35), sw=1.2)
        svg.circle(cx, cy, r - 7.8, fill=None, stroke=shade(tone, 0.4), sw=0.6, extra='opacity="0.7"')
        svg.circle(cx + r * 0.45, cy - r * 0.2, 3.2, fill="#c9ced6", stroke=INK, sw=0.9)
        svg.circle(cx - r * 0.45, cy + r * 0.25, 2.0, fill="#c9ced6", stroke=INK, sw=0.8)
        hazard(svg, cx - 1, cy + 1, 8.5)
        svg.path("M%s,%s A%s,%s 0 0 1 %s,%s" % (fmt(cx - r * 0.7), fmt(cy - r * 0.3), fmt(r * 0.8), fmt(r * 0.8),
                                                fmt(cx - r * 0.1), fmt(cy - r * 0.75)), fill=None, stroke="#ffffff",
                 sw=1.6, extra='opacity="0.55"')
        return
    # an upright drum: ribs, a band and a hazard sign
    x0, x1 = 1.0, w - 1.0
    body = svg.lin([(0, shade(tone, -0.3)), (0.3, shade(tone, 0.3)), (0.55, tone), (1, shade(tone, -0.4))],
                   x2=1, y2=0)
    svg.rect(x0, 3, x1 - x0, h - 6, rx=3, fill=body, stroke=INK, sw=1.4)
    svg.ellipse(w / 2.0, 3.5, (x1 - x0) / 2.0, 2.6, fill=shade(tone, -0.1), stroke=INK, sw=1.2)
    svg.ellipse(w / 2.0, 3.5, (x1 - x0) / 2.0 - 3, 1.4, fill=shade(tone, -0.35))
    for y in (h * 0.3, h * 0.7):
        svg.rect(x0, y - 1.5, x1 - x0, 3, fill=shade(tone, -0.25), stroke=INK, sw=0.8)
        svg.line(x0 + 2, y - 0.7, x1 - 2, y - 0.7, stroke="#ffffff", sw=0.5, extra='opacity="0.5"')
    svg.rect(x0, h * 0.42, x1 - x0, h * 0.16, fill="#f4f4ee", stroke=INK, sw=0.8, extra='opacity="0.9"')
    hazard(svg, w / 2.0, h * 0.5, 6.0)
    svg.ellipse(w / 2.0, h - 3.2, (x1 - x0) / 2.0, 2.2, fill=shade(tone, -0.45), stroke=INK, sw=1.0)


def hazard(svg, cx, cy, r):
    """A flame warning mark in a yellow triangle."""
    tri = [(cx, cy - r), (cx + r * 0.95, cy + r * 0.7), (cx - r * 0.95, cy + r * 0.7)]
    svg.poly(tri, fill="#ffd21f", stroke=INK, sw=max(0.7, r * 0.12))
    svg.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        fmt(cx), fmt(cy + r * 0.55), fmt(cx - r * 0.45), fmt(cy + r * 0.5), fmt(cx - r * 0.35), fmt(cy - r * 0.05),
        fmt(cx), fmt(cy - r * 0.42), fmt(cx + r * 0.35), fmt(cy - r * 0.05), fmt(cx + r * 0.45), fmt(cy + r * 0.5),
        fmt(cx), fmt(cy + r * 0.55)), fill=INK)


def flag_go(svg, p, ctx):
    """The start: a post with a green flag and the word on it (its foot is the picture's bottom edge)."""
    w, h = svg.w, svg.h
    px = 5.0
    svg.rect(px - 2, 4, 4, h - 4, rx=1.5, fill="#8a5a2c", stroke=INK, sw=1.0)
    svg.circle(px, 4, 3, fill="#ffd21f", stroke=INK, sw=1.0)
    fy, fh = 7.0, 28.0
    d = "M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
        fmt(px + 2), fmt(fy), fmt(px + 16), fmt(fy - 4), fmt(px + 26), fmt(fy + 4), fmt(w - 1), fmt(fy + 1),
        fmt(w - 1), fmt(fy + fh), fmt(px + 26), fmt(fy + fh + 3), fmt(px + 16), fmt(fy + fh - 5), fmt(px + 2),
        fmt(fy + fh - 1))
    svg.path(d, fill=svg.lin([(0, "#6fd04a"), (1, "#3a9a2c")]), stroke=INK, sw=1.2)
    svg.caption(px + 2 + (w - px - 3) / 2.0, fy + fh / 2.0, ctx.caption(p["caption"], "en"), w - px - 8, 13, "en")
    # a few stones at the foot of the post
    for sx, sy, r in ((px - 2, h - 2, 3), (px + 3.5, h - 1.5, 2.4)):
        svg.ellipse(sx, sy, r, r * 0.7, fill="#9a958c", stroke=INK, sw=0.7)


def flag_finish(svg, p, ctx):
    """The finish: a tall pole on the track end with a chequered flag flying back towards the rider."""
    w, h = svg.w, svg.h
    px = w - 5.0
    svg.rect(px - 2.2, 5, 4.4, h - 5, rx=1.5, fill="#e8e8e8", stroke=INK, sw=1.1)
    for y in range(14, int(h), 12):
        svg.rect(px - 2.2, y, 4.4, 6, fill="#d8362a")
    svg.circle(px, 5, 3.4, fill="#ffd21f", stroke=INK, sw=1.0)
    fx0, fx1, fy, fh = 3.0, px - 2.0, 9.0, 36.0
    n, m = 6, 4
    clip = svg.clip('<path d="M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z"/>' % (
        fmt(fx1), fmt(fy), fmt(fx1 - 18), fmt(fy - 5), fmt(fx0 + 18), fmt(fy + 6), fmt(fx0), fmt(fy + 2),
        fmt(fx0), fmt(fy + fh + 2), fmt(fx0 + 18), fmt(fy + fh + 6), fmt(fx1 - 18), fmt(fy + fh - 5), fmt(fx1),
        fmt(fy + fh)))
    svg.open(clip=clip)
    svg.rect(fx0 - 2, fy - 8, fx1 - fx0 + 4, fh + 18, fill="#ffffff")
    cw, ch = (fx1 - fx0) / n, (fh + 8) / m
    for i in range(n):
        for j in range(m):
            if (i + j) % 2 == 0:
                svg.rect(fx0 + i * cw, fy - 4 + j * ch, cw, ch, fill="#222226")
    svg.rect(fx0 - 2, fy - 8, fx1 - fx0 + 4, (fh + 18) * 0.45, fill="#ffffff", extra='opacity="0.12"')
    svg.close()
    svg.path("M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
        fmt(fx1), fmt(fy), fmt(fx1 - 18), fmt(fy - 5), fmt(fx0 + 18), fmt(fy + 6), fmt(fx0), fmt(fy + 2),
        fmt(fx0), fmt(fy + fh + 2), fmt(fx0 + 18), fmt(fy + fh + 6), fmt(fx1 - 18), fmt(fy + fh - 5), fmt(fx1),
        fmt(fy + fh)), fill=None, stroke=INK, sw=1.2)
    for sx, sy, r in ((px - 4, h - 2, 3.2), (px + 1.5, h - 1.4, 2.6)):
        svg.ellipse(sx, sy, r, r * 0.7, fill="#9a958c", stroke=INK, sw=0.7)


def fire(svg, p, ctx):
    """The wreck's particle: a soft bright blob (the particle system tints it orange)."""
    w = svg.w
    c = w / 2.0
    svg.circle(c, c, c, fill=svg.rad([(0, "#ffffff", 1), (0.35, "#fff4d8", 0.9), (0.7, "#ffd8a0", 0.35),
                                      (1, "#ffc080", 0)]))
    svg.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        fmt(c), fmt(c + 9), fmt(c - 8), fmt(c + 8), fmt(c - 7), fmt(c - 2), fmt(c - 1), fmt(c - 10), fmt(c + 1),
        fmt(c - 4), fmt(c + 8), fmt(c - 3), fmt(c), fmt(c + 9)), fill="#ffffff", extra='opacity="0.55"')


def rearlight(svg, p, ctx):
    w, h = svg.w, svg.h
    svg.ellipse(w / 2.0, h / 2.0, w / 2.0, h / 2.0, fill=svg.rad([(0, "#ff4a3a", 0.9), (1, "#ff2a1a", 0)]))
    svg.rect(w / 2.0 - 2.4, h / 2.0 - 1.5, 4.8, 3, rx=1, fill="#ff2a1a", stroke="#7a0a06", sw=0.5)
    svg.rect(w / 2.0 - 1.6, h / 2.0 - 1.0, 2.0, 1.0, fill="#ffd0c8")


RECIPES = {
    "coin": coin,
    "plank": plank,
    "beam": beam,
    "log": log,
    "crate": crate,
    "drum": drum,
    "flag_go": flag_go,
    "flag_finish": flag_finish,
    "fire": fire,
    "rearlight": rearlight,
}

_ = (CAP_INK,)
