"""Boards, buttons, notices, icons and the other pieces of the screens.

Sections: palette, wooden and painted panels, the icon set, recipes (buttons, plain boards, notices and
banners, title, level boards, stars and dots, HUD pieces, control buttons, round buttons, the steering
chooser, garage cards, exit notice, ad pause notice).
"""

import math

from svgkit import Rand, fmt, mix, rounded_poly_path, shade, star_points

# ---------------------------------------------------------------- palette

INK = "#3d2210"  # outline of wood and of every drawing in the screens
CAP = "#ffe204"  # caption yellow, the game's label colour (255, 226, 4)
CAP_INK = "#5a2e0e"
WOOD = "#d49550"
PAINTS = {
    "wood": None,
    "green": "#4cae34",
    "red": "#d9402e",
    "orange": "#ef8a1e",
    "blue": "#2f86d8",
    "purple": "#8a4fc8",
    "grey": "#8c949c",
}


def paint_of(p, default="wood"):
    v = p.get("paint", default)
    if v.startswith("#"):
        return v
    return PAINTS.get(v)


# ---------------------------------------------------------------- panels


def wood_panel(svg, x, y, w, h, r=None, tone=WOOD, paint=None, planks=None, nails=True, seed=1, sw=None,
               shadow=True, grain=True):
    """A wooden board (or a painted one when paint is a colour) with planks, grain and nails."""
    if r is None:
        r = min(h * 0.28, 7)
    if sw is None:
        sw = max(1.0, min(2.2, h * 0.055))
    base = paint or tone
    if shadow:
        svg.rect(x + 0.4, y + sw * 0.9, w, h, rx=r, fill="#1e0f05", extra='opacity="0.35"')
    fill = svg.lin([(0, shade(base, 0.22)), (0.55, base), (1, shade(base, -0.18))])
    svg.rect(x, y, w, h, rx=r, fill=fill)
    clip = svg.clip('<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (
        fmt(float(x)), fmt(float(y)), fmt(float(w)), fmt(float(h)), fmt(float(r))))
    svg.open(clip=clip)
    if planks is None:
        planks = max(1, int(round(h / 16.0)))
    rnd = Rand(seed)
    ph = h / float(planks)
    for i in range(planks):
        py = y + i * ph
        if i > 0:
            svg.line(x, py, x + w, py, stroke=shade(base, -0.45), sw=max(0.6, sw * 0.55))
            svg.line(x, py + sw * 0.5, x + w, py + sw * 0.5, stroke=shade(base, 0.35), sw=max(0.4, sw * 0.3),
                     extra='opacity="0.7"')
        if grain:
            for g in range(2 if ph < 14 else 3):
                gy = py + ph * (0.25 + 0.5 * rnd.next())
                amp = ph * 0.07
                seg = max(10.0, w / 6.0)
                d = "M%s,%s" % (fmt(x - 2.0), fmt(gy))
                xx = x - 2.0
                k = 0
                while xx < x + w + 2:
                    nx = xx + seg * (0.7 + 0.6 * rnd.next())
                    d += " Q%s,%s %s,%s" % (fmt((xx + nx) / 2), fmt(gy + (amp if k % 2 else -amp)), fmt(nx),
                                            fmt(gy))
                    xx = nx
                    k += 1
                svg.path(d, fill=None, stroke=shade(base, -0.3), sw=max(0.35, ph * 0.045),
                         extra='opacity="0.55"')
            if w > 40 and rnd.next() < 0.6:
                kx = x + w * (0.2 + 0.6 * rnd.next())
                ky = py + ph * 0.5
                svg.ellipse(kx, ky, ph * 0.16, ph * 0.09, fill=None, stroke=shade(base, -0.35),
                            sw=max(0.35, ph * 0.04), extra='opacity="0.6"')
    # top light and bottom shade inside the board
    svg.rect(x, y + h - max(1.5, h * 0.16), w, max(1.5, h * 0.16), fill="#000000", extra='opacity="0.12"')
    svg.close()
    svg.path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s" % (
        fmt(x + r * 0.6), fmt(y + sw * 1.1), fmt(x + r * 0.2), fmt(y + sw * 1.1), fmt(x + r * 0.2), fmt(y + r),
        fmt(x + w - r * 0.2), fmt(y + r), fmt(x + w - r * 0.2), fmt(y + sw * 1.1), fmt(x + w - r * 0.6),
        fmt(y + sw * 1.1)), fill=None, stroke="#ffffff", sw=max(0.5, sw * 0.45), extra='opacity="0.35"')
    svg.rect(x, y, w, h, rx=r, fill=None, stroke=shade(base, -0.65) if paint else INK, sw=sw)
    if nails and w > 44 and h >= 14:
        nr = max(0.9, min(2.0, h * 0.06))
        for i in range(planks):
            cy = y + (i + 0.5) * ph
            for cx in (x + r * 0.55 + nr * 1.4, x + w - r * 0.55 - nr * 1.4):
                svg.circle(cx, cy, nr, fill="#c9c2b4", stroke=shade(base, -0.6), sw=nr * 0.45)
                svg.circle(cx - nr * 0.3, cy - nr * 0.3, nr * 0.35, fill="#ffffff", extra='opacity="0.8"')


def plaque(svg, x, y, w, h, r=None, fill="#5b3417", sw=1.0):
    """A dark inset where numbers or small captions sit."""
    if r is None:
        r = h * 0.4
    svg.rect(x, y, w, h, rx=r, fill=fill, extra='opacity="0.75"')
    svg.rect(x, y + h * 0.55, w, h * 0.45, rx=r, fill="#000000", extra='opacity="0.15"')
    svg.rect(x, y, w, h, rx=r, fill=None, stroke="#ffffff", sw=sw * 0.5, extra='opacity="0.25"')


# ---------------------------------------------------------------- icons


def arc_arrow(svg, cx, cy, r, a0, a1, width, fill=CAP, ink=CAP_INK, head_start=False, head_end=True):
    """An arrow along a circle from angle a0 to a1 (degrees, screen coordinates: clockwise positive)."""
    sgn = 1 if a1 > a0 else -1
    head = width * 1.25

    def at(a):
        t = math.radians(a)
        return cx + r * math.cos(t), cy + r * math.sin(t)

    # stop the tube short of the heads so it never pokes out of them
    s0 = a0 + (sgn * math.degrees(head * 0.8 / r) if head_start else 0)
    s1 = a1 - (sgn * math.degrees(head * 0.8 / r) if head_end else 0)
    p0, p1 = at(s0), at(s1)
    large = 1 if abs(s1 - s0) > 180 else 0
    d = "M%s,%s A%s,%s 0 %d %d %s,%s" % (fmt(p0[0]), fmt(p0[1]), fmt(r), fmt(r), large, 1 if sgn > 0 else 0,
                                          fmt(p1[0]), fmt(p1[1]))
    sw = max(0.8, width * 0.28)
    svg.path(d, fill=None, stroke=ink, sw=width + 2 * sw)
    heads = []
    for a, on, direction in ((a1, head_end, sgn), (a0, head_start, -sgn)):
        if not on:
            continue
        t = math.radians(a)
        tx, ty = -math.sin(t) * direction, math.cos(t) * direction
        nx, ny = math.cos(t), math.sin(t)
        base = at(a - direction * math.degrees(head * 0.9 / r))
        tip = (base[0] + tx * head * 1.5, base[1] + ty * head * 1.5)
        heads.append([(base[0] + nx * head, base[1] + ny * head), tip, (base[0] - nx * head, base[1] - ny * head)])
    for q in heads:
        svg.poly(q, fill=ink, stroke=ink, sw=sw * 2)
    svg.path(d, fill=None, stroke=fill, sw=width)
    for q in heads:
        svg.poly(q, fill=fill)


