#!/usr/bin/env python3
"""Writes one PNG that shows every built picture with its name and size, for review.

Sections: reading the catalogue's groups, tile layout, the "on the bike" previews (each bike with its
wheels and the rider of every gear level in the pose the rag-doll settles into), rasterising.

  contact_sheet.py --src assets/pictures --assets BUILD/assets --out BUILD/contact-sheet.png
                   [--only NAME ...] [--width PIXELS]

The sheet SVG is written beside the PNG and refers to the pictures by relative path, so it must sit in
the folder that holds assets/.
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source tree clean during builds

import build_pictures  # noqa: E402
import screens  # noqa: E402
from art_vehicles import POSES  # noqa: E402
from svgkit import fmt  # noqa: E402

LABEL_H = 26
PAD = 14

PARTS = ["head", "body", "armup", "armdown", "legup", "legdown"]
BIKES = [("moto.png", ""), ("moto2.png", "2"), ("moto3.png", "3"), ("moto4.png", "4"), ("moto5.png", "5"),
         ("moto6.png", "6"), ("moto7.png", "6"), ("moto8.png", "8"), ("moto9.png", "8"), ("moto10.png", "8"),
         ("moto12.png", "10"), ("moto13.png", "10")]


def groups(src):
    """(group title, [picture names]) in catalogue order, from its '# ----' headings."""
    out = []
    with open(os.path.join(src, "pictures.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("# ----"):
                out.append((line[6:].strip(), []))
            elif line.strip() and not line.startswith("#") and not line.startswith("version"):
                if not out:
                    out.append(("pictures", []))
                out[-1][1].append(line.split()[0])
    return out


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;")


def image(x, y, w, h, href, extra=""):
    return '<image x="%s" y="%s" width="%s" height="%s" href="%s" preserveAspectRatio="none"%s/>' % (
        fmt(float(x)), fmt(float(y)), fmt(float(w)), fmt(float(h)), href, extra)


def bike_preview(x, y, zoom, bike, wheels, level, build, sizes):
    """Markup of one bike with rider, centred at (x, y) of the sheet."""
    out = []
    bw, bh = sizes[bike]
    high_wheels = build == "type3"
    quad = bike in ("moto6.png", "moto7.png", "moto12.png", "moto13.png")
    suffix = "" if level == 0 else str(level + 1)

    def place(name, px, py, ang, w, h):
        cx, cy = x + px * zoom, y - py * zoom
        return image(cx - w * zoom / 2.0, cy - h * zoom / 2.0, w * zoom, h * zoom, "assets/2x/" + name,
                     ' transform="rotate(%s %s %s)"' % (fmt(-ang), fmt(cx), fmt(cy)))

    wy = -14.0 if high_wheels else -11.0
    wl, wr = "wheel_l%s.png" % wheels, "wheel_r%s.png" % wheels
    pose = POSES[build]
    head = "head%s.png" % suffix
    layers = [(-15, place(head, pose[0][0], pose[0][1], pose[0][2], *sizes[head]))]
    wheel_z = -8 if quad else -12
    layers.append((wheel_z, place(wl, -30, wy, 0, *sizes[wl])))
    layers.append((wheel_z, place(wr, 30, wy, 0, *sizes[wr])))
    if quad:
        sw, sh = sizes["wheel_6_shadow.png"]
        layers.append((-12, place("wheel_6_shadow.png", -32, wy, 0, sw, sh)))
        layers.append((-12, place("wheel_6_shadow.png", 26, wy, 0, sw, sh)))
    layers.append((-10, place(bike, 0, 0, 0, bw, bh)))
    for i, part in enumerate(PARTS[1:], 1):
        name = "%s%s.png" % (part, suffix)
        layers.append((-10, place(name, pose[i][0], pose[i][1], pose[i][2], *sizes[name])))
    layers.sort(key=lambda t: t[0])  # stable: equal z keeps the order of arrival
    out.extend(m for _, m in layers)
    return "".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--src", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--width", type=int, default=1800)
    a = ap.parse_args()

    out_dir = os.path.dirname(os.path.abspath(a.out))
    if os.path.abspath(os.path.join(out_dir, "assets")) != os.path.abspath(a.assets):
        print("contact_sheet: the sheet must be written into the folder that holds assets/", file=sys.stderr)
        return 2
    entries, _ = build_pictures.load_catalogue(os.path.join(a.src, "pictures.txt"))
    manifest = build_pictures.load_manifest(os.path.join(a.src, "manifest.txt"))
    sizes = {n: (e.w, e.h) for n, e in entries.items()}
    sizes.update({n[:-4] + "-cn.png": (e.w, e.h) for n, e in entries.items()})
    only = set(a.only or [])

    body = []
    y = PAD
    width = a.width
    total = 0
    for title, names in groups(a.src) + [("on the bike (rider of each gear level, settled pose)", ["@bikes"])]:
        names = [n for n in names if not only or n in only or (n == "@bikes" and "@bikes" in only)]
        if not names:
            continue
        body.append('<text x="%d" y="%d" font-family="Roboto Slab" font-weight="bold" font-size="22" '
                    'fill="#3d2210">%s</text>' % (PAD, y + 22, esc(title)))
        y += 34
        x = PAD
        row_h = 0
        tiles = []
        if names == ["@bikes"]:
            for bike, wheels in BIKES:
                idx = [b for b, _ in BIKES].index(bike)
                build = "low" if idx < 5 else ("type3" if 7 <= idx <= 9 else "high")
                for level in range(4):
                    tiles.append(("@%s:%d" % (bike, level), bike, wheels, level, build))
        else:
            for n in names:
                tiles.append((n, None, None, None, None))
                if manifest.get(n):
                    tiles.append((n[:-4] + "-cn.png", None, None, None, None))
        for key, bike, wheels, level, build in tiles:
            if bike:
                zoom = 2.0
                tw, th = 110 * zoom, 90 * zoom
                label = "%s gear %d" % (bike, level)
            else:
                base = key.replace("-cn.png", ".png")
                w, h = sizes[base]
                zoom = 2.0 if w <= 180 and h <= 180 else 1.0
                if w * zoom > width - 2 * PAD:
                    zoom = (width - 2 * PAD) / float(w)
                tw, th = max(w * zoom, 200), h * zoom
                label = "%s  %dx%d" % (key, w, h)
            if x + tw > width - PAD and x > PAD:
                x = PAD
                y += row_h + LABEL_H + PAD
                row_h = 0
            body.append('<rect x="%s" y="%s" width="%s" height="%s" fill="url(#checker)"/>' % (
                fmt(float(x)), fmt(float(y)), fmt(float(tw)), fmt(float(th))))
            if bike:
                body.append(bike_preview(x + tw / 2.0, y + th * 0.55, zoom, bike, wheels, level, build, sizes))
            else:
                body.append(image(x + (tw - w * zoom) / 2.0, y, w * zoom, h * zoom, "assets/2x/" + key))
            body.append('<text x="%s" y="%s" font-family="DejaVu Sans" font-size="12" fill="#222">%s</text>' % (
                fmt(float(x)), fmt(float(y + th + 15)), esc(label)))
            total += 1
            x += tw + PAD
            row_h = max(row_h, th)
        y += row_h + LABEL_H + PAD * 2
    if not only or "@screens" in only:
        zoom = 1.5
        body.append('<text x="%d" y="%d" font-family="Roboto Slab" font-weight="bold" font-size="22" '
                    'fill="#3d2210">screens as the game lays them out (568 x 320, English and Chinese)</text>' % (
                        PAD, y + 22))
        y += 34
        for title, fn in screens.SCREENS:
            x = PAD
            for lang in ("en", "zh"):
                body.append(screens.render(fn, sizes, entries, lang, zoom, x, y))
                body.append('<text x="%s" y="%s" font-family="DejaVu Sans" font-size="12" fill="#222">%s (%s)</text>'
                            % (fmt(float(x)), fmt(float(y + screens.H * zoom + 15)), esc(title), lang))
                x += screens.W * zoom + PAD
                total += 1
            y += screens.H * zoom + LABEL_H + PAD
    height = int(y + PAD)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           '<defs><pattern id="checker" width="16" height="16" patternUnits="userSpaceOnUse">'
           '<rect width="16" height="16" fill="#cfd8dc"/><rect width="8" height="8" fill="#b8c4c9"/>'
           '<rect x="8" y="8" width="8" height="8" fill="#b8c4c9"/></pattern></defs>'
           '<rect width="100%%" height="100%%" fill="#eef2f3"/>%s</svg>\n' % (width, height, width, height,
                                                                            "".join(body)))
    svg_path = os.path.splitext(a.out)[0] + ".svg"
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg)
    r = subprocess.run(["rsvg-convert", "-o", a.out, svg_path], capture_output=True, text=True)
    if r.returncode != 0:
        print("contact_sheet: rsvg-convert failed: %s" % r.stderr.strip(), file=sys.stderr)
        return 1
    print("contact_sheet: %d tiles, %dx%d -> %s" % (total, width, height, a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
