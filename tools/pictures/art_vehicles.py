"""Bikes, quads, wheels and the rider.

Sections: chassis geometry shared with the physics, wheels, the four bike kinds (dirt bike, quad, sport
bike, monster quad), rider parts and gear levels, composites (garage pictures, the rider on the bike for
the app icon and the splash, the progress marker).

Bike pictures are centred on the chassis body; the drawing uses chassis coordinates in points (x
forward, y up) so that the wheel hubs, the handlebar grip and the foot peg the rider's joints hold on to
fall where the physics puts them.
"""

import math

from svgkit import Rand, fmt, mix, rounded_poly_path, shade, smooth_path

INK = "#1f1a17"  # outline of metal and plastic
STEEL = "#c9ced6"
DARK = "#3b3f46"

# ---------------------------------------------------------------- geometry

KINDS = {
    # hub height, foot peg (fractions of the picture size), tail light (points from the bottom left)
    "dirt": dict(hub_y=-11.0, peg=(-0.1, -0.2), tail=(15, 37)),
    "quad": dict(hub_y=-11.0, peg=(-0.1, -0.2), tail=(2, 30)),
    "sport": dict(hub_y=-14.0, peg=(-0.05, -0.25), tail=(10, 36)),
    "monster": dict(hub_y=-11.0, peg=(-0.1, -0.2), tail=(2, 38)),
}
HUB_X = 30.0
GRIP = (0.15, 0.45)

# Rider part sprites relative to the chassis once the rag-doll has settled on a standing bike (points, y
# up, angle in degrees counter-clockwise): head, body, upper arm, forearm, thigh, shin. "low" is the build
# of bikes 0-4, "high" of bikes 5, 6, 10, 11 and "type3" of bikes 7-9.
POSES = {
    "low": [(0.7, 31.3, -16.8), (-15.1, 19.5, -41.6), (-5.1, 20.6, 55.0), (5.0, 18.0, 89.9), (-14.7, 9.2, 65.7),
            (-7.7, -1.0, -2.1)],
    "high": [(-3.7, 32.4, 11.5), (-13.0, 15.3, -18.6), (-5.0, 17.8, 58.6), (5.2, 16.3, 104.4), (-8.5, 4.9, 81.1),
             (-4.2, -2.3, -30.2)],
    "type3": [(-8.8, 30.8, 33.2), (-13.8, 12.6, -8.9), (-5.9, 17.4, 76.3), (5.1, 16.9, 98.9), (-7.6, 3.1, 90.5),
              (-1.6, -3.5, -16.4)],
}
PART_SIZES = {"head": (20, 24), "body": (14, 26), "armup": (6, 14), "armdown": (6, 14), "legup": (8, 16),
              "legdown": (7, 14)}
PART_ORDER = ["head", "body", "armup", "armdown", "legup", "legdown"]


class Frame:
    """Maps chassis points (x forward, y up) to picture coordinates."""

    def __init__(self, w, h):
        self.cx, self.cy = w / 2.0, h / 2.0

    def __call__(self, x, y):
        return (self.cx + x, self.cy - y)

    def pts(self, points):
        return [self(x, y) for x, y in points]


def thick(svg, a, b, width, fill, ink=INK, sw=1.0):
    """A tube from a to b with an outline."""
    svg.line(a[0], a[1], b[0], b[1], stroke=ink, sw=width + 2 * sw)
    svg.line(a[0], a[1], b[0], b[1], stroke=fill, sw=width)


def shape(svg, f, points, fill, radius=1.5, ink=INK, sw=1.0, extra=""):
    svg.path(rounded_poly_path(f.pts(points), radius), fill=fill, stroke=ink, sw=sw, extra=extra)


def shine(svg, f, a, b, sw=1.0, opacity=0.6):
    pa, pb = f(*a), f(*b)
    svg.line(pa[0], pa[1], pb[0], pb[1], stroke="#ffffff", sw=sw, extra='opacity="%s"' % fmt(opacity))


# ---------------------------------------------------------------- wheels


def wheel(svg, p, ctx):
    draw_wheel(svg, svg.w / 2.0, svg.h / 2.0, svg.w / 2.0, p)