def icon(svg, name, cx, cy, s, fill=CAP, ink=CAP_INK):
    """Draws icon name in a box of size s centred on (cx, cy)."""
    sw = max(0.8, s * 0.1)
    h = s / 2.0

    def P(points):
        return [(cx + px * h, cy + py * h) for px, py in points]

    if name == "play":
        svg.poly(P([(-0.55, -0.75), (0.8, 0), (-0.55, 0.75)]), fill=fill, stroke=ink, sw=sw)
    elif name == "pause":
        for dx in (-0.36, 0.36):
            svg.rect(cx + (dx - 0.2) * h, cy - 0.62 * h, 0.4 * h, 1.24 * h, rx=0.12 * h, fill=fill, stroke=ink,
                     sw=sw)
    elif name in ("next", "right"):
        svg.poly(P([(-0.8, -0.28), (0.05, -0.28), (0.05, -0.75), (0.85, 0), (0.05, 0.75), (0.05, 0.28),
                    (-0.8, 0.28)]), fill=fill, stroke=ink, sw=sw)
    elif name == "left":
        svg.poly(P([(0.8, -0.28), (-0.05, -0.28), (-0.05, -0.75), (-0.85, 0), (-0.05, 0.75), (-0.05, 0.28),
                    (0.8, 0.28)]), fill=fill, stroke=ink, sw=sw)
    elif name == "retry":
        r = h * 0.62
        svg.path("M%s,%s A%s,%s 0 1 1 %s,%s" % (fmt(cx + r * math.cos(math.radians(-60))),
                                                fmt(cy + r * math.sin(math.radians(-60))), fmt(r), fmt(r),
                                                fmt(cx - r), fmt(cy + 0.01)),
                 fill=None, stroke=ink, sw=h * 0.42)
        svg.path("M%s,%s A%s,%s 0 1 1 %s,%s" % (fmt(cx + r * math.cos(math.radians(-60))),
                                                fmt(cy + r * math.sin(math.radians(-60))), fmt(r), fmt(r),
                                                fmt(cx - r), fmt(cy + 0.01)),
                 fill=None, stroke=fill, sw=h * 0.22)
        ax, ay = cx + r * math.cos(math.radians(-60)), cy + r * math.sin(math.radians(-60))
        svg.poly([(ax - h * 0.42, ay - h * 0.3), (ax + h * 0.38, ay - h * 0.42), (ax + h * 0.12, ay + h * 0.4)],
                 fill=fill, stroke=ink, sw=sw)
    elif name == "home":
        svg.poly(P([(0, -0.85), (0.85, -0.05), (0.6, -0.05), (0.6, 0.75), (-0.6, 0.75), (-0.6, -0.05),
                    (-0.85, -0.05)]), fill=fill, stroke=ink, sw=sw)
        svg.rect(cx - h * 0.18, cy + h * 0.2, h * 0.36, h * 0.55, fill=ink)
    elif name == "grid":
        for gx in (-1, 1):
            for gy in (-1, 1):
                svg.rect(cx + gx * h * 0.42 - h * 0.36, cy + gy * h * 0.42 - h * 0.36, h * 0.72, h * 0.72,
                         rx=h * 0.14, fill=fill, stroke=ink, sw=sw * 0.8)
    elif name == "wrench":
        svg.open(transform="rotate(40 %s %s)" % (fmt(cx), fmt(cy)))
        svg.rect(cx - h * 0.17, cy - h * 0.2, h * 0.34, h * 1.1, rx=h * 0.17, fill=fill, stroke=ink, sw=sw)
        svg.circle(cx, cy - h * 0.5, h * 0.42, fill=fill, stroke=ink, sw=sw)
        svg.rect(cx - h * 0.13, cy - h * 0.98, h * 0.26, h * 0.42, fill=ink)
        svg.close()
    elif name == "share":
        a, b, c = (cx - h * 0.55, cy), (cx + h * 0.5, cy - h * 0.55), (cx + h * 0.5, cy + h * 0.55)
        for q in (b, c):
            svg.line(a[0], a[1], q[0], q[1], stroke=ink, sw=h * 0.34)
            svg.line(a[0], a[1], q[0], q[1], stroke=fill, sw=h * 0.16)
        for q in (a, b, c):
            svg.circle(q[0], q[1], h * 0.3, fill=fill, stroke=ink, sw=sw)
    elif name == "video":
        svg.rect(cx - h * 0.85, cy - h * 0.5, h * 1.15, h, rx=h * 0.18, fill=fill, stroke=ink, sw=sw)
        svg.poly(P([(0.3, -0.1), (0.9, -0.5), (0.9, 0.5), (0.3, 0.1)]), fill=fill, stroke=ink, sw=sw)
        svg.poly(P([(-0.5, -0.28), (-0.05, 0), (-0.5, 0.28)]), fill=ink)
    elif name == "cart":
        svg.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (
            fmt(cx - h * 0.7), fmt(cy - h * 0.45), fmt(cx + h * 0.85), fmt(cy - h * 0.45), fmt(cx + h * 0.55),
            fmt(cy + h * 0.3), fmt(cx - h * 0.5), fmt(cy + h * 0.3)), fill=fill, stroke=ink, sw=sw)
        svg.polyline([(cx - h * 0.95, cy - h * 0.75), (cx - h * 0.7, cy - h * 0.75), (cx - h * 0.5, cy + h * 0.3)],
                     stroke=ink, sw=sw * 1.1)
        for wx in (-0.35, 0.45):
            svg.circle(cx + wx * h, cy + h * 0.65, h * 0.2, fill=fill, stroke=ink, sw=sw)
    elif name == "leaf":
        svg.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
            fmt(cx - h * 0.75), fmt(cy + h * 0.7), fmt(cx - h * 0.9), fmt(cy - h * 0.4), fmt(cx + h * 0.1),
            fmt(cy - h * 0.95), fmt(cx + h * 0.85), fmt(cy - h * 0.8), fmt(cx + h * 0.8), fmt(cy + h * 0.1),
            fmt(cx - h * 0.1), fmt(cy + h * 0.8), fmt(cx - h * 0.75), fmt(cy + h * 0.7)),
            fill="#9be05a", stroke=ink, sw=sw)
        svg.path("M%s,%s Q%s,%s %s,%s" % (fmt(cx - h * 0.7), fmt(cy + h * 0.68), fmt(cx), fmt(cy - h * 0.1),
                                          fmt(cx + h * 0.6), fmt(cy - h * 0.6)), fill=None, stroke=ink,
                 sw=sw * 0.7)
    elif name == "flame":
        svg.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
            fmt(cx), fmt(cy + h * 0.9), fmt(cx - h * 0.9), fmt(cy + h * 0.8), fmt(cx - h * 0.7), fmt(cy - h * 0.2),
            fmt(cx - h * 0.15), fmt(cy - h * 0.9), fmt(cx - h * 0.05), fmt(cy - h * 0.3), fmt(cx + h * 0.3),
            fmt(cy - h * 0.4), fmt(cx + h * 0.35), fmt(cy - h * 0.75), fmt(cx + h * 0.95), fmt(cy - h * 0.1),
            fmt(cx + h * 0.9), fmt(cy + h * 0.8), fmt(cx), fmt(cy + h * 0.9)),
            fill="#ffb22a", stroke=ink, sw=sw)
        svg.path("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
            fmt(cx), fmt(cy + h * 0.85), fmt(cx - h * 0.45), fmt(cy + h * 0.75), fmt(cx - h * 0.35),
            fmt(cy + h * 0.1), fmt(cx), fmt(cy - h * 0.2), fmt(cx + h * 0.35), fmt(cy + h * 0.15),
            fmt(cx + h * 0.45), fmt(cy + h * 0.75), fmt(cx), fmt(cy + h * 0.85)), fill=CAP)
    elif name == "check":
        svg.polyline(P([(-0.7, 0.0), (-0.2, 0.55), (0.75, -0.6)]), stroke=ink, sw=h * 0.55)
        svg.polyline(P([(-0.7, 0.0), (-0.2, 0.55), (0.75, -0.6)]), stroke=fill, sw=h * 0.3)
    elif name == "cross":
        for a, b in (((-0.6, -0.6), (0.6, 0.6)), ((0.6, -0.6), (-0.6, 0.6))):
            svg.line(cx + a[0] * h, cy + a[1] * h, cx + b[0] * h, cy + b[1] * h, stroke=ink, sw=h * 0.55)
        for a, b in (((-0.6, -0.6), (0.6, 0.6)), ((0.6, -0.6), (-0.6, 0.6))):
            svg.line(cx + a[0] * h, cy + a[1] * h, cx + b[0] * h, cy + b[1] * h, stroke=fill, sw=h * 0.3)
    elif name == "coin":
        coin_disc(svg, cx, cy, h * 0.85, ink=ink)
    elif name == "coins":
        for i, (ox, oy) in enumerate(((-0.28, 0.42), (0.28, 0.42), (0.0, 0.05), (-0.18, -0.35))):
            svg.ellipse(cx + ox * h, cy + oy * h + h * 0.12, h * 0.56, h * 0.3, fill="#b8860b", stroke=ink, sw=sw)
            svg.ellipse(cx + ox * h, cy + oy * h, h * 0.56, h * 0.3, fill="#ffd233", stroke=ink, sw=sw)
            svg.ellipse(cx + ox * h, cy + oy * h, h * 0.3, h * 0.14, fill=None, stroke="#c9930e", sw=sw * 0.6)
    elif name == "hand":
        svg.path("M%s,%s l0,%s a%s,%s 0 0 1 %s,0 l0,%s l%s,%s a%s,%s 0 0 1 %s,%s l0,%s q0,%s %s,%s l%s,0 "
                 "q%s,0 %s,%s z" % (
                     fmt(cx - h * 0.15), fmt(cy + h * 0.1), fmt(-h * 0.7), fmt(h * 0.17), fmt(h * 0.17),
                     fmt(h * 0.34), fmt(h * 0.5), fmt(h * 0.55), fmt(h * 0.05), fmt(h * 0.12), fmt(h * 0.12),
                     fmt(h * 0.2), fmt(h * 0.2), fmt(h * 0.35), fmt(h * 0.3), fmt(-h * 0.3), fmt(h * 0.3),
                     fmt(-h * 0.55), fmt(-h * 0.3), fmt(-h * 0.32), fmt(-h * 0.55)),
                 fill=fill, stroke=ink, sw=sw)
    elif name == "info":
        svg.circle(cx, cy - h * 0.52, h * 0.2, fill=fill, stroke=ink, sw=sw * 0.8)
        svg.rect(cx - h * 0.2, cy - h * 0.18, h * 0.4, h * 0.95, rx=h * 0.1, fill=fill, stroke=ink, sw=sw * 0.8)
    elif name == "watch":
        # An eye: the run seen again.
        d = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
            fmt(cx - h * 0.9), fmt(cy), fmt(cx), fmt(cy - h * 0.95), fmt(cx + h * 0.9), fmt(cy),
            fmt(cx), fmt(cy + h * 0.95), fmt(cx - h * 0.9), fmt(cy))
        svg.path(d, fill=fill, stroke=ink, sw=sw)
        svg.circle(cx, cy, h * 0.34, fill=ink)
        svg.circle(cx - h * 0.1, cy - h * 0.1, h * 0.1, fill=fill)
    elif name in ("ghost_on", "ghost_off"):
        # A little ghost: round head, wavy hem; crossed out when the ghost is off.
        top, hem, w = cy - h * 0.75, cy + h * 0.6, h * 0.62
        d = "M%s,%s L%s,%s A%s,%s 0 0 1 %s,%s L%s,%s" % (
            fmt(cx - w), fmt(hem), fmt(cx - w), fmt(top + w), fmt(w), fmt(w), fmt(cx + w), fmt(top + w),
            fmt(cx + w), fmt(hem))
        for i in range(3):
            x0 = cx + w - i * (2 * w / 3)
            d += " Q%s,%s %s,%s" % (fmt(x0 - w / 6), fmt(hem - h * 0.25), fmt(x0 - w / 3), fmt(hem))
        svg.path(d + " Z", fill=fill, stroke=ink, sw=sw)
        for dx in (-0.25, 0.25):
            svg.circle(cx + dx * h, cy - h * 0.25, h * 0.11, fill=ink)
        if name == "ghost_off":
            for a, b in (((-0.85, -0.85), (0.85, 0.85)),):
                svg.line(cx + a[0] * h, cy + a[1] * h, cx + b[0] * h, cy + b[1] * h, stroke=ink, sw=h * 0.34)
                svg.line(cx + a[0] * h, cy + a[1] * h, cx + b[0] * h, cy + b[1] * h, stroke="#ff5a3c", sw=h * 0.17)
    elif name in ("sound_on", "sound_off"):
        svg.poly(P([(-0.8, -0.3), (-0.35, -0.3), (0.15, -0.75), (0.15, 0.75), (-0.35, 0.3), (-0.8, 0.3)]),
                 fill=fill, stroke=ink, sw=sw)
        if name == "sound_on":
            for rr in (0.42, 0.78):
                ox = cx + h * 0.12
                d = "M%s,%s A%s,%s 0 0 1 %s,%s" % (
                    fmt(ox + h * rr * math.cos(math.radians(-48))), fmt(cy + h * rr * math.sin(math.radians(-48))),
                    fmt(h * rr), fmt(h * rr), fmt(ox + h * rr * math.cos(math.radians(48))),
                    fmt(cy + h * rr * math.sin(math.radians(48))))
                svg.path(d, fill=None, stroke=ink, sw=h * 0.3)
                svg.path(d, fill=None, stroke=fill, sw=h * 0.14)
        else:
            for a, b in (((0.35, -0.4), (0.95, 0.4)), ((0.95, -0.4), (0.35, 0.4))):
                svg.line(cx + a[0] * h, cy + a[1] * h, cx + b[0] * h, cy + b[1] * h, stroke=ink, sw=h * 0.34)
                svg.line(cx + a[0] * h, cy + a[1] * h, cx + b[0] * h, cy + b[1] * h, stroke="#ff5a3c", sw=h * 0.17)
    elif name == "thumb":
        svg.rect(cx - h * 0.85, cy - h * 0.1, h * 0.38, h * 0.9, rx=h * 0.08, fill=fill, stroke=ink, sw=sw)
        svg.poly(P([(-0.38, -0.05), (-0.05, -0.55), (0.0, -0.9), (0.28, -0.85), (0.3, -0.3), (0.8, -0.3),
                    (0.9, -0.1), (0.7, 0.8), (-0.38, 0.8)]), fill=fill, stroke=ink, sw=sw)
    elif name == "bubble":
        svg.path("M%s,%s a%s,%s 0 1 1 %s,%s l%s,%s z" % (
            fmt(cx - h * 0.5), fmt(cy + h * 0.45), fmt(h * 0.85), fmt(h * 0.7), fmt(h * 0.35), fmt(-h * 0.05),
            fmt(-h * 0.55), fmt(h * 0.4)), fill=fill, stroke=ink, sw=sw)
        for dx in (-0.4, 0.0, 0.4):
            svg.circle(cx + dx * h, cy - h * 0.15, h * 0.11, fill=ink)
    elif name == "trophy":
        svg.path("M%s,%s L%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
            fmt(cx - h * 0.6), fmt(cy - h * 0.8), fmt(cx + h * 0.6), fmt(cy - h * 0.8), fmt(cx + h * 0.6),
            fmt(cy + h * 0.1), fmt(cx), fmt(cy + h * 0.2), fmt(cx - h * 0.6), fmt(cy + h * 0.1), fmt(cx - h * 0.6),
            fmt(cy - h * 0.8)), fill="#ffd233", stroke=ink, sw=sw)
        for sgn in (-1, 1):
            svg.path("M%s,%s q%s,%s %s,%s" % (fmt(cx + sgn * h * 0.58), fmt(cy - h * 0.65), fmt(sgn * h * 0.5),
                                             fmt(h * 0.05), fmt(sgn * h * 0.05), fmt(h * 0.6)),
                     fill=None, stroke=ink, sw=sw * 1.6)
        svg.rect(cx - h * 0.12, cy + h * 0.15, h * 0.24, h * 0.4, fill="#e0a81c", stroke=ink, sw=sw * 0.8)
        svg.rect(cx - h * 0.45, cy + h * 0.55, h * 0.9, h * 0.3, rx=h * 0.06, fill="#8a5a2a", stroke=ink, sw=sw)
        svg.poly(star_points(cx, cy - h * 0.35, h * 0.3, h * 0.13), fill="#fff6c0")
    elif name in ("clock", "clockvip"):
        gold = name == "clockvip"
        for sgn in (-1, 1):
            svg.circle(cx + sgn * h * 0.55, cy - h * 0.72, h * 0.24, fill="#ffd233" if gold else "#e2382b",
                       stroke=ink, sw=sw * 0.8)
        svg.circle(cx, cy + h * 0.05, h * 0.8, fill="#ffd233" if gold else "#e2382b", stroke=ink, sw=sw)
        svg.circle(cx, cy + h * 0.05, h * 0.6, fill="#fffdf2", stroke=ink, sw=sw * 0.6)
        svg.line(cx, cy + h * 0.05, cx, cy - h * 0.4, stroke=ink, sw=sw * 1.1)
        svg.line(cx, cy + h * 0.05, cx + h * 0.32, cy + h * 0.2, stroke=ink, sw=sw * 1.1)
        if gold:
            svg.poly(star_points(cx + h * 0.62, cy + h * 0.55, h * 0.42, h * 0.18), fill="#fff36a", stroke=ink,
                     sw=sw * 0.7)
    elif name == "crash":
        svg.poly(star_points(cx, cy, h * 0.95, h * 0.5, n=8, start=-80), fill="#ff8a1e", stroke=ink, sw=sw)
        svg.poly(star_points(cx, cy, h * 0.55, h * 0.28, n=8, start=-60), fill=CAP)
    elif name == "stars":
        for dx, dy, rr in ((-0.55, 0.15, 0.45), (0.55, 0.15, 0.45), (0, -0.2, 0.6)):
            svg.poly(star_points(cx + dx * h, cy + dy * h, rr * h, rr * h * 0.45), fill=CAP, stroke=ink, sw=sw)
    elif name == "accelerate":
        svg.poly(P([(-0.75, -0.55), (0.05, 0), (-0.75, 0.55)]), fill=fill, stroke=ink, sw=sw)
        svg.poly(P([(-0.05, -0.55), (0.75, 0), (-0.05, 0.55)]), fill=fill, stroke=ink, sw=sw)
    elif name == "brake":
        svg.poly(P([(0.75, -0.55), (-0.05, 0), (0.75, 0.55)]), fill=fill, stroke=ink, sw=sw)
        svg.poly(P([(0.05, -0.55), (-0.75, 0), (0.05, 0.55)]), fill=fill, stroke=ink, sw=sw)
    elif name in ("clockwise", "counterclockwise"):
        if name == "clockwise":
            arc_arrow(svg, cx, cy + h * 0.15, h * 0.62, 200, 340, h * 0.26, fill, ink)
        else:
            arc_arrow(svg, cx, cy + h * 0.15, h * 0.62, 340, 200, h * 0.26, fill, ink)
    else:
        raise ValueError("unknown icon %s" % name)


