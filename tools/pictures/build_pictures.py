#!/usr/bin/env python3
"""Builds every picture of the game from the sources in assets/pictures.

Sections: data files (catalogue, manifest, captions, shapes), SVG generation per picture and language,
rasterising (1x and exactly double 2x, in parallel, only what changed), the size check of the outputs.

  build_pictures.py --src assets/pictures --out BUILD/assets --work BUILD/pictures-svg [--jobs N]
                    [--stamp FILE] [--only NAME ...]

The catalogue (pictures.txt) names each picture's size in points and the recipe that draws it; the
recipes live in the art_*.py modules beside this file. Localised pictures (marked in manifest.txt) get a
"-cn" twin drawn with the Chinese captions of captions.tsv.
"""

import argparse
import os
import struct
import subprocess
import sys
import time
import zlib
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source tree clean during builds

import svgkit  # noqa: E402
import art_nature  # noqa: E402
import art_objects  # noqa: E402
import art_ui  # noqa: E402
import art_vehicles  # noqa: E402

RECIPES = {}
for module in (art_ui, art_nature, art_objects, art_vehicles):
    for key, fn in module.RECIPES.items():
        if key in RECIPES:
            raise SystemExit("recipe %s defined twice" % key)
        RECIPES[key] = fn


class DataError(Exception):
    pass


# ---------------------------------------------------------------- data files


def data_lines(path):
    """Yields (line number, fields) of a data file; the first non-comment line must be its version."""
    with open(path, encoding="utf-8") as f:
        seen_version = False
        for no, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if not seen_version:
                if not line.startswith("version "):
                    raise DataError("%s:%d: expected a version line first" % (path, no))
                seen_version = True
                continue
            yield no, line


class Params(dict):
    def num(self, key, default=0.0):
        return float(self.get(key, default))

    def int(self, key, default=0):
        return int(self.get(key, default))

    def text(self, key, default=""):
        return self.get(key, default).replace("_", " ")


class Entry:
    def __init__(self, name, w, h, recipe, params, where):
        self.name, self.w, self.h, self.recipe, self.params, self.where = name, w, h, recipe, params, where


def load_catalogue(path):
    entries = {}
    order = []
    for no, line in data_lines(path):
        f = line.split()
        where = "%s:%d" % (path, no)
        if len(f) < 4:
            raise DataError("%s: expected: name width height recipe [key=value ...]" % where)
        name, w, h, recipe = f[0], f[1], f[2], f[3]
        if not name.endswith(".png"):
            raise DataError("%s: picture names end in .png" % where)
        try:
            w, h = int(w), int(h)
        except ValueError:
            raise DataError("%s: width and height are whole points" % where)
        if w <= 0 or h <= 0:
            raise DataError("%s: empty picture" % where)
        if recipe not in RECIPES:
            raise DataError("%s: unknown recipe %s" % (where, recipe))
        params = Params()
        for kv in f[4:]:
            if "=" not in kv:
                raise DataError("%s: %s is not key=value" % (where, kv))
            k, v = kv.split("=", 1)
            params[k] = v
        if name in entries:
            raise DataError("%s: %s listed twice" % (where, name))
        entries[name] = Entry(name, w, h, recipe, params, where)
        order.append(name)
    return entries, order


def load_manifest(path):
    """Returns {name: localised} with every %d pattern expanded."""
    names = {}
    for no, line in data_lines(path):
        f = line.split()
        where = "%s:%d" % (path, no)
        name = f[0]
        flags = f[1:]
        rng = None
        localised = False
        for fl in flags:
            if fl == "localised":
                localised = True
            elif "-" in fl and fl.replace("-", "").isdigit():
                lo, hi = fl.split("-")
                rng = (int(lo), int(hi))
            else:
                raise DataError("%s: unknown flag %s" % (where, fl))
        if "%d" in name:
            if not rng:
                raise DataError("%s: a %%d name needs a range" % where)
            for i in range(rng[0], rng[1] + 1):
                names[name.replace("%d", str(i))] = localised
        else:
            names[name] = localised
    return names


def load_captions(path):
    caps = {}
    for no, line in data_lines(path):
        f = line.split("\t")
        if len(f) != 3:
            raise DataError("%s:%d: expected key<TAB>English<TAB>Chinese" % (path, no))
        caps[f[0].strip()] = {"en": f[1].strip(), "zh": f[2].strip()}
    return caps


def load_shapes(path):
    shapes = {}
    for no, line in data_lines(path):
        f = line.split()
        try:
            vals = [float(v) for v in f[1:]]
        except ValueError:
            raise DataError("%s:%d: polygon points are numbers" % (path, no))
        if len(vals) < 6 or len(vals) % 2:
            raise DataError("%s:%d: a polygon needs at least three x y pairs" % (path, no))
        shapes[f[0]] = [(vals[i], vals[i + 1]) for i in range(0, len(vals), 2)]
    return shapes


class Ctx:
    """What a recipe may look at besides its own parameters."""

    def __init__(self, entries, captions, shapes):
        self.entries, self.captions, self.shapes = entries, captions, shapes
        self.lang = "en"
        self.name = ""

    def caption(self, key, lang=None):
        lang = lang or self.lang
        if key not in self.captions:
            raise DataError("%s: no caption %s in captions.tsv" % (self.name, key))
        return self.captions[key][lang]


def draw(entry, ctx, lang):
    ctx.lang = lang
    ctx.name = entry.name
    svg = svgkit.Svg(entry.w, entry.h)
    RECIPES[entry.recipe](svg, entry.params, ctx)
    return svg.to_string()