def draw_wheel(svg, cx, cy, R, p, dim=False):
    style = p.get("style", "spoke")
    rim = p.get("rim", STEEL)
    hub = p.get("hub", "#8a9099")
    tyre = "#2b2b30" if not dim else "#1b1b1f"
    tread = "#45454c" if not dim else "#2b2b30"
    if dim:
        rim = shade(rim, -0.45)
        hub = shade(hub, -0.45)
    depth = {"spoke": 3.6, "quad": 5.6, "cast": 3.2, "monster": 6.8}.get(style, 3.6)
    knob = {"spoke": 1.2, "quad": 1.5, "cast": 0.0, "monster": 2.2}.get(style, 1.2)
    r_out = R - 0.5
    r_body = r_out - knob
    # tread lugs stick out to the picture's edge (the physics circle)
    if knob:
        n = int(2 * math.pi * r_out / (3.2 if style != "monster" else 4.4))
        for i in range(n):
            a = 2 * math.pi * i / n
            wa = math.radians(360.0 / n * 0.28)
            q = [(cx + r_body * 0.98 * math.cos(a - wa), cy + r_body * 0.98 * math.sin(a - wa)),
                 (cx + r_out * math.cos(a - wa * 0.8), cy + r_out * math.sin(a - wa * 0.8)),
                 (cx + r_out * math.cos(a + wa * 0.8), cy + r_out * math.sin(a + wa * 0.8)),
                 (cx + r_body * 0.98 * math.cos(a + wa), cy + r_body * 0.98 * math.sin(a + wa))]
            svg.poly(q, fill=tyre, stroke="#111114", sw=0.5)
    svg.circle(cx, cy, r_body, fill=tyre, stroke="#111114", sw=0.9)
    if style == "monster" or style == "quad":
        for i in range(10 if style == "quad" else 12):
            a = 2 * math.pi * i / (10 if style == "quad" else 12)
            rm = r_body - depth * 0.5
            svg.path("M%s,%s L%s,%s L%s,%s" % (
                fmt(cx + (rm - 1.4) * math.cos(a - 0.12)), fmt(cy + (rm - 1.4) * math.sin(a - 0.12)),
                fmt(cx + (rm + 1.4) * math.cos(a)), fmt(cy + (rm + 1.4) * math.sin(a)),
                fmt(cx + (rm - 1.4) * math.cos(a + 0.12)), fmt(cy + (rm - 1.4) * math.sin(a + 0.12))),
                fill=None, stroke=tread, sw=1.0)
    r_rim = r_body - depth
    svg.path("M%s,%s A%s,%s 0 0 1 %s,%s" % (fmt(cx - r_body * 0.7), fmt(cy - r_body * 0.45), fmt(r_body * 0.85),
                                            fmt(r_body * 0.85), fmt(cx + r_body * 0.1), fmt(cy - r_body * 0.85)),
             fill=None, stroke="#6a6a74", sw=0.9, extra='opacity="0.8"')
    if style == "spoke":
        svg.circle(cx, cy, r_rim, fill="#1f1f24", stroke=rim, sw=1.6)
        n = 16
        for i in range(n):
            a = 2 * math.pi * i / n
            b = a + (0.5 if i % 2 else -0.5)
            svg.line(cx + 2.2 * math.cos(b), cy + 2.2 * math.sin(b), cx + (r_rim - 0.6) * math.cos(a),
                     cy + (r_rim - 0.6) * math.sin(a), stroke="#b8bec6" if not dim else "#5a5e66", sw=0.45)
    elif style == "cast":
        svg.circle(cx, cy, r_rim, fill="#1f1f24", stroke=rim, sw=1.8)
        for i in range(5):
            a = 2 * math.pi * i / 5 - math.pi / 2
            q = [(cx + 2.5 * math.cos(a - 0.5), cy + 2.5 * math.sin(a - 0.5)),
                 (cx + (r_rim - 0.8) * math.cos(a - 0.14), cy + (r_rim - 0.8) * math.sin(a - 0.14)),
                 (cx + (r_rim - 0.8) * math.cos(a + 0.14), cy + (r_rim - 0.8) * math.sin(a + 0.14)),
                 (cx + 2.5 * math.cos(a + 0.5), cy + 2.5 * math.sin(a + 0.5))]
            svg.poly(q, fill=rim, stroke="#111114", sw=0.5)
    else:
        svg.circle(cx, cy, r_rim, fill=svg.rad([(0, shade(rim, 0.3)), (1, shade(rim, -0.2))]), stroke="#111114",
                   sw=0.9)
        svg.circle(cx, cy, r_rim * 0.62, fill=None, stroke=shade(rim, -0.35), sw=0.8)
        for i in range(5):
            a = 2 * math.pi * i / 5
            svg.circle(cx + r_rim * 0.42 * math.cos(a), cy + r_rim * 0.42 * math.sin(a), 0.9, fill="#4a4f55")
    # sprocket on the rear wheel, brake disc on the front one
    if p.get("side") == "rear" and style in ("spoke", "cast"):
        n = 14
        rs = min(5.6, r_rim * 0.62)
        teeth = []
        for i in range(2 * n):
            a = math.pi * i / n
            rr = rs if i % 2 == 0 else rs - 1.0
            teeth.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        svg.poly(teeth, fill="#e0a81c" if not dim else "#6a5210", stroke="#111114", sw=0.4)
    elif style in ("spoke", "cast"):
        rs = min(5.4, r_rim * 0.6)
        svg.circle(cx, cy, rs, fill="#b8bec6" if not dim else "#5a5e66", stroke="#111114", sw=0.5)
        for i in range(6):
            a = 2 * math.pi * i / 6
            svg.circle(cx + rs * 0.65 * math.cos(a), cy + rs * 0.65 * math.sin(a), 0.55, fill="#4a4f55")
    svg.circle(cx, cy, 2.3 if R < 17 else 3.0, fill=hub, stroke="#111114", sw=0.6)
    svg.circle(cx - 0.6, cy - 0.6, 0.7, fill="#ffffff", extra='opacity="0.7"')


def wheelshadow(svg, p, ctx):
    """The far-side wheels of the quads, seen past the near ones: darker and plainer."""
    draw_wheel(svg, svg.w / 2.0, svg.h / 2.0, svg.w / 2.0, {"style": "quad", "rim": "#9aa0a8", "hub": "#6a707a"},
               dim=True)


# ---------------------------------------------------------------- bikes


def bike(svg, p, ctx):
    draw_bike(svg, svg.w, svg.h, p)


def draw_bike(svg, w, h, p):
    kind = p.get("kind", "dirt")
    f = Frame(w, h)
    k = KINDS[kind]
    g = (GRIP[0] * w, GRIP[1] * h)
    peg = (k["peg"][0] * w, k["peg"][1] * h)
    tail = (k["tail"][0] - w / 2.0, k["tail"][1] - h / 2.0)
    hub_y = k["hub_y"]
    body = p.get("body")
    accent = p.get("accent")
    frame_col = p.get("frame")
    seat = p.get("seat")
    rear, front = (-HUB_X, hub_y), (HUB_X, hub_y)
    light_body = shade(body, 0.3)
    dark_body = shade(body, -0.35)
    grad = svg.lin([(0, light_body), (0.6, body), (1, dark_body)])
    if kind == "dirt":
        draw_dirt(svg, f, p, g, peg, tail, rear, front, body, accent, frame_col, seat, grad, dark_body)
    elif kind == "sport":
        draw_sport(svg, f, p, g, peg, tail, rear, front, body, accent, frame_col, seat, grad, dark_body)
    else:
        draw_quad(svg, f, p, g, peg, tail, rear, front, body, accent, frame_col, seat, grad, dark_body,
                  monster=kind == "monster")