def coin_disc(svg, cx, cy, r, ink=CAP_INK, face="#ffd233", rim="#e0a81c", emblem="star"):
    sw = max(0.7, r * 0.12)
    svg.circle(cx, cy + r * 0.08, r, fill=shade(rim, -0.3))
    svg.circle(cx, cy, r, fill=rim, stroke=ink, sw=sw)
    svg.circle(cx, cy, r * 0.74, fill=svg.lin([(0, shade(face, 0.35)), (1, face)]), stroke=shade(rim, -0.25),
               sw=sw * 0.6)
    if emblem == "star":
        svg.poly(star_points(cx, cy + r * 0.02, r * 0.5, r * 0.22), fill=shade(rim, -0.15))
    svg.path("M%s,%s A%s,%s 0 0 1 %s,%s" % (fmt(cx - r * 0.55), fmt(cy - r * 0.2), fmt(r * 0.6), fmt(r * 0.6),
                                            fmt(cx + r * 0.1), fmt(cy - r * 0.62)), fill=None, stroke="#ffffff",
             sw=sw * 0.7, extra='opacity="0.8"')


# ---------------------------------------------------------------- buttons


def button(svg, p, ctx):
    w, h = svg.w, svg.h
    lang = p.get("lang", ctx.lang)
    text = ctx.caption(p["caption"], lang)
    paint = paint_of(p)
    bx, by, bw, bh = 0.6, 0.6, w - 1.2, h - 2.4
    wood_panel(svg, bx, by, bw, bh, paint=paint, seed=len(ctx.name) * 7 + int(h), nails=not p.get("icon"))
    name = p.get("icon")
    pad = bh * 0.2
    left, right = bx + pad + 1, bx + bw - pad - 1
    if not name:
        # The caption stays clear of the nails at the board's ends (placed as wood_panel places them).
        r, nr = min(bh * 0.28, 7), max(0.9, min(2.0, bh * 0.06))
        clear = r * 0.55 + nr * 2.6 + 1.0
        left, right = max(left, bx + clear), min(right, bx + bw - clear)
    if name:
        s = bh * 0.66
        if p.get("icon_side") == "right":
            icon(svg, name, right - s / 2.0, by + bh / 2.0, s)
            right -= s + pad * 0.6
        else:
            icon(svg, name, left + s / 2.0, by + bh / 2.0, s)
            left += s + pad * 0.6
    cap_h = bh * (0.52 if lang == "en" else 0.56)
    svg.caption((left + right) / 2.0, by + bh / 2.0, text, right - left, cap_h, lang)