# ---------------------------------------------------------------- rasterising


def png_size(path):
    try:
        with open(path, "rb") as f:
            head = f.read(24)
    except OSError:
        return None
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def recompress(path):
    """Deflates the image data again at the highest level (the rasteriser writes a quicker default)."""
    with open(path, "rb") as f:
        data = f.read()
    chunks = []
    at = 8
    while at + 12 <= len(data):
        n = struct.unpack(">I", data[at:at + 4])[0]
        chunks.append((data[at + 4:at + 8], data[at + 8:at + 8 + n]))
        at += 12 + n
    idat = b"".join(body for kind, body in chunks if kind == b"IDAT")
    packed = zlib.compress(zlib.decompress(idat), 9)
    if len(packed) >= len(idat):
        return
    out = [data[:8]]
    wrote = False
    for kind, body in chunks:
        if kind == b"IDAT":
            if wrote:
                continue
            body, wrote = packed, True
        out.append(struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body)))
    with open(path, "wb") as f:
        f.write(b"".join(out))


def rasterise(job):
    svg_path, png_path, w, h = job
    tmp = png_path + ".tmp"
    r = subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", tmp, svg_path],
                       capture_output=True, text=True)
    if r.returncode != 0:
        return "%s: rsvg-convert failed: %s" % (svg_path, r.stderr.strip())
    got = png_size(tmp)
    if got != (w, h):
        return "%s: rasterised to %s, expected %dx%d" % (svg_path, got, w, h)
    recompress(tmp)
    os.replace(tmp, png_path)
    return None


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return True


def fonts_missing():
    """The caption fonts, found through fontconfig as the rasteriser finds them (it would silently fall
    back to another font, and Chinese captions would come out as empty boxes)."""
    missing = []
    for pattern, family, package in (("Roboto Slab:bold", "Roboto Slab", "fonts-roboto-slab"),
                                     ("Noto Sans CJK SC:bold", "Noto Sans CJK SC", "fonts-noto-cjk")):
        try:
            r = subprocess.run(["fc-match", "-f", "%{family}", pattern], capture_output=True, text=True, timeout=30)
            found = family in r.stdout
        except (OSError, subprocess.SubprocessError):
            found = False
        if not found:
            missing.append("%s (Debian package %s)" % (family, package))
    return missing


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--src", required=True, help="assets/pictures folder")
    ap.add_argument("--out", required=True, help="built assets folder (1x; 2x goes into its 2x/)")
    ap.add_argument("--work", required=True, help="folder for the generated SVG files")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--stamp")
    ap.add_argument("--only", nargs="*", help="build only these pictures (for drawing sessions)")
    a = ap.parse_args()

    t0 = time.time()
    missing_fonts = fonts_missing()
    if missing_fonts:
        print("build_pictures: font not found: %s; scripts/install-deps installs them" % ", ".join(missing_fonts),
              file=sys.stderr)
        return 1
    try:
        entries, order = load_catalogue(os.path.join(a.src, "pictures.txt"))
        manifest = load_manifest(os.path.join(a.src, "manifest.txt"))
        captions = load_captions(os.path.join(a.src, "captions.tsv"))
        shapes = load_shapes(os.path.join(a.src, "shapes.txt"))
    except (DataError, OSError) as e:
        print("build_pictures: %s" % e, file=sys.stderr)
        return 1

    missing = sorted(set(manifest) - set(entries))
    extra = sorted(set(entries) - set(manifest))
    if missing or extra:
        if missing:
            print("build_pictures: no drawing for %s" % ", ".join(missing), file=sys.stderr)
        if extra:
            print("build_pictures: drawn but not in manifest.txt: %s" % ", ".join(extra), file=sys.stderr)
        return 1

    os.makedirs(os.path.join(a.out, "2x"), exist_ok=True)
    os.makedirs(a.work, exist_ok=True)
    ctx = Ctx(entries, captions, shapes)
    jobs = []
    names = order if not a.only else [n for n in order if n in set(a.only)]
    for name in names:
        e = entries[name]
        variants = [("en", name)]
        if manifest[name]:
            variants.append(("zh", name[:-4] + "-cn.png"))
        for lang, out_name in variants:
            try:
                text = draw(e, ctx, lang)
            except DataError as err:
                print("build_pictures: %s" % err, file=sys.stderr)
                return 1
            except Exception as err:  # a broken recipe names its picture
                print("build_pictures: %s (%s): %s: %s" % (out_name, e.where, type(err).__name__, err),
                      file=sys.stderr)
                return 1
            svg_path = os.path.join(a.work, out_name[:-4] + ".svg")
            changed = write_if_changed(svg_path, text)
            for scale, folder in ((1, a.out), (2, os.path.join(a.out, "2x"))):
                png = os.path.join(folder, out_name)
                stale = changed or png_size(png) != (e.w * scale, e.h * scale) or (
                    os.path.getmtime(png) < os.path.getmtime(svg_path))
                if stale:
                    jobs.append((svg_path, png, e.w * scale, e.h * scale))

    errors = []
    with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for err in pool.map(rasterise, jobs):
            if err:
                errors.append(err)
    for err in errors:
        print("build_pictures: %s" % err, file=sys.stderr)
    if errors:
        return 1
    if a.stamp and not a.only:
        with open(a.stamp, "w") as f:
            f.write("%d pictures\n" % len(names))
    print("build_pictures: %d pictures, %d files rasterised in %.1f s" % (
        len(names), len(jobs), time.time() - t0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