def handlebar(svg, f, g, clamp, ink=INK):
    """Risers from the fork clamp up to the bar, the bar and the grip the rider's hand holds."""
    thick(svg, f(*clamp), f(g[0] + 0.5, g[1] + 0.8), 1.6, "#8a9099", ink, 0.7)
    a, b = f(g[0] - 3.5, g[1] + 1.6), f(g[0] + 2.5, g[1] + 0.4)
    thick(svg, a, b, 1.6, "#b8bec6", ink, 0.7)
    ga, gb = f(g[0] - 3.5, g[1] + 1.6), f(g[0] - 0.5, g[1] + 1.0)
    svg.line(ga[0], ga[1], gb[0], gb[1], stroke="#1a1a1e", sw=2.4)
    lv = f(g[0] + 2.0, g[1] + 0.4)
    svg.line(lv[0], lv[1], lv[0] - 3.0, lv[1] + 0.8, stroke="#2b2b30", sw=0.8)


def footpeg(svg, f, peg):
    shape(svg, f, [(peg[0] - 3.5, peg[1] + 0.9), (peg[0] + 2.5, peg[1] + 0.9), (peg[0] + 2.5, peg[1] - 0.9),
                   (peg[0] - 3.5, peg[1] - 0.9)], "#6a707a", radius=0.6, sw=0.7)


def tail_lens(svg, f, tail):
    x, y = f(*tail)
    svg.rect(x - 2.6, y - 1.4, 5.2, 2.8, rx=1.2, fill="#8a1a12", stroke=INK, sw=0.6)


def number_plate(svg, f, cx, cy, rw, rh, num, rotate=0):
    x, y = f(cx, cy)
    svg.open(transform="rotate(%s %s %s)" % (fmt(rotate), fmt(x), fmt(y)))
    svg.ellipse(x, y, rw, rh, fill="#f8f8f4", stroke=INK, sw=0.7)
    if num:
        svg.text(x, y + rh * 0.62, num, rh * 1.7, "en", fill="#1a1a1e", stroke=None)
    svg.close()


def engine(svg, f, cx, cy, frame_col):
    shape(svg, f, [(cx - 9, cy + 5), (cx + 7, cy + 6), (cx + 9, cy - 2), (cx + 5, cy - 8), (cx - 7, cy - 8),
                   (cx - 10, cy - 2)], "#4a4f57", radius=2.0)
    for i in range(4):
        a, b = f(cx + 1 + i * 1.8, cy + 5.5), f(cx + 2.6 + i * 1.8, cy + 0.5)
        svg.line(a[0], a[1], b[0], b[1], stroke="#8a9099", sw=0.7)
    x, y = f(cx - 3, cy - 2.5)
    svg.circle(x, y, 3.6, fill=STEEL, stroke=INK, sw=0.7)
    svg.circle(x - 0.8, y - 0.8, 1.0, fill="#ffffff", extra='opacity="0.7"')


def draw_dirt(svg, f, p, g, peg, tail, rear, front, body, accent, frame_col, seat, grad, dark_body):
    pro = p.get("pro") == "1"
    # swingarm and shock
    shape(svg, f, [(-3, -4), (-1, -8), (rear[0], rear[1] - 1.6), (rear[0] - 0.5, rear[1] + 1.8)], STEEL, radius=1.2)
    spring_a, spring_b = f(-12, 10), f(-9, -4)
    thick(svg, spring_a, spring_b, 2.2, "#ffd21f" if not pro else "#e2382b", INK, 0.7)
    for i in range(5):
        t = (i + 0.5) / 5.0
        x, y = spring_a[0] + (spring_b[0] - spring_a[0]) * t, spring_a[1] + (spring_b[1] - spring_a[1]) * t
        svg.line(x - 1.8, y - 0.3, x + 1.8, y + 0.3, stroke=INK, sw=0.6)
    # frame
    thick(svg, f(14, 15), f(2, -7), 2.2, frame_col, INK, 0.8)
    thick(svg, f(14, 15), f(-6, 9), 2.2, frame_col, INK, 0.8)
    thick(svg, f(-6, 9), f(-3, -6), 2.0, frame_col, INK, 0.8)
    engine(svg, f, -1, -3, frame_col)
    # exhaust: a pipe from the cylinder round to the silencer high on the right
    svg.path(smooth_path(f.pts([(7, 2), (9, -5), (2, -10), (-8, -7), (-14, 3)])), fill=None, stroke=INK, sw=3.6)
    svg.path(smooth_path(f.pts([(7, 2), (9, -5), (2, -10), (-8, -7), (-14, 3)])), fill=None, stroke="#8a9099",
             sw=2.0)
    shape(svg, f, [(-9, 7.5), (-29, 13.5), (-30, 9.5), (-11, 3.5)], "#d8dce2", radius=2.0)
    shine(svg, f, (-12, 6.5), (-27, 11.5), 0.8)
    svg.circle(*f(-29.6, 11.5), r=1.5, fill="#2b2b30")
    # rear fender and side panel
    shape(svg, f, [(tail[0] - 2.5, tail[1] + 0.5), (-14, 14.5), (-3, 12), (-5, 6.5), (-18, 6.5),
                   (tail[0] + 1, tail[1] - 3.5)],
          grad, radius=2.0)
    number_plate(svg, f, -13.5, 8.5, 5.2, 3.1, p.get("number"), rotate=-8)
    tail_lens(svg, f, tail)
    # seat
    svg.path(smooth_path(f.pts([(-23, 15.8), (-10, 14.6), (4, 12.2)])), fill=None, stroke=INK, sw=4.6)
    svg.path(smooth_path(f.pts([(-23, 15.8), (-10, 14.6), (4, 12.2)])), fill=None, stroke=seat, sw=3.0)
    shine(svg, f, (-20, 16.2), (-8, 15.2), 0.6, 0.35)
    # tank and radiator shroud
    shape(svg, f, [(2, 12.5), (13, 14.5), (16, 10), (12, 1.5), (4, -1.5), (-1, 5), (0, 10.5)], grad, radius=2.2)
    graphic = p.get("graphic", "patch")
    if graphic == "patch":
        svg.path(rounded_poly_path(f.pts([(5, 10), (12, 11.5), (13.5, 8.5), (10.5, 3.5), (6, 4.5)]), 1.2),
                 fill=accent, extra='opacity="0.9"')
    elif graphic == "bolt":
        svg.poly(f.pts([(3, 9), (9, 11), (8, 7.5), (14, 9), (7, 3), (8, 6.5)]), fill=accent, stroke=INK, sw=0.5)
    elif graphic == "stripes":
        for dx in (0, 3.2):
            svg.poly(f.pts([(3 + dx, 11.5), (5 + dx, 12), (9 + dx, 2), (7 + dx, 1.5)]), fill=accent)
    elif graphic == "star":
        from svgkit import star_points
        x, y = f(8.5, 7.5)
        svg.poly(star_points(x, y, 3.8, 1.6), fill=accent, stroke=INK, sw=0.5)
    shine(svg, f, (3, 11.6), (12, 13.2), 0.9)
    # fork, front fender, number plate, handlebar
    clamp = (14.5, 16.5)
    thick(svg, f(*clamp), f(21.5, 4), 3.0, "#e0a81c" if pro else "#2b2b30", INK, 0.8)
    thick(svg, f(21.5, 4), f(*front), 2.4, STEEL, INK, 0.8)
    shape(svg, f, [(15.5, 6.5), (26, 7.5), (40, 4.5), (39, 2.2), (27, 3.5), (17, 3)], grad, radius=1.6)
    shine(svg, f, (19, 6), (34, 5.4), 0.7)
    if p.get("lamp") == "1":
        shape(svg, f, [(17, 15), (22, 14), (24, 8), (19, 7)], "#2b2b30", radius=1.5, sw=0.8)
        x, y = f(21, 11)
        svg.ellipse(x, y, 2.0, 2.8, fill="#fff6c8", stroke=INK, sw=0.6)
    else:
        number_plate(svg, f, 19.5, 11.5, 3.0, 4.6, None, rotate=30)
    handlebar(svg, f, g, (13.5, 17.5))
    footpeg(svg, f, peg)