def plainboard(svg, p, ctx):
    """Boards the game writes its own label on: the About buttons, the HUD boards."""
    w, h = svg.w, svg.h
    style = p.get("style")
    if style == "button":
        wood_panel(svg, 0.6, 0.6, w - 1.2, h - 2.4, seed=11, tone="#c08040")
        plaque(svg, 12, 5.5, w - 24, h - 12.5, r=7)
        return
    bx, by, bw, bh = 0.6, 0.6, w - 1.2, h - 2.2
    wood_panel(svg, bx, by, bw, bh, r=bh * 0.45, seed=13 if style == "hud" else 17, nails=False, planks=1)
    if style == "hud":
        # a round socket at the left end for the coin or clock icon
        svg.circle(bx + bh * 0.5 + 0.5, by + bh / 2.0, bh * 0.42, fill="#5b3417", extra='opacity="0.55"')
        plaque(svg, bx + bh + 2, by + bh * 0.2, bw - bh - 5, bh * 0.6)
    elif style == "level":
        # a small chequered flag at the left end
        fx, fy = bx + 3.5, by + bh * 0.22
        svg.line(fx, fy, fx, by + bh * 0.82, stroke=INK, sw=1.1)
        fw, fh = 8.0, 6.0
        svg.rect(fx, fy, fw, fh, fill="#ffffff", stroke=INK, sw=0.6)
        for i in range(4):
            for j in range(3):
                if (i + j) % 2 == 0:
                    svg.rect(fx + i * fw / 4.0, fy + j * fh / 3.0, fw / 4.0, fh / 3.0, fill="#222222")
        plaque(svg, bx + 14, by + bh * 0.2, bw - 18, bh * 0.6)
        if ctx.lang == "zh":
            # the game writes only the number in the middle; these frame it as "level n"
            pre = ctx.caption(p["prefix"])
            suf = ctx.caption(p["suffix"])
            svg.caption(bx + 24, by + bh / 2.0, pre, 13, bh * 0.62, "zh", shadow=False)
            svg.caption(bx + bw - 14, by + bh / 2.0, suf, 13, bh * 0.62, "zh", shadow=False)


