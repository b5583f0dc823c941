"""Small SVG writing kit for the picture builder.

Sections: colour helpers, font metrics (to fit captions), the Svg document class with shape, gradient
and text helpers. Every drawing is authored in 1x points (viewBox = picture size in points); the
rasteriser scales it for the 2x files.
"""

import colorsys
import math
import os
import struct
import subprocess
from functools import lru_cache

# ---------------------------------------------------------------- colours


def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def rgb_hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v * 255)))) for v in (r, g, b))


def shade(c, f):
    """Darken (f < 0) or lighten (f > 0) a colour by mixing towards black or white."""
    r, g, b = hex_rgb(c)
    if f < 0:
        return rgb_hex(r * (1 + f), g * (1 + f), b * (1 + f))
    return rgb_hex(r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f)


def mix(a, b, t):
    ra, ga, ba = hex_rgb(a)
    rb, gb, bb = hex_rgb(b)
    return rgb_hex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def hue_shift(c, dh, ds=0.0, dv=0.0):
    h, s, v = colorsys.rgb_to_hsv(*hex_rgb(c))
    h = (h + dh) % 1.0
    s = max(0.0, min(1.0, s + ds))
    v = max(0.0, min(1.0, v + dv))
    return rgb_hex(*colorsys.hsv_to_rgb(h, s, v))


def fmt(v):
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def pts(points):
    return " ".join("%s,%s" % (fmt(float(x)), fmt(float(y))) for x, y in points)


# ---------------------------------------------------------------- font metrics

LATIN_FAMILY = "Roboto Slab"
CJK_FAMILY = "Noto Sans CJK SC"