def draw_sport(svg, f, p, g, peg, tail, rear, front, body, accent, frame_col, seat, grad, dark_body):
    pro = p.get("pro") == "1"
    shape(svg, f, [(-3, -6), (-1, -10), (rear[0], rear[1] - 1.8), (rear[0] - 0.5, rear[1] + 2)], "#2b2b30", radius=1.2)
    thick(svg, f(-10, 6), f(-8, -7), 2.2, "#ffd21f", INK, 0.7)
    thick(svg, f(15, 15), f(-6, 4), 2.6, frame_col, INK, 0.8)
    engine(svg, f, 1, -5, frame_col)
    # under-tail exhaust pipe
    svg.path(smooth_path(f.pts([(8, -4), (4, -12), (-8, -12), (-18, -6)])), fill=None, stroke=INK, sw=3.4)
    svg.path(smooth_path(f.pts([(8, -4), (4, -12), (-8, -12), (-18, -6)])), fill=None, stroke="#8a9099", sw=1.9)
    shape(svg, f, [(-14, -3.5), (-27, 0.5), (-28, -3.5), (-16, -8)], "#d8dce2" if not pro else "#3a3a40", radius=2.0)
    # tail unit
    shape(svg, f, [(tail[0] - 3, tail[1] + 1.5), (-10, 12), (-2, 9), (-6, 4), (-20, 5), (tail[0] + 1, tail[1] - 3)],
          grad,
          radius=2.0)
    svg.path(rounded_poly_path(f.pts([(-26, 12.5), (-12, 10), (-13, 8), (-24, 9.5)]), 1.0), fill=accent,
             extra='opacity="0.9"')
    tail_lens(svg, f, tail)
    svg.path(smooth_path(f.pts([(-22, 13.5), (-10, 12.2), (0, 11)])), fill=None, stroke=INK, sw=4.4)
    svg.path(smooth_path(f.pts([(-22, 13.5), (-10, 12.2), (0, 11)])), fill=None, stroke=seat, sw=2.8)
    # fork
    clamp = (15.5, 15)
    thick(svg, f(*clamp), f(22, 0), 3.0, "#e0a81c" if pro else "#2b2b30", INK, 0.8)
    thick(svg, f(22, 0), f(*front), 2.4, STEEL, INK, 0.8)
    shape(svg, f, [(18, 1.5), (30, 2.5), (40, 0), (39, -2.2), (29, -1), (19, -1.5)], grad, radius=1.5)
    # tank and fairing with its windscreen
    shape(svg, f, [(-2, 12), (10, 14), (14, 8), (8, 2), (-2, 4)], grad, radius=2.2)
    shape(svg, f, [(8, 13), (17, 19.8), (21, 16), (25, 4), (19, -6), (8, -4), (11, 5)], grad, radius=2.4)
    svg.path(rounded_poly_path(f.pts([(16, 19), (19.5, 19.8), (22, 15.5), (18.5, 14.5)]), 1.0),
             fill="#bfe6ff", stroke=INK, sw=0.7, extra='opacity="0.9"')
    svg.path(rounded_poly_path(f.pts([(12, 4), (22, 8), (23, 3), (17, -2)]), 1.2), fill=accent, extra='opacity="0.9"')
    x, y = f(22.5, 10)
    svg.ellipse(x, y, 1.6, 2.4, fill="#fff6c8", stroke=INK, sw=0.6)
    shine(svg, f, (0, 12.8), (9, 14.2), 0.9)
    shine(svg, f, (12, 11), (19, 17), 0.8, 0.5)
    handlebar(svg, f, g, (14, 16.5))
    footpeg(svg, f, peg)