def banner(svg, p, ctx):
    """A ribbon with a big word (paused)."""
    w, h = svg.w, svg.h
    paint = paint_of(p)
    ribbon(svg, 1, 2, w - 2, h - 4, paint)
    text = ctx.caption(p["caption"])
    svg.caption(w / 2.0, h / 2.0 - 1, text, w * 0.62, h * (0.5 if ctx.lang == "en" else 0.56), ctx.lang)


def ribbon(svg, x, y, w, h, paint):
    """A banner ribbon with folded tails."""
    tail = h * 0.42
    dark = shade(paint, -0.35)
    body_y, body_h = y + h * 0.08, h * 0.74
    for sgn in (-1, 1):
        ex = x if sgn < 0 else x + w
        inner = ex - sgn * tail * 1.6
        pts_ = [(ex, y + h * 0.3), (ex + -sgn * tail * 0.45, y + h * 0.62), (ex, y + h * 0.95),
                (inner, y + h * 0.95), (inner, y + h * 0.3)]
        svg.poly(pts_, fill=dark, stroke=INK, sw=1.2)
    body = [(x + tail, body_y), (x + w - tail, body_y), (x + w - tail, body_y + body_h), (x + tail, body_y + body_h)]
    svg.path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
        fmt(body[0][0]), fmt(body[0][1]), fmt(x + w / 2.0), fmt(body_y - h * 0.1), fmt(body[1][0]),
        fmt(body[1][1]), fmt(body[2][0]), fmt(body[2][1]), fmt(x + w / 2.0), fmt(body_y + body_h - h * 0.1),
        fmt(body[3][0]), fmt(body[3][1])),
        fill=svg.lin([(0, shade(paint, 0.25)), (0.5, paint), (1, shade(paint, -0.2))]), stroke=INK, sw=1.4)
    svg.path("M%s,%s Q%s,%s %s,%s" % (fmt(x + tail + 2), fmt(body_y + 2.5), fmt(x + w / 2.0),
                                      fmt(body_y - h * 0.1 + 2.5),
                                      fmt(x + w - tail - 2), fmt(body_y + 2.5)),
             fill=None, stroke="#ffffff", sw=1.0, extra='opacity="0.4"')


def notice(svg, p, ctx):
    """The result notices: a ribbon for a passed race, a wooden sign for a failed one."""
    w, h = svg.w, svg.h
    lang = ctx.lang
    text = ctx.caption(p["caption"])
    sub = p.get("sub")
    style = p.get("style")
    ic = p.get("icon")
    if style == "ribbon":
        ribbon(svg, 1, 12, w - 2, h - 13, paint_of(p))
        top = 12 + (h - 13) * 0.08
        band_h = (h - 13) * 0.74
        cy = top + band_h / 2.0
        if sub:
            svg.caption(w / 2.0, cy - band_h * 0.15, text, w * 0.7, band_h * 0.46, lang)
            svg.caption(w / 2.0, cy + band_h * 0.3, ctx.caption(sub), w * 0.56, band_h * 0.22, lang, shadow=False,
                        fill="#ffffff", stroke=INK)
        else:
            svg.caption(w / 2.0, cy + 1, text, w * 0.72, band_h * 0.56, lang)
        if ic:
            icon(svg, ic, w / 2.0, 10, 20)
    else:
        # a sign hanging from two ropes, its icon nailed on the left
        bx, by, bw, bh = 22, 10, w - 44, h - 14
        for rx in (bx + 20, bx + bw - 20):
            svg.line(rx, 0, rx, by + 4, stroke="#8a6a3a", sw=1.6)
        wood_panel(svg, bx, by, bw, bh, seed=23, tone="#c98a48")
        if ic:
            icon(svg, ic, bx + bh * 0.55, by + bh / 2.0, bh * 0.7)
        svg.caption(bx + bw / 2.0 + bh * 0.35, by + bh / 2.0, text, bw - bh * 1.5, bh * 0.5, lang)


def title(svg, p, ctx):
    """The game's name: chunky letters on a ridge with a tiny rider."""
    w, h = svg.w, svg.h
    lang = ctx.lang
    draw_title(svg, w / 2.0, h * 0.46, w, h, ctx.caption(p["title"]), ctx.caption(p["subtitle"]), lang)


def draw_title(svg, cx, cy, w, h, text, sub, lang):
    # the ridge behind the letters
    ridge = [(cx - w * 0.47, cy + h * 0.34), (cx - w * 0.3, cy - h * 0.05), (cx - w * 0.18, cy + h * 0.12),
             (cx - w * 0.02, cy - h * 0.32), (cx + w * 0.16, cy + h * 0.05), (cx + w * 0.3, cy - h * 0.12),
             (cx + w * 0.47, cy + h * 0.34)]
    svg.path("M%s,%s " % (fmt(ridge[0][0]), fmt(ridge[0][1])) + " ".join(
        "L%s,%s" % (fmt(x), fmt(y)) for x, y in ridge[1:]) + " Z",
        fill=svg.lin([(0, "#7ccf4a"), (1, "#3f9a34")]), stroke=INK, sw=1.8)
    svg.path("M%s,%s L%s,%s L%s,%s Z" % (fmt(ridge[3][0] - w * 0.05), fmt(ridge[3][1] + h * 0.14),
                                         fmt(ridge[3][0]), fmt(ridge[3][1]), fmt(ridge[3][0] + w * 0.055),
                                         fmt(ridge[3][1] + h * 0.14)), fill="#ffffff", extra='opacity="0.9"')
    size = svg.caption(cx, cy + h * 0.02, text, w * 0.92, h * (0.42 if lang == "en" else 0.5), lang,
                       fill=svg.lin([(0, "#fff36a"), (0.5, "#ffd21f"), (1, "#f59a12")]), stroke=INK)
    sub_h = h * 0.15
    plaque_w = w * 0.42
    svg.rect(cx - plaque_w / 2.0, cy + h * 0.25, plaque_w, sub_h * 1.45, rx=sub_h * 0.6, fill="#7a4420",
             stroke=INK, sw=1.2)
    svg.caption(cx, cy + h * 0.25 + sub_h * 0.72, sub, plaque_w * 0.85, sub_h * (1.0 if lang == "en" else 1.05), lang,
                fill="#ffffff", stroke=INK, shadow=False)
    return size


# ---------------------------------------------------------------- level boards