class FontMetrics:
    """Advance widths from an OpenType file's cmap and hmtx tables (enough to centre and fit text)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        offset = 0
        if data[:4] == b"ttcf":
            offset = struct.unpack(">I", data[12:16])[0]
        num_tables = struct.unpack(">H", data[offset + 4:offset + 6])[0]
        tables = {}
        for i in range(num_tables):
            rec = offset + 12 + 16 * i
            tag = data[rec:rec + 4].decode("latin-1")
            toff, tlen = struct.unpack(">II", data[rec + 8:rec + 16])
            tables[tag] = (toff, tlen)
        head = tables["head"][0]
        self.units = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = tables["hhea"][0]
        n_metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                         for i in range(n_metrics)]
        self.cmap = self._read_cmap(data, tables["cmap"][0])

    @staticmethod
    def _read_cmap(data, base):
        n = struct.unpack(">H", data[base + 2:base + 4])[0]
        best = None
        for i in range(n):
            plat, enc, off = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
            if (plat, enc) in ((3, 1), (0, 3), (0, 1)):
                sub = base + off
                if struct.unpack(">H", data[sub:sub + 2])[0] == 4:
                    best = sub
                    break
        table = {}
        if best is None:
            return table
        seg_x2 = struct.unpack(">H", data[best + 6:best + 8])[0]
        segs = seg_x2 // 2
        ends = best + 14
        starts = ends + seg_x2 + 2
        deltas = starts + seg_x2
        ranges = deltas + seg_x2
        for s in range(segs):
            end = struct.unpack(">H", data[ends + 2 * s:ends + 2 * s + 2])[0]
            start = struct.unpack(">H", data[starts + 2 * s:starts + 2 * s + 2])[0]
            delta = struct.unpack(">h", data[deltas + 2 * s:deltas + 2 * s + 2])[0]
            roff = struct.unpack(">H", data[ranges + 2 * s:ranges + 2 * s + 2])[0]
            if start > 0x7E or end < 0x20:
                continue  # only printable ASCII matters for our Latin captions
            for c in range(max(start, 0x20), min(end, 0x7E) + 1):
                if roff == 0:
                    g = (c + delta) & 0xFFFF
                else:
                    addr = ranges + 2 * s + roff + 2 * (c - start)
                    g = struct.unpack(">H", data[addr:addr + 2])[0]
                    if g:
                        g = (g + delta) & 0xFFFF
                table[c] = g
        return table

    def width_em(self, text):
        w = 0
        for ch in text:
            g = self.cmap.get(ord(ch), 0)
            adv = self.advances[min(g, len(self.advances) - 1)]
            w += adv
        return w / float(self.units)


def _font_file(pattern):
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True,
                             timeout=20)
        path = out.stdout.strip()
        if path and os.path.exists(path):
            return path
    except (OSError, subprocess.SubprocessError):
        pass
    return None


@lru_cache(maxsize=None)
def latin_metrics():
    path = _font_file(LATIN_FAMILY + ":bold")
    if path and "slab" in path.lower():
        try:
            return FontMetrics(path)
        except (OSError, KeyError, struct.error, IndexError):
            pass
    return None


def is_cjk(ch):
    o = ord(ch)
    return (0x2E80 <= o <= 0x9FFF) or (0xF900 <= o <= 0xFAFF) or (0xFF00 <= o <= 0xFFEF) or (
        0x3000 <= o <= 0x303F)


def text_width_em(text, lang):
    """Width of text in em of the caption font chosen for lang."""
    if lang == "zh":
        w = 0.0
        for ch in text:
            if is_cjk(ch):
                w += 1.0
            elif ch == " ":
                w += 0.25
            elif ch.isdigit():
                w += 0.56
            else:
                w += 0.6
        return w
    m = latin_metrics()
    if m is None:
        return 0.62 * len(text)
    return m.width_em(text)


def glyph_height_em(lang):
    # Visual height of a line: cap height for the slab font, the ideograph box for CJK.
    return 0.88 if lang == "zh" else 0.72


def family(lang):
    return CJK_FAMILY if lang == "zh" else LATIN_FAMILY + ", " + CJK_FAMILY


# ---------------------------------------------------------------- the document


class Svg:
    """Collects defs and body markup; shapes are added in drawing order."""

    def __init__(self, w, h, prefix="p"):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.prefix = prefix
        self.n = 0

    # ids and defs
    def uid(self, kind="i"):
        self.n += 1
        return "%s%s%d" % (self.prefix, kind, self.n)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self.uid("g")
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            fmt(float(o)), c, "" if len(st) < 3 else ' stop-opacity="%s"' % fmt(float(st[2])))
            for st in stops for o, c in [st[:2]])
        self.defs.append('<linearGradient id="%s" gradientUnits="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s'
                         '</linearGradient>' % (gid, units, fmt(x1), fmt(y1), fmt(x2), fmt(y2), s))
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self.uid("r")
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            fmt(float(st[0])), st[1], "" if len(st) < 3 else ' stop-opacity="%s"' % fmt(float(st[2])))
            for st in stops)
        fxy = ""
        if fx is not None:
            fxy = ' fx="%s" fy="%s"' % (fmt(fx), fmt(fy))
        self.defs.append('<radialGradient id="%s" gradientUnits="%s" cx="%s" cy="%s" r="%s"%s>%s'
                         '</radialGradient>' % (gid, units, fmt(cx), fmt(cy), fmt(r), fxy, s))
        return "url(#%s)" % gid

    def clip(self, inner):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return "url(#%s)" % cid

    def blur_filter(self, sd):
        fid = self.uid("f")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, fmt(float(sd))))
        return "url(#%s)" % fid

    # raw markup
    def add(self, s):
        self.body.append(s)

    def open(self, transform=None, opacity=None, clip=None, filt=None):
        a = ""
        if transform:
            a += ' transform="%s"' % transform
        if opacity is not None:
            a += ' opacity="%s"' % fmt(float(opacity))
        if clip:
            a += ' clip-path="%s"' % clip
        if filt:
            a += ' filter="%s"' % filt
        self.body.append("<g%s>" % a)

    def close(self):
        self.body.append("</g>")

    @staticmethod
    def _paint(fill, stroke, sw, extra):
        a = ' fill="%s"' % (fill if fill else "none")
        if stroke:
            a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
                stroke, fmt(float(sw)))
        if extra:
            a += " " + extra
        return a

    # shapes
    def rect(self, x, y, w, h, rx=0, fill="#000", stroke=None, sw=1, extra=""):
        r = ' rx="%s"' % fmt(float(rx)) if rx else ""
        self.add('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
            fmt(float(x)), fmt(float(y)), fmt(float(w)), fmt(float(h)), r, self._paint(fill, stroke, sw, extra)))

    def circle(self, cx, cy, r, fill="#000", stroke=None, sw=1, extra=""):
        self.add('<circle cx="%s" cy="%s" r="%s"%s/>' % (
            fmt(float(cx)), fmt(float(cy)), fmt(float(r)), self._paint(fill, stroke, sw, extra)))

    def ellipse(self, cx, cy, rx, ry, fill="#000", stroke=None, sw=1, extra=""):
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
            fmt(float(cx)), fmt(float(cy)), fmt(float(rx)), fmt(float(ry)), self._paint(fill, stroke, sw, extra)))

    def path(self, d, fill="#000", stroke=None, sw=1, extra=""):
        self.add('<path d="%s"%s/>' % (d, self._paint(fill, stroke, sw, extra)))

    def poly(self, points, fill="#000", stroke=None, sw=1, extra=""):
        self.add('<polygon points="%s"%s/>' % (pts(points), self._paint(fill, stroke, sw, extra)))

    def line(self, x1, y1, x2, y2, stroke="#000", sw=1, extra=""):
        self.add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
                 'stroke-linecap="round"%s/>' % (fmt(float(x1)), fmt(float(y1)), fmt(float(x2)),
                                                 fmt(float(y2)), stroke, fmt(float(sw)),
                                                 " " + extra if extra else ""))

    def polyline(self, points, stroke="#000", sw=1, extra=""):
        self.add('<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
                 'stroke-linecap="round"%s/>' % (pts(points), stroke, fmt(float(sw)),
                                                  " " + extra if extra else ""))

    # text
    def text(self, x, y, s, size, lang="en", fill="#ffe204", stroke="#5a2e0e", sw=None, anchor="middle",
             extra=""):
        """A caption whose baseline is at y; the outline is painted under the fill."""
        if sw is None:
            sw = size * 0.16
        esc = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        paint = ' fill="%s"' % fill
        if stroke:
            paint += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"' % (
                stroke, fmt(float(sw)))
        self.add('<text x="%s" y="%s" font-family="%s" font-weight="bold" font-size="%s" '
                 'text-anchor="%s"%s%s>%s</text>' % (fmt(float(x)), fmt(float(y)), family(lang),
                                                   fmt(float(size)), anchor, paint,
                                                   " " + extra if extra else "", esc))

    def caption(self, cx, cy, s, box_w, box_h, lang="en", max_size=None, fill="#ffe204",
                stroke="#5a2e0e", shadow=True, anchor="middle"):
        """Fits s into a box centred on (cx, cy) and draws it with an outline and a drop shadow.
        Returns the font size used."""
        size = fit_size(s, lang, box_w, box_h, max_size)
        base = cy + glyph_height_em(lang) * size * 0.5
        if lang == "zh":
            base -= 0.06 * size  # the ideograph box sits a little below the baseline
        x = cx
        if anchor == "start":
            x = cx - box_w / 2.0
        elif anchor == "end":
            x = cx + box_w / 2.0
        if shadow:
            self.text(x + size * 0.05, base + size * 0.08, s, size, lang, fill="#2a1405", stroke="#2a1405",
                      anchor=anchor, extra='opacity="0.45"')
        self.text(x, base, s, size, lang, fill=fill, stroke=stroke, anchor=anchor)
        return size

    def to_string(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
                "<defs>%s</defs>%s</svg>\n" % (fmt(self.w), fmt(self.h), fmt(self.w), fmt(self.h),
                                               "".join(self.defs), "".join(self.body)))


def fit_size(s, lang, box_w, box_h, max_size=None):
    """The largest font size at which s (with its outline) fits box_w x box_h."""
    w_em = text_width_em(s, lang) + 0.18  # the outline adds a little on both ends
    size = min(box_w / max(w_em, 0.01), box_h / glyph_height_em(lang))
    if max_size:
        size = min(size, max_size)
    return size


# ---------------------------------------------------------------- geometry helpers


def rot(x, y, deg):
    a = math.radians(deg)
    return x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)


def star_points(cx, cy, r_out, r_in, n=5, start=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_poly_path(points, radius):
    """A closed path through the polygon with every corner rounded (quadratic curves)."""
    n = len(points)
    d = []
    for i in range(n):
        p0 = points[i - 1]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1 = math.hypot(*v1) or 1
        l2 = math.hypot(*v2) or 1
        r = min(radius, l1 / 2.0, l2 / 2.0)
        a = (p1[0] + v1[0] / l1 * r, p1[1] + v1[1] / l1 * r)
        b = (p1[0] + v2[0] / l2 * r, p1[1] + v2[1] / l2 * r)
        d.append(("M" if i == 0 else "L") + "%s,%s" % (fmt(a[0]), fmt(a[1])))
        d.append("Q%s,%s %s,%s" % (fmt(p1[0]), fmt(p1[1]), fmt(b[0]), fmt(b[1])))
    return "".join(d) + "Z"


def smooth_path(points, closed=False, tension=0.5):
    """Catmull-Rom spline through points as cubic Bezier segments."""
    if len(points) < 2:
        return ""
    p = list(points)
    d = "M%s,%s" % (fmt(p[0][0]), fmt(p[0][1]))
    n = len(p)
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = p[i - 1] if (i > 0 or closed) else p[i]
        p1 = p[i]
        p2 = p[(i + 1) % n]
        p3 = p[(i + 2) % n] if (i + 2 < n or closed) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3.0, p1[1] + (p2[1] - p0[1]) * tension / 3.0)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3.0, p2[1] - (p3[1] - p1[1]) * tension / 3.0)
        d += "C%s,%s %s,%s %s,%s" % (fmt(c1[0]), fmt(c1[1]), fmt(c2[0]), fmt(c2[1]), fmt(p2[0]), fmt(p2[1]))
    if closed:
        d += "Z"
    return d


class Rand:
    """A tiny deterministic generator so every build draws the same scatter."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        x = self.s
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.s = x & 0xFFFFFFFF
        return self.s / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def choice(self, seq):
        return seq[int(self.next() * len(seq)) % len(seq)]