def draw_quad(svg, f, p, g, peg, tail, rear, front, body, accent, frame_col, seat, grad, dark_body, monster=False):
    big = 1.25 if monster else 1.0
    # chassis tubes and engine under the body
    thick(svg, f(-26, -2), f(26, -2), 2.2, frame_col, INK, 0.8)
    thick(svg, f(-22, 3), f(rear[0], rear[1]), 2.0, frame_col, INK, 0.7)
    thick(svg, f(20, 3), f(front[0], front[1]), 2.0, frame_col, INK, 0.7)
    engine(svg, f, -2, -5, frame_col)
    # rear rack with the tail light at its end
    rack_y = tail[1] - 1
    thick(svg, f(tail[0] + 0.5, rack_y), f(-20, rack_y + 1), 1.4, "#8a9099", INK, 0.6)
    for x in (-36, -31, -26):
        thick(svg, f(x, rack_y), f(x + 2, rack_y - 5), 1.0, "#8a9099", INK, 0.5)
    tail_lens(svg, f, tail)
    # fenders arching over both wheels (the wheels are drawn in front of them)
    top = 9.5 * big if not monster else 13.0
    for cx in (rear[0], front[0]):
        sgn = 1 if cx > 0 else -1
        pts_ = [(cx - 15 * big, top - 7), (cx - 11 * big, top), (cx + 11 * big, top), (cx + 15 * big, top - 7),
                (cx + 13 * big, top - 8.5), (cx + 9 * big, top - 3), (cx - 9 * big, top - 3),
                (cx - 13 * big, top - 8.5)]
        pts_ = [(max(-p_limit(f), min(p_limit(f), x)), y) for x, y in pts_]
        shape(svg, f, pts_, grad, radius=2.5)
        shine(svg, f, (cx - 9 * big, top - 0.8), (cx + 6 * big, top - 0.8), 0.9)
        _ = sgn
    # body: seat, tank, front cowl with lights
    shape(svg, f, [(-19, top - 1), (-10, top + 2.5), (2, top + 2.5), (6, top - 2), (4, -4), (-16, -4)], grad,
          radius=2.5)
    svg.path(smooth_path(f.pts([(-18, top + 1.8), (-8, top + 3.6), (2, top + 3.4)])), fill=None, stroke=INK, sw=4.8)
    svg.path(smooth_path(f.pts([(-18, top + 1.8), (-8, top + 3.6), (2, top + 3.4)])), fill=None, stroke=seat, sw=3.2)
    shape(svg, f, [(4, top + 1.5), (14, top + 2.5), (22, top - 1), (24, 2), (8, -2)], grad, radius=2.5)
    for i in range(2 if not monster else 4):
        x, y = f(21.5 - (i % 2) * 3.2, top - 2.5 - (i // 2) * 3.2)
        svg.circle(x, y, 1.5, fill="#fff6c8", stroke=INK, sw=0.6)
    if p.get("camo") == "1":
        rnd = Rand(9)
        for i in range(9):
            x, y = f(rnd.uniform(-18, 22), rnd.uniform(0, top))
            svg.ellipse(x, y, rnd.uniform(1.5, 3.2), rnd.uniform(1.0, 2.0), fill=accent, extra='opacity="0.75"')
    else:
        svg.path(rounded_poly_path(f.pts([(-12, top - 1), (4, top), (5, top - 3), (-12, top - 3.5)]), 1.0), fill=accent,
                 extra='opacity="0.9"')
    if p.get("flames") == "1":
        for i, (x0, y0) in enumerate(((6, 2), (10, 3), (14, 4))):
            svg.path(smooth_path(f.pts([(x0, y0), (x0 + 4, y0 + 3), (x0 + 2, y0 + 1), (x0 + 7, y0 + 5)])), fill=None,
                     stroke=accent, sw=1.6)
    if monster:
        # a roll bar behind the seat
        thick(svg, f(-22, top + 0.5), f(-24, top + 11), 1.6, "#8a9099", INK, 0.6)
        thick(svg, f(-24, top + 11), f(-16, top + 12), 1.6, "#8a9099", INK, 0.6)
        thick(svg, f(-16, top + 12), f(-14, top + 2), 1.6, "#8a9099", INK, 0.6)
    handlebar(svg, f, g, (12, top + 1.5))
    footpeg(svg, f, peg)
    # footrest board
    shape(svg, f, [(peg[0] - 8, peg[1] + 1), (peg[0] + 6, peg[1] + 1), (peg[0] + 6, peg[1] - 1.2),
                   (peg[0] - 8, peg[1] - 1.2)], "#45454c", radius=0.6, sw=0.7)


def p_limit(f):
    return f.cx - 0.6


# ---------------------------------------------------------------- rider

GEAR = {
    0: dict(helmet="#f4f4f0", helmet2="#e2382b", jersey="#e2382b", jersey2="#ffffff", pants="#3a5fa8",
            pants2="#2c4a86", glove="#3d3d44", boot="#f0f0ea", boot2="#8a8f96", armour=None, skin="#ffd2a8"),
    1: dict(helmet="#4caf3c", helmet2="#ffffff", jersey="#4caf3c", jersey2="#ffffff", pants="#2f3a30",
            pants2="#4caf3c", glove="#2b2b30", boot="#f0f0ea", boot2="#4caf3c", armour="#d8dce2", skin="#ffd2a8"),
    2: dict(helmet="#f28a1a", helmet2="#2b2b30", jersey="#f28a1a", jersey2="#2b2b30", pants="#2b2b30",
            pants2="#f28a1a", glove="#2b2b30", boot="#2b2b30", boot2="#f28a1a", armour="#b8bec6", skin="#ffd2a8"),
    3: dict(helmet="#2a2a36", helmet2="#f3c22b", jersey="#2a2a36", jersey2="#f3c22b", pants="#2a2a36",
            pants2="#f3c22b", glove="#f3c22b", boot="#2a2a36", boot2="#f3c22b", armour="#f3c22b", skin="#ffd2a8"),
}
RINK = "#2a1c14"  # the rider's outline


def rider_part(svg, p, ctx):
    draw_part(svg, p.get("part"), p.int("level"))


def draw_part(svg, part, level):
    g = GEAR.get(level, GEAR[0])
    w, h = PART_SIZES[part]
    sw = 0.8
    arm = g["armour"]
    if part == "head":
        # the neck joint sits low and left of centre (8, 18); the rider faces +x
        svg.rect(6.2, 15.5, 5.2, 7.8, rx=2.2, fill=g["skin"] if level == 0 else g["jersey"], stroke=RINK, sw=sw)
        if level == 0:
            svg.path("M12,8.5 L18.2,9 Q19.6,13 18.4,16.6 L13,18.6 Z", fill=g["skin"], stroke=RINK, sw=sw)
            svg.circle(10.4, 9.4, 8.4, fill=g["helmet"], stroke=RINK, sw=sw)
            svg.path("M13.5,9.2 L19.2,9.6 L19.2,12.6 L13.5,12.4 Z", fill="#8fd4ff", stroke=RINK, sw=sw * 0.8)
            svg.path("M2.5,10.5 L13.5,10.5", fill=None, stroke="#2b2b30", sw=1.2)
            svg.path("M4,3.6 Q10,0.2 16.5,4.2", fill=None, stroke=g["helmet2"], sw=2.2)
            svg.path("M17.6,13.8 l1.4,1.2", fill=None, stroke=RINK, sw=0.7)
            svg.path("M14.8,16.4 q1.8,0.9 3.2,0", fill=None, stroke=RINK, sw=0.6)
            svg.circle(7.6, 5.8, 1.6, fill="#ffffff", extra='opacity="0.7"')
            return
        # motocross helmet with chin guard, peak and goggles
        svg.path("M2.2,11 A8.3,8.3 0 0 1 18.6,9.6 L19.6,15.8 Q19.4,19.2 15.8,19.6 L9,19.6 Q3.2,19 2.2,11 Z",
                 fill=g["helmet"], stroke=RINK, sw=sw)
        svg.path("M4,4.6 Q10,0.4 16.8,4.6", fill=None, stroke=g["helmet2"], sw=2.0)
        svg.path("M13.6,16.8 L19.3,16.2", fill=None, stroke=g["helmet2"], sw=1.4)
        svg.path("M11.2,3.4 L19.8,5.2 L19.4,7.6 L11.8,6.6 Z", fill=g["helmet2"] if level < 3 else g["helmet"],
                 stroke=RINK, sw=sw * 0.9)
        svg.rect(12.4, 8.4, 7.0, 4.6, rx=1.8, fill="#2b2b30", stroke=RINK, sw=sw * 0.8)
        svg.rect(13.4, 9.2, 5.2, 3.0, rx=1.2, fill="#8fd4ff" if level < 3 else "#ffb347")
        svg.line(14.2, 9.8, 15.6, 9.8, stroke="#ffffff", sw=0.6, extra='opacity="0.8"')
        svg.line(3.0, 10.6, 12.4, 10.6, stroke="#2b2b30", sw=1.1)
        if level == 3:
            for x in (5, 8, 11):
                svg.poly([(x - 1.2, 2.6 + (x - 8) ** 2 * 0.05), (x, -0.2 + 0.6), (x + 1.2, 2.6 + (x - 8) ** 2 * 0.05)],
                         fill=arm, stroke=RINK, sw=0.5)
            svg.path("M15,14 L19.5,13.6 L19.3,18.6 L15.5,19.3 Z", fill=arm, stroke=RINK, sw=0.6)
        for y in (15.4, 17.2):
            svg.line(16.4, y, 18.8, y - 0.2, stroke=RINK, sw=0.45, extra='opacity="0.7"')
        svg.circle(7, 6, 1.5, fill="#ffffff", extra='opacity="0.7"')
        return
    if part == "body":
        # neck at the top right (11.7, 0), shoulder at (7, 6.5), hip at (7, 24.7); the chest faces +x
        svg.path("M2.2,3 Q3,0.6 6,0.6 L11.6,0.6 Q13.4,1.2 13.4,4.5 L12.8,20.5 L1.4,20.5 L1.2,8 Z",
                 fill=g["jersey"], stroke=RINK, sw=sw)
        svg.path("M1.8,6 L1.6,19.5", fill=None, stroke=g["jersey2"], sw=1.6)
        if level in (1, 2):
            svg.path("M12.8,8 L1.6,12", fill=None, stroke=g["jersey2"], sw=1.4)
        svg.rect(1.0, 20, 12.2, 5.4, rx=1.8, fill=g["pants"], stroke=RINK, sw=sw)
        svg.line(2, 21.6, 12.2, 21.6, stroke="#1a1a1e", sw=1.0)
        svg.rect(9.6, 20.8, 2.2, 1.6, fill="#c9ced6")
        svg.path("M9.6,0.8 Q11.6,2.6 13.2,1.6", fill=None, stroke=g["jersey2"], sw=1.0)
        if level >= 2:
            # chest protector
            svg.path("M8.2,2.2 L13.2,3 L13,15.5 L9.4,17 L7.6,14 Z", fill=arm, stroke=RINK, sw=sw * 0.9)
            for y in (6.5, 10, 13.2):
                svg.line(8.4, y, 12.9, y + 0.3, stroke=shade(arm, -0.45), sw=0.5)
            svg.path("M1.6,3.6 Q4,1.4 7,2.4 L6.6,8.8 L1.6,8.6 Z", fill=arm, stroke=RINK, sw=sw * 0.8)
        if level == 3:
            svg.path("M1.6,10 L7.6,10 L7.6,19.6 L1.6,19.6 Z", fill=shade(arm, -0.15), stroke=RINK, sw=0.6,
                     extra='opacity="0.9"')
            for y in (13, 16.4):
                svg.line(1.8, y, 7.4, y, stroke=RINK, sw=0.5)
        svg.line(11.8, 3.4, 12.2, 12, stroke="#ffffff", sw=0.7, extra='opacity="0.35"')
        return
    if part == "armup":
        svg.rect(0.7, 0.6, 4.6, 12.8, rx=2.3, fill=g["jersey"], stroke=RINK, sw=sw)
        svg.line(4.3, 3, 4.3, 11, stroke=g["jersey2"], sw=0.9)
        if level >= 2:
            svg.path("M0.4,4.8 L0.4,2.6 Q3,-0.4 5.6,2.6 L5.6,4.8 Z", fill=arm, stroke=RINK, sw=0.6)
        return
    if part == "armdown":
        svg.rect(0.8, 0.6, 4.4, 10.4, rx=2.2, fill=g["jersey"], stroke=RINK, sw=sw)
        svg.line(4.2, 2, 4.2, 9.5, stroke=g["jersey2"], sw=0.9)
        if level >= 1:
            svg.rect(0.5, 0.5, 5.0, 4.0, rx=1.8, fill=arm, stroke=RINK, sw=0.6)
        svg.rect(0.5, 9.4, 5.0, 4.2, rx=2.0, fill=g["glove"], stroke=RINK, sw=sw)
        svg.line(1.4, 11.6, 4.6, 11.6, stroke="#ffffff", sw=0.4, extra='opacity="0.4"')
        return
    if part == "legup":
        svg.rect(0.7, 0.6, 6.6, 14.8, rx=3.0, fill=g["pants"], stroke=RINK, sw=sw)
        svg.line(6.0, 2.5, 6.0, 12, stroke=g["pants2"], sw=1.3)
        if level >= 1:
            svg.rect(0.6, 10.8, 6.8, 4.8, rx=2.2, fill=arm, stroke=RINK, sw=0.6)
            svg.line(1.6, 13.2, 6.4, 13.2, stroke=shade(arm, -0.4), sw=0.5)
        elif level == 0:
            svg.line(2, 8, 5, 8.4, stroke="#5a7ac8", sw=0.5)
        return
    if part == "legdown":
        if level == 0:
            svg.rect(1.0, 0.5, 5.0, 10.5, rx=2.0, fill=g["pants"], stroke=RINK, sw=sw)
            svg.path("M0.6,10 L6,10 L6.8,11.6 L6.8,13.5 L0.5,13.5 Z", fill=g["boot"], stroke=RINK, sw=sw)
            svg.line(0.6, 12.4, 6.8, 12.4, stroke=g["boot2"], sw=1.0)
            return
        svg.rect(1.0, 0.5, 5.0, 5.6, rx=2.0, fill=g["pants"], stroke=RINK, sw=sw)
        svg.path("M0.7,4.6 L6.0,4.6 L6.2,10 L6.9,11.4 L6.9,13.5 L0.5,13.5 Z", fill=g["boot"], stroke=RINK, sw=sw)
        for y in (6.8, 9.0):
            svg.line(1.0, y, 6.0, y, stroke=g["boot2"], sw=0.9)
        svg.rect(0.5, 12.2, 6.4, 1.3, fill="#1a1a1e")
        return
    raise ValueError("unknown rider part %s" % part)


# ---------------------------------------------------------------- composites


def place(svg, x, y, ang, w, h, draw, scale=1.0):
    """Runs draw (which paints into 0..w, 0..h) with the picture centred at (x, y), turned ang degrees
    counter-clockwise (y up)."""
    svg.open(transform="translate(%s %s) rotate(%s) scale(%s) translate(%s %s)" % (
        fmt(x), fmt(y), fmt(-ang), fmt(scale), fmt(-w / 2.0), fmt(-h / 2.0)))
    draw()
    svg.close()


def bike_entry(ctx, name):
    e = ctx.entries[name]
    wheels = e.params.get("wheels", "")
    return e, ctx.entries["wheel_l%s.png" % wheels], ctx.entries["wheel_r%s.png" % wheels]


def draw_bike_group(svg, ctx, bike_name, x, y, scale, angle=0.0, level=None):
    """The bike with its wheels (and the rider when level is given), chassis centre at (x, y) of the
    picture, scaled and turned as a whole, layered as the race layers them."""
    e, wl, wr = bike_entry(ctx, bike_name)
    kind = e.params.get("kind")
    hub_y = KINDS[kind]["hub_y"]
    quad = kind in ("quad", "monster")
    build = "low" if kind == "dirt" else ("type3" if kind == "sport" else "high")
    svg.open(transform="translate(%s %s) rotate(%s) scale(%s)" % (fmt(x), fmt(y), fmt(-angle), fmt(scale)))
    layers = []
    if level is not None:
        pose = POSES[build]
        for i, part in enumerate(PART_ORDER):
            pw, ph = PART_SIZES[part]
            layers.append((-15 if part == "head" else -10, 10 + i,
                           (pose[i][0], -pose[i][1], pose[i][2], pw, ph, (lambda pt=part: draw_part(svg, pt, level)))))
    wz = -8 if quad else -12
    layers.append((wz, 1, (-HUB_X, -hub_y, 0, wl.w, wl.h, lambda: draw_wheel(svg, wl.w / 2.0, wl.h / 2.0, wl.w / 2.0,
                                                                            wl.params))))
    layers.append((wz, 2, (HUB_X, -hub_y, 0, wr.w, wr.h, lambda: draw_wheel(svg, wr.w / 2.0, wr.h / 2.0, wr.w / 2.0,
                                                                           wr.params))))
    if quad:
        sh = ctx.entries["wheel_6_shadow.png"]
        shadow_params = {"style": "quad", "rim": "#9aa0a8", "hub": "#6a707a"}
        for dx, order in ((-32, 3), (26, 4)):
            layers.append((-12, order, (dx, -hub_y, 0, sh.w, sh.h,
                                        lambda: draw_wheel(svg, sh.w / 2.0, sh.h / 2.0, sh.w / 2.0, shadow_params,
                                                           dim=True))))
    layers.append((-10, 0, (0, 0, 0, e.w, e.h, lambda: draw_bike(svg, e.w, e.h, e.params))))
    layers.sort(key=lambda t: (t[0], t[1]))
    for _, _, (px, py, ang, pw, ph, fn) in layers:
        place(svg, px, py, ang, pw, ph, fn)
    svg.close()


def garage_bike(svg, p, ctx):
    w, h = svg.w, svg.h
    e, wl, wr = bike_entry(ctx, p["bike"])
    hub_y = KINDS[e.params.get("kind")]["hub_y"]
    r = max(wl.w, wr.w) / 2.0
    scale = min((w - 6) / (2 * (HUB_X + r)), (h - 14) / (e.h / 2.0 + r - hub_y))
    bottom = h - 8
    cy = bottom - (r - hub_y) * scale
    svg.ellipse(w / 2.0, bottom + 1, w * 0.42, 4.5, fill="#000000", extra='opacity="0.25"')
    draw_bike_group(svg, ctx, p["bike"], w / 2.0, cy, scale)


def garage_rider(svg, p, ctx):
    """A rider of one gear level on a faded starting bike, on a round badge with one shield per level of
    protection."""
    w, h = svg.w, svg.h
    level = p.int("level")
    cx = w / 2.0
    svg.circle(cx, h * 0.45, w * 0.45, fill=svg.rad([(0, "#fff6d8"), (1, "#f0c878")]), stroke="#7a4420", sw=2,
               extra='opacity="0.9"')
    svg.ellipse(cx, h - 17, 40, 3.5, fill="#000000", extra='opacity="0.2"')
    svg.open(opacity=0.38)
    draw_bike_group(svg, ctx, "moto.png", cx, h - 17 - 26 * 1.12, 1.12)
    svg.close()
    draw_rider_only(svg, cx, h - 17 - 26 * 1.12, 1.12, level, "low")
    for i in range(3):
        sx = cx + (i - 1) * 15
        sy = h - 8
        col = "#f3c22b" if i < level else "#c9c2b4"
        svg.path("M%s,%s l5.5,2 l0,4 q0,4.5 -5.5,7 q-5.5,-2.5 -5.5,-7 l0,-4 z" % (fmt(sx), fmt(sy - 6.5)),
                 fill=col, stroke="#5a2e0e", sw=1.1)


def draw_rider_only(svg, x, y, scale, level, build):
    pose = POSES[build]
    svg.open(transform="translate(%s %s) scale(%s)" % (fmt(x), fmt(y), fmt(scale)))
    for i, part in enumerate(PART_ORDER):
        pw, ph = PART_SIZES[part]
        place(svg, pose[i][0], -pose[i][1], pose[i][2], pw, ph, lambda pt=part: draw_part(svg, pt, level))
    svg.close()


def progress_moto(svg, p, ctx):
    """The small marker that rides along the progress bar."""
    w, h = svg.w, svg.h
    for x in (4.5, 15.5):
        svg.circle(x, h - 4.5, 3.8, fill="#2b2b30", stroke="#111114", sw=0.6)
        svg.circle(x, h - 4.5, 1.4, fill=STEEL)
    svg.path("M3.5,%s L9,%s L14,%s L17,%s L15,%s L6,%s Z" % (
        fmt(h - 8.5), fmt(h - 10), fmt(h - 10.5), fmt(h - 8), fmt(h - 5.5), fmt(h - 5.5)), fill="#e2382b",
        stroke=INK, sw=0.8)
    svg.line(15, h - 10.5, 16.5, h - 4.5, stroke=INK, sw=1.0)
    svg.circle(9.5, h - 14.2, 2.4, fill="#f4f4f0", stroke=INK, sw=0.7)
    svg.path("M9,%s L7.6,%s L10.6,%s" % (fmt(h - 12), fmt(h - 9.6), fmt(h - 9.2)), fill=None, stroke="#3a5fa8",
             sw=1.6)


def appicon(svg, p, ctx):
    w, h = svg.w, svg.h
    clip = svg.clip('<rect x="1" y="1" width="%s" height="%s" rx="13"/>' % (fmt(w - 2), fmt(h - 2)))
    svg.open(clip=clip)
    svg.rect(0, 0, w, h, fill=svg.lin([(0, "#4fb0ea"), (1, "#dff4ff")]))
    svg.circle(w * 0.78, h * 0.24, 7, fill="#ffe24a", stroke="#f6b817", sw=1)
    svg.path("M0,%s Q%s,%s %s,%s T%s,%s L%s,%s L0,%s Z" % (
        fmt(h * 0.78), fmt(w * 0.3), fmt(h * 0.6), fmt(w * 0.55), fmt(h * 0.72), fmt(w), fmt(h * 0.62), fmt(w), fmt(h),
        fmt(h)), fill="#6cc040", stroke="#3f8f2c", sw=1.4)
    draw_bike_group(svg, ctx, "moto.png", w * 0.5, h * 0.58, 0.62, angle=14, level=0)
    svg.close()
    svg.rect(1, 1, w - 2, h - 2, rx=13, fill=None, stroke="#3d2210", sw=2)


def splash(svg, p, ctx):
    """The start picture: the title over the hills and a rider taking a jump off a wooden ramp."""
    import art_nature
    import art_ui
    w, h = svg.w, svg.h
    art_nature.sky(svg, {"scene": "level"}, ctx)
    art_ui.draw_title(svg, w / 2.0, h * 0.27, 400, 128, ctx.caption(p["title"], "en"),
                      ctx.caption(p["subtitle"], "en"), "en")
    # the ramp: a wooden wedge with its planks and a post
    x0, x1, top = w * 0.3, w * 0.46, h * 0.8
    svg.poly([(x0, h + 1), (x1, top), (x1, h + 1)], fill="#d49550", stroke="#3d2210", sw=1.8)
    for i in range(1, 7):
        t = i / 7.0
        xa, ya = x0 + (x1 - x0) * t, h + (top - h) * t
        svg.line(xa, ya, xa, h, stroke="#a86a30", sw=0.9)
    svg.poly([(x0, h + 1), (x1, top), (x1, top + 5), (x0 + 9, h + 1)], fill="#e9b56a", stroke="#3d2210", sw=1.2)
    # the rider in the air, speed lines behind, a few coins ahead
    bx, by = w * 0.62, h * 0.68
    for i in range(4):
        svg.path("M%s,%s l-%s,%s" % (fmt(bx - 60 - i * 6), fmt(by - 10 + i * 10), fmt(34 - i * 5), fmt(8 + i)),
                 fill=None, stroke="#ffffff", sw=2.4, extra='opacity="0.85"')
    draw_bike_group(svg, ctx, "moto.png", bx, by, 1.5, angle=14, level=0)
    for i, (cx, cy) in enumerate(((w * 0.76, h * 0.6), (w * 0.81, h * 0.57), (w * 0.86, h * 0.56))):
        art_ui.coin_disc(svg, cx, cy, 8)


RECIPES = {
    "bike": bike,
    "wheel": wheel,
    "wheelshadow": wheelshadow,
    "rider_part": rider_part,
    "garage_bike": garage_bike,
    "garage_rider": garage_rider,
    "progress_moto": progress_moto,
    "splash": splash,
    "appicon": appicon,
}

_ = (mix, DARK)