def chapterboard(svg, p, ctx):
    w, h = svg.w, svg.h
    wood_panel(svg, 2, 2, w - 4, h - 5, r=14, tone="#b8773a", seed=31, planks=6, nails=False, sw=2.4)
    # inner frame where the nine level buttons sit
    svg.rect(10, 10, w - 20, 0.8 * h - 10, rx=10, fill="#f3d59a", stroke=INK, sw=1.4, extra='opacity="0.28"')
    svg.rect(10, 10, w - 20, 0.8 * h - 10, rx=10, fill=None, stroke=INK, sw=1.4)
    # the plaque that carries the chapter caption (the game writes it at 0.38 of the height below the centre)
    cy = h / 2.0 + 0.38 * h
    plaque(svg, w * 0.2, cy - 12, w * 0.6, 24, r=9, fill="#5b3417")
    for x in (14, w - 14):
        for y in (14, h - 16):
            svg.circle(x, y, 2.4, fill="#c9c2b4", stroke=INK, sw=0.9)


def levelbutton(svg, p, ctx):
    w, h = svg.w, svg.h
    wood_panel(svg, 1, 1, w - 2, h - 3, r=9, tone="#e0a860", seed=41, planks=1, nails=False, sw=1.6)
    # a lighter face for the number and a dark strip where the three stars sit
    # a dark face so the yellow level number the game writes reads well
    svg.rect(7, 5, w - 14, h * 0.5, rx=6, fill="#5b3417", extra='opacity="0.55"')
    svg.rect(5, h - 17, w - 10, 11, rx=5.5, fill="#5b3417", extra='opacity="0.6"')


def lock(svg, p, ctx):
    w, h = svg.w, svg.h
    sw = 1.4
    cx = w / 2.0
    svg.path("M%s,%s L%s,%s A%s,%s 0 0 1 %s,%s L%s,%s" % (
        fmt(cx - 6.5), fmt(h * 0.5), fmt(cx - 6.5), fmt(h * 0.3), fmt(6.5), fmt(6.5), fmt(cx + 6.5), fmt(h * 0.3),
        fmt(cx + 6.5), fmt(h * 0.5)), fill=None, stroke=INK, sw=5.0)
    svg.path("M%s,%s L%s,%s A%s,%s 0 0 1 %s,%s L%s,%s" % (
        fmt(cx - 6.5), fmt(h * 0.5), fmt(cx - 6.5), fmt(h * 0.3), fmt(6.5), fmt(6.5), fmt(cx + 6.5), fmt(h * 0.3),
        fmt(cx + 6.5), fmt(h * 0.5)), fill=None, stroke="#c9ced6", sw=2.6)
    svg.rect(2, h * 0.44, w - 4, h * 0.52, rx=3, fill=svg.lin([(0, "#ffd84a"), (1, "#d99a10")]), stroke=INK, sw=sw)
    svg.rect(4, h * 0.47, w - 8, 2, rx=1, fill="#ffffff", extra='opacity="0.55"')
    svg.circle(cx, h * 0.64, 2.6, fill=INK)
    svg.poly([(cx - 1.3, h * 0.66), (cx + 1.3, h * 0.66), (cx + 1.8, h * 0.84), (cx - 1.8, h * 0.84)], fill=INK)


def dot(svg, p, ctx):
    w, h = svg.w, svg.h
    cx, cy = w / 2.0, h / 2.0
    if p.get("big") == "1":
        svg.circle(cx, cy, w / 2.0 - 0.8, fill="#7a4420", stroke=INK, sw=1.2)
        svg.circle(cx, cy, w / 2.0 - 3.0, fill="#3d2210", extra='opacity="0.55"')
        svg.circle(cx - 1.8, cy - 2.0, 1.3, fill="#ffffff", extra='opacity="0.5"')
    else:
        svg.circle(cx, cy, w / 2.0 - 0.6, fill=svg.lin([(0, "#fff36a"), (1, "#f2b10c")]), stroke=INK, sw=1.0)
        svg.circle(cx - 1.3, cy - 1.5, 1.1, fill="#ffffff", extra='opacity="0.85"')


def star(svg, p, ctx):
    w, h = svg.w, svg.h
    gold = p.get("gold") == "1"
    cx, cy = w / 2.0, h / 2.0 + h * 0.03
    r = w * 0.47
    sw = max(0.9, w * 0.05)
    outer = star_points(cx, cy, r, r * 0.48)
    face = svg.lin([(0, "#fff69a"), (0.5, "#ffd21f"), (1, "#f08a0c")]) if gold else svg.lin(
        [(0, "#d8dce0"), (1, "#8d949b")])
    svg.path(rounded_poly_path(outer, r * 0.08), fill=face, stroke=INK if gold else "#4a4f55", sw=sw)
    inner = star_points(cx, cy - r * 0.05, r * 0.55, r * 0.26)
    svg.path(rounded_poly_path(inner, r * 0.04), fill="#ffffff", extra='opacity="%s"' % ("0.35" if gold else "0.25"))
    if w >= 20:
        svg.circle(cx - r * 0.28, cy - r * 0.28, r * 0.09, fill="#ffffff", extra='opacity="0.9"')


# ---------------------------------------------------------------- HUD pieces


def hud_icon(svg, p, ctx):
    w = svg.w
    icon(svg, p["icon"], w / 2.0, svg.h / 2.0, w * 0.92)


def progressboard(svg, p, ctx):
    w, h = svg.w, svg.h
    # a light rail under the track outline the HUD draws; marks at both ends
    svg.rect(1, 1.5, w - 2, h - 3, rx=(h - 3) / 2.0, fill="#1e0f05", extra='opacity="0.3"')
    svg.rect(1, 1, w - 2, h - 3, rx=(h - 3) / 2.0, fill="#fbeec8", stroke=INK, sw=1.2, extra='fill-opacity="0.78"')
    svg.line(10, h / 2.0, w - 10, h / 2.0, stroke="#c9a66a", sw=0.8, extra='stroke-dasharray="3 3"')
    svg.circle(7, h / 2.0 - 0.5, 3.2, fill="#4cae34", stroke=INK, sw=0.9)
    fx = w - 11.0
    svg.rect(fx, 3.2, 7, 5.6, fill="#ffffff", stroke=INK, sw=0.6)
    for i in range(4):
        for j in range(3):
            if (i + j) % 2 == 0:
                svg.rect(fx + i * 1.75, 3.2 + j * 1.87, 1.75, 1.87, fill="#222222")


def control(svg, p, ctx):
    """The touch-mode pedals and lean buttons: round, a little see-through, big arrows."""
    w, h = svg.w, svg.h
    cx, cy = w / 2.0, h / 2.0
    paint = p.get("paint")
    r = w / 2.0 - 1.5
    svg.open(opacity=0.82)
    svg.circle(cx, cy + 1.2, r, fill="#1e0f05", extra='opacity="0.35"')
    svg.circle(cx, cy, r, fill=svg.rad([(0, shade(paint, 0.35)), (0.7, paint), (1, shade(paint, -0.3))], cx=0.4,
                                       cy=0.35, r=0.7), stroke=INK, sw=2.2)
    svg.circle(cx, cy, r - 5, fill=None, stroke="#ffffff", sw=1.2, extra='opacity="0.35"')
    svg.path("M%s,%s A%s,%s 0 0 1 %s,%s" % (fmt(cx - r * 0.6), fmt(cy - r * 0.5), fmt(r * 0.8), fmt(r * 0.8),
                                            fmt(cx + r * 0.45), fmt(cy - r * 0.72)), fill=None, stroke="#ffffff",
             sw=2.2, extra='opacity="0.5"')
    icon(svg, p["icon"], cx, cy, w * 0.5, fill="#ffffff", ink=INK)
    svg.close()


def roundbutton(svg, p, ctx):
    w, h = svg.w, svg.h
    cx, cy = w / 2.0, h / 2.0 - 0.6
    r = w / 2.0 - 1.6
    svg.circle(cx, cy + 1.2, r, fill="#1e0f05", extra='opacity="0.35"')
    svg.circle(cx, cy, r, fill=svg.rad([(0, "#f0c07a"), (0.75, WOOD), (1, "#a86a30")], cx=0.4, cy=0.35, r=0.7),
               stroke=INK, sw=1.8)
    svg.circle(cx, cy, r - 3.2, fill=None, stroke="#7a4420", sw=1.0, extra='opacity="0.7"')
    icon(svg, p["icon"], cx, cy, w * 0.52)


# ---------------------------------------------------------------- steering chooser


def steertitle(svg, p, ctx):
    """The chooser's board: the heading on top, the two cards (drawn by the game) in the middle and their
    names under them."""
    w, h = svg.w, svg.h
    lang = ctx.lang
    wood_panel(svg, 3, 24, w - 6, h - 28, r=16, tone="#c2813f", seed=51, planks=8, nails=False, sw=2.4)
    # heading sign
    hw, hh = w * 0.7, 40
    for rx in (w / 2.0 - hw * 0.35, w / 2.0 + hw * 0.35):
        svg.line(rx, 10, rx, 30, stroke="#8a6a3a", sw=2.0)
    wood_panel(svg, (w - hw) / 2.0, 4, hw, hh, paint=PAINTS["green"], seed=52, planks=1)
    svg.caption(w / 2.0, 4 + hh / 2.0, ctx.caption(p["title"]), hw * 0.86, hh * (0.5 if lang == "en" else 0.56),
                lang)
    # the game lays the two 140-wide cards out with a gap of 0.3 of a card, their squares centred
    # 0.08 of this board's height below its centre; each card carries its name (it is the button)
    card_w = 140.0
    off = card_w / 2.0 + 0.15 * card_w
    cards_cy = h / 2.0 + 0.08 * h
    for sgn in (-1, 1):
        cx = w / 2.0 + sgn * off
        svg.rect(cx - card_w / 2.0 - 4, cards_cy - card_w / 2.0 - 4, card_w + 8, card_w + 8, rx=16, fill="#3d2210",
                 extra='opacity="0.35"')


def steercard(svg, p, ctx):
    """A steering card with its name under it: the whole picture is the button."""
    w = svg.w
    h = w  # the card is square; the name's plaque fills the rest of the picture below it
    lang = ctx.lang
    wood_panel(svg, 2, 2, w - 4, h - 5, r=14, tone="#f0d29a", seed=61, planks=4, nails=False, sw=2.2)
    if p.get("caption"):
        py = h + 3
        plaque(svg, 8, py, w - 16, svg.h - py - 2, r=10)
        svg.caption(w / 2.0, (py + svg.h - 2) / 2.0, ctx.caption(p["caption"]), w - 30, 14 if lang == "en" else 16,
                    lang)
    cx, cy = w / 2.0, h / 2.0 - 2
    if p.get("kind") == "tilt":
        # a phone held sideways, tilted, with a curved arrow on each side
        svg.open(transform="rotate(-16 %s %s)" % (fmt(cx), fmt(cy)))
        phone(svg, cx, cy, 86, 46)
        svg.close()
        arc_arrow(svg, cx, cy + 16, 58, 212, 328, 6, CAP, INK, head_start=True, head_end=True)
    else:
        phone(svg, cx, cy - 6, 100, 56)
        # two round buttons on each side of the screen and a finger pressing one
        for bx, col in ((cx - 36, "#3fae3a"), (cx + 36, "#2f86d8")):
            svg.circle(bx, cy + 4, 8, fill=col, stroke=INK, sw=1.4)
            svg.circle(bx, cy - 14, 8, fill="#d8402e" if bx < cx else "#2f86d8", stroke=INK, sw=1.4)
        fx, fy = cx - 30, cy + 12
        svg.path("M%s,%s l0,-18 a5,5 0 0 1 10,0 l0,10 l12,2 a5,5 0 0 1 4,5 l-2,20 l-22,0 l-8,-14 "
                 "a4,4 0 0 1 6,-4 z" % (fmt(fx), fmt(fy)), fill="#ffd9b0", stroke=INK, sw=1.6)
        for k in range(3):
            a = math.radians(-150 + k * 60)
            svg.line(fx + 5 + 13 * math.cos(a), fy - 20 + 13 * math.sin(a), fx + 5 + 19 * math.cos(a),
                     fy - 20 + 19 * math.sin(a), stroke=CAP_INK, sw=2.4)


def phone(svg, cx, cy, w, h):
    svg.rect(cx - w / 2.0, cy - h / 2.0, w, h, rx=9, fill="#2c2f36", stroke=INK, sw=2)
    sx, sy, sw_, sh = cx - w / 2.0 + 9, cy - h / 2.0 + 5, w - 18, h - 10
    svg.rect(sx, sy, sw_, sh, rx=3, fill=svg.lin([(0, "#8fd4ff"), (1, "#d9f2ff")]))
    clip = svg.clip('<rect x="%s" y="%s" width="%s" height="%s" rx="3"/>' % (fmt(sx), fmt(sy), fmt(sw_), fmt(sh)))
    svg.open(clip=clip)
    svg.path("M%s,%s Q%s,%s %s,%s T%s,%s L%s,%s L%s,%s Z" % (
        fmt(sx), fmt(sy + sh * 0.7), fmt(sx + sw_ * 0.25), fmt(sy + sh * 0.45), fmt(sx + sw_ * 0.5),
        fmt(sy + sh * 0.65), fmt(sx + sw_), fmt(sy + sh * 0.55), fmt(sx + sw_), fmt(sy + sh), fmt(sx),
        fmt(sy + sh)), fill="#5cae34")
    # a tiny rider on the screen
    bx, by = sx + sw_ * 0.48, sy + sh * 0.5
    svg.circle(bx - 6, by + 4, 3.2, fill=None, stroke="#222222", sw=1.4)
    svg.circle(bx + 6, by + 3, 3.2, fill=None, stroke="#222222", sw=1.4)
    svg.path("M%s,%s l5,-4 l6,0 l1,3 z" % (fmt(bx - 6), fmt(by + 3)), fill="#e2382b", stroke="#222222", sw=0.8)
    svg.circle(bx + 1, by - 6, 2, fill="#ffffff", stroke="#222222", sw=0.8)
    svg.close()
    svg.circle(cx + w / 2.0 - 4.5, cy, 1.6, fill="#555a63")


# ---------------------------------------------------------------- garage cards and offers


def vipcard(svg, p, ctx):
    w, h = svg.w, svg.h
    tone = p.get("tone")
    svg.rect(3, 5, w - 6, h - 8, rx=10, fill="#1e0f05", extra='opacity="0.35"')
    svg.rect(2, 2, w - 6, h - 8, rx=10, fill=svg.lin([(0, shade(tone, 0.45)), (0.5, tone), (1, shade(tone, -0.25))],
                                                     x2=1, y2=1), stroke=INK, sw=2)
    svg.rect(7, 7, w - 16, h - 18, rx=7, fill=None, stroke="#ffffff", sw=1.2, extra='opacity="0.6"')
    # a stopwatch on the left and the extra time
    cx, cy = 34, h / 2.0 - 2
    svg.rect(cx - 4, cy - 24, 8, 6, rx=1.5, fill="#8d949b", stroke=INK, sw=1.2)
    svg.circle(cx, cy, 18, fill="#f4f6f8", stroke=INK, sw=2)
    svg.circle(cx, cy, 14, fill="#ffffff", stroke="#b9c0c7", sw=1)
    svg.path("M%s,%s L%s,%s A14,14 0 0 1 %s,%s Z" % (fmt(cx), fmt(cy), fmt(cx), fmt(cy - 14), fmt(cx + 14),
                                                     fmt(cy)), fill="#4cae34", extra='opacity="0.85"')
    svg.line(cx, cy, cx + 8, cy - 8, stroke=INK, sw=2)
    svg.circle(cx, cy, 2, fill=INK)
    svg.caption(w * 0.64, h / 2.0 - 2, ctx.caption(p["caption"]), w * 0.5, h * 0.34, ctx.lang)
    for sx, sy in ((w - 16, 12), (w - 24, h - 20)):
        svg.poly(star_points(sx, sy, 4.5, 1.8), fill="#ffffff", extra='opacity="0.9"')


def morecoins(svg, p, ctx):
    w, h = svg.w, svg.h
    lang = ctx.lang
    wood_panel(svg, 1, 1, w - 2, h - 3, r=10, paint=PAINTS["purple"], seed=71, planks=1, nails=False)
    # a sack of coins
    cx, cy = 17, h * 0.44
    svg.path("M%s,%s q-11,2 -11,14 q0,8 11,8 q11,0 11,-8 q0,-12 -11,-14 z" % (fmt(cx), fmt(cy - 6)),
             fill="#d9b27a", stroke=INK, sw=1.3)
    svg.path("M%s,%s l-4,-5 l8,0 z" % (fmt(cx), fmt(cy - 6)), fill="#d9b27a", stroke=INK, sw=1.1)
    coin_disc(svg, cx, cy + 6, 5.5)
    svg.caption(w * 0.62, h * 0.36, ctx.caption(p["sub"]), w * 0.56, h * 0.3, "en")
    svg.caption(w / 2.0, h * 0.76, ctx.caption(p["caption"]), w * 0.86, h * (0.2 if lang == "en" else 0.24), lang,
                fill="#ffffff", stroke=INK, shadow=False)


def headline_and_line(svg, p, ctx, head, line):
    """A board's yellow headline and the white line under it, centred; head and line are (height share,
    width share, size share in English, size share in Chinese) of the picture."""
    w, h = svg.w, svg.h
    en = ctx.lang == "en"
    svg.caption(w / 2.0, h * head[0], ctx.caption(p["caption"]), w * head[1], h * (head[2] if en else head[3]),
                ctx.lang)
    svg.caption(w / 2.0, h * line[0], ctx.caption(p["sub"]), w * line[1], h * (line[2] if en else line[3]),
                ctx.lang, fill="#ffffff", stroke=INK, shadow=False)


def exitnotice(svg, p, ctx):
    w, h = svg.w, svg.h
    wood_panel(svg, 2, 2, w - 4, h - 5, r=14, tone="#c98a48", seed=81, planks=3, nails=True, sw=2.2)
    headline_and_line(svg, p, ctx, (0.38, 0.84, 0.3, 0.32), (0.72, 0.7, 0.15, 0.17))


def adtime(svg, p, ctx):
    w, h = svg.w, svg.h
    lang = ctx.lang
    wood_panel(svg, 2, 2, w - 4, h - 5, r=14, tone="#c98a48", seed=91, planks=2, nails=True, sw=2.2)
    icon(svg, "video", 36, h * 0.42, 30)
    svg.caption(w * 0.57, h * 0.38, ctx.caption(p["caption"]), w * 0.62, h * (0.3 if lang == "en" else 0.32), lang)
    svg.caption(w / 2.0, h * 0.74, ctx.caption(p["sub"]), w * 0.8, h * (0.14 if lang == "en" else 0.16), lang,
                fill="#ffffff", stroke=INK, shadow=False)


def productinfo(svg, p, ctx):
    """A garage product's name and what it does, on a dark sign."""
    w, h = svg.w, svg.h
    wood_panel(svg, 1, 1, w - 2, h - 3, r=10, tone="#7a4a24", seed=71, planks=2, nails=False, sw=1.8)
    headline_and_line(svg, p, ctx, (0.33, 0.8, 0.34, 0.36), (0.72, 0.9, 0.22, 0.25))


def toast(svg, p, ctx):
    """A short notice the game flashes (a refused purchase, a spent offer)."""
    w, h = svg.w, svg.h
    lang = ctx.lang
    wood_panel(svg, 1, 1, w - 2, h - 3, r=h * 0.4, paint=paint_of(p), seed=73, planks=1, nails=False, sw=1.8)
    svg.caption(w / 2.0, h / 2.0 - 1, ctx.caption(p["caption"]), w * 0.84, h * (0.46 if lang == "en" else 0.5),
                lang, fill="#ffffff", stroke=INK)


def howto(svg, p, ctx):
    """The About screen's board of the desktop controls."""
    w, h = svg.w, svg.h
    lang = ctx.lang
    wood_panel(svg, 2, 2, w - 4, h - 5, r=14, tone="#c98a48", seed=75, planks=3, nails=True, sw=2.2)
    svg.caption(w / 2.0, h * 0.27, ctx.caption(p["caption"]), w * 0.6, h * (0.24 if lang == "en" else 0.26), lang)
    for key, y in (("line1", 0.55), ("line2", 0.78)):
        svg.caption(w / 2.0, h * y, ctx.caption(p[key]), w * 0.84, h * (0.16 if lang == "en" else 0.18), lang,
                    fill="#ffffff", stroke=INK, shadow=False)


def logo(svg, p, ctx):
    """The studio's mark: a rising ridge in a round badge with the studio name under it."""
    w, h = svg.w, svg.h
    cx, cy, r = w / 2.0, 30, 27
    svg.circle(cx, cy + 1.5, r, fill="#1e0f05", extra='opacity="0.3"')
    svg.circle(cx, cy, r, fill=svg.lin([(0, "#8fd4ff"), (1, "#e8f7ff")]), stroke=INK, sw=2.2)
    clip = svg.clip('<circle cx="%s" cy="%s" r="%s"/>' % (fmt(cx), fmt(cy), fmt(r - 1)))
    svg.open(clip=clip)
    svg.circle(cx + 10, cy - 10, 7, fill="#ffd21f")
    svg.path("M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (
        fmt(cx - r), fmt(cy + 10), fmt(cx - 12), fmt(cy - 8), fmt(cx - 2), fmt(cy + 2), fmt(cx + 12), fmt(cy - 14),
        fmt(cx + r), fmt(cy + 12), fmt(cx + r), fmt(cy + r)) + " L%s,%s Z" % (fmt(cx - r), fmt(cy + r)),
        fill="#4cae34", stroke=INK, sw=1.4)
    svg.path("M%s,%s Q%s,%s %s,%s" % (fmt(cx - r), fmt(cy + 20), fmt(cx), fmt(cy + 8), fmt(cx + r), fmt(cy + 22)),
             fill=None, stroke="#c98a48", sw=3)
    svg.close()
    svg.caption(cx, 68, ctx.caption(p["title"]), w * 0.95, 13, "en")
    svg.caption(cx, 83, ctx.caption(p["sub"]), w * 0.4, 7, "en", fill="#ffffff", stroke=INK, shadow=False)


RECIPES = {
    "button": button,
    "plainboard": plainboard,
    "banner": banner,
    "notice": notice,
    "title": title,
    "chapterboard": chapterboard,
    "levelbutton": levelbutton,
    "lock": lock,
    "dot": dot,
    "star": star,
    "icon": hud_icon,
    "progressboard": progressboard,
    "control": control,
    "roundbutton": roundbutton,
    "steertitle": steertitle,
    "steercard": steercard,
    "vipcard": vipcard,
    "morecoins": morecoins,
    "exitnotice": exitnotice,
    "adtime": adtime,
    "logo": logo,
    "productinfo": productinfo,
    "toast": toast,
    "howto": howto,
}
