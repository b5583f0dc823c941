"""Mock-ups of the game's screens for the contact sheet: the pictures placed where the screens put them
(positions, anchors and z-orders of the game's layouts) on a 568 x 320 window, with the labels the game
writes itself in its label colour. They show whether sizes and captions work together; they are not the
game's own drawing.

Each screen is a list of items: ("img", name, x, y, ax, ay, scale, rotation, opacity) with (x, y) in
window points from the bottom left and rotation in degrees clockwise, or ("text", string, x, y, size,
colour), or ("raw", markup) for the race view's ground.
"""

import math

from art_vehicles import HUB_X, KINDS, PART_ORDER, PART_SIZES, POSES
from svgkit import fmt

W, H = 568.0, 320.0
YELLOW = "#ffe204"
MENU = "#c62900"


def img(name, x, y, ax=0.5, ay=0.5, scale=1.0, rot=0.0, opacity=1.0):
    return ("img", name, x, y, ax, ay, scale, rot, opacity)


def text(s, x, y, size=12, colour=YELLOW):
    return ("text", s, x, y, size, colour)


def column(items, x, y, gap, sizes):
    """Menu items aligned vertically around (x, y), top to bottom, with gap between them."""
    total = sum(sizes[n][1] for n in items) + gap * (len(items) - 1)
    out = []
    top = y + total / 2.0
    for n in items:
        h = sizes[n][1]
        out.append(img(n, x, top - h / 2.0))
        top -= h + gap
    return out


def row(items, x, y, gap, sizes):
    total = sum(sizes[n][0] for n in items) + gap * (len(items) - 1)
    out = []
    left = x - total / 2.0
    for n in items:
        w = sizes[n][0]
        out.append(img(n, left + w / 2.0, y))
        left += w + gap
    return out


def race(sizes, lang):
    cn = lang == "zh"
    loc = (lambda n: n[:-4] + "-cn.png") if cn else (lambda n: n)
    out = [img("background_game.png", 0, 0, 0, 0)]
    for i, ratio_y in enumerate((1.0, 0.65, 0.53, 0.543)):
        name = "foreground_game_%d.png" % i
        out.append(img(name, -40 * (i + 1), ratio_y * H - sizes[name][1], 0, 0))
    # the race layer: ground, trees, coins, the bike; the band over the fill
    ground = [(-20, 40), (80, 46), (200, 72), (300, 78), (420, 60), (600, 52)]
    out.append(img("tree4.png", 120, 56.5, 0.5, 0.1))
    out.append(img("tree2.png", 470, 56.9, 0.5, 0.1))
    out.append(img("reward.png", 330, 130))
    out.append(img("reward.png", 362, 122))
    out.append(img("reward2.png", 394, 112))
    out.append(img("stone3.png", 420, 60 + 9))
    out.append(("bike", "moto.png", 150, 88, 12, 0))
    out.append(img("tree11.png", 250, 74.5, 0.5, 0.1))
    out.append(("ground", ground))
    # the HUD
    bh = sizes["woodboard3.png"][1]
    out.append(img(loc("game_level.png"), 0.9 * W, 0.948 * H))
    out.append(text("5" if cn else "Level 5", 0.9 * W, 0.948 * H))
    for k, (label, ic) in enumerate((("1250", "cargo.png"), ("42", "clock.png"), ("||", None)), 1):
        y = 0.948 * H - 1.2 * k * bh
        out.append(img("woodboard3.png", 0.9 * W, y))
        out.append(text(label, 0.9 * W, y))
        if ic:
            bw = sizes["woodboard3.png"][0]
            out.append(img(ic, 0.9 * W - bw / 2.0 + sizes[ic][0] / 2.0, y))
    out.append(img("progress_board.png", 0.5 * W, 0.05 * H))
    out.append(("way", [((W - 250) / 2.0 + 250 * i / 30.0, 0.04 * H + 5 + 4 * math.sin(i / 3.0)) for i in range(31)]))
    out.append(img("progress_moto.png", 0.5 * W - 125 + 250 * 0.3, 0.05 * H))
    for name, pos in (("accelerate.png", (0.5, 0.5)), ("brake.png", (0.5, 1.6)), ("clockwise.png", (-0.5, 1.6)),
                      ("counterclockwise.png", (-0.5, 0.5))):
        w, h = sizes[name]
        x = pos[0] * w if pos[0] > 0 else W + pos[0] * w
        out.append(img(name, x, pos[1] * h))
    return out


def main_menu(sizes, lang):
    loc = (lambda n: n[:-4] + "-cn.png") if lang == "zh" else (lambda n: n)
    th = sizes["zandor_title.png"][1]
    lh = sizes["leaf_menu.png"][1]
    out = [img("background_menu.png", W / 2, H / 2), img("sun.png", W / 2, 0, scale=2.0, rot=20),
           img("cloud1.png", 0.2 * W, 0.7 * H, scale=0.6), img("cloud3.png", 0.8 * W, 0.65 * H, scale=0.5),
           img("earth.png", W / 2, 0, rot=30), img(loc("zandor_title.png"), W / 2, H - th / 2),
           img("leaf_menu.png", W / 2, H - lh / 2)]
    out += column([loc("play.png"), loc("moregames.png"), loc("hotshop.png")], W / 2, 0.24 * H, 0.03 * H, sizes)
    out.append(img(loc("easy.png"), 0.75 * W, 0.24 * H))
    ew, eh = sizes["effectOnNormal.png"]
    out.append(img("effectOnNormal.png", 0.6 * ew, 0.6 * eh))
    out.append(img("aboutus.png", 0.8 * W, 0.6 * sizes["facebookNormal.png"][1]))
    return out


def exit_notice(sizes, lang):
    loc = (lambda n: n[:-4] + "-cn.png") if lang == "zh" else (lambda n: n)
    out = main_menu(sizes, lang)[:5]
    out.append(img(loc("exitnotice.png"), W / 2, 0.75 * H))
    out += row([loc("exit_yes.png"), loc("exit_no.png")], W / 2, H / 2, 64, sizes)
    return out


def chapters(sizes, lang):
    loc = (lambda n: n[:-4] + "-cn.png") if lang == "zh" else (lambda n: n)
    out = [img("background_level.png", 0, 0, 0, 0), img("cloud2.png", 0.1 * W, 0.8 * H, scale=0.5)]
    cw = sizes[loc("clearscores.png").replace("-cn", "")][0]
    out.append(img(loc("clearscores.png"), 0.01 * W + cw / 2, 0.95 * H))
    mw = sizes["menu.png"][0]
    out.append(img(loc("menu.png"), 0.99 * W - mw / 2, 0.041 * H))
    d = sizes["big_dot.png"][0]
    for c in range(10):
        x = W / 2 - 6.75 * d + 1.5 * d * c
        out.append(img("big_dot.png", x, 0.05 * H))
        if c == 0:
            out.append(img("small_dot.png", x, 0.05 * H))
    bw, bh = sizes["chapter_board1.png"]
    cw, ch = sizes["levelbuttonnormal.png"]
    for page, bx, s in ((0, W / 2, 1.0), (1, W / 2 + 240, 0.8)):
        by = 0.45 * H
        out.append(img("chapter_board1.png", bx, by, scale=s))
        gx = (bw - 3 * cw) / 4.0
        gy = (0.8 * bh - 3 * ch) / 4.0
        x0 = -bw / 2 + gx + cw / 2
        y0 = bh / 2 - gy - ch / 2
        for i in range(9):
            col, r = i % 3, i // 3
            x = bx + s * (x0 + (gx + cw) * col)
            y = by + s * (y0 - (gy + ch) * r)
            level = 9 * page + i + 1
            locked = level > 4
            out.append(img("levelbuttonnormal.png", x, y, scale=s, opacity=0.8 if locked else 1.0))
            if locked:
                out.append(img("lock.png", x, y, scale=s))
            else:
                out.append(text(str(level), x - s * cw / 2 + s * 0.5 * cw, y - s * ch / 2 + s * 0.6 * ch, 20 * s))
                stars = (3, 2, 1, 0)[i] if i < 4 else 0
                for k in range(3):
                    name = "yellowstar.png" if k < stars else "greystar.png"
                    out.append(img(name, x - s * cw / 2 + s * (12 + 12 * k), y - s * ch / 2 + s * 10, scale=s))
        out.append(text("CHAPTER %d" % (page + 1), bx, by - s * 0.38 * bh, 16 * s))
    return out


def steer(sizes, lang):
    loc = (lambda n: n[:-4] + "-cn.png") if lang == "zh" else (lambda n: n)
    tw, th = sizes["choose_steer.png"]
    out = [img("background_level.png", W / 2, H / 2), img(loc("choose_steer.png"), W / 2, 0.45 * H)]
    cw, ch = sizes["choose_steer_tilt.png"]
    # the cards carry their names below their squares; the squares sit on the board's frames
    out += row([loc("choose_steer_tilt.png"), loc("choose_steer_touch.png")], W / 2,
               0.45 * H - 0.08 * th - 0.5 * (ch - cw), 0.3 * cw, sizes)
    return out


def result(sizes, lang, passed=True):
    loc = (lambda n: n[:-4] + "-cn.png") if lang == "zh" else (lambda n: n)
    out = [img("background_pass.png", W / 2, H / 2), ("shade", 64), img("cloud1.png", 0.3 * W, 0.7 * H, scale=0.5)]
    items = ([loc("pass_next.png")] if passed else []) + [loc("pass_retry.png"), loc("pass_choose.png"),
                                                         loc("pass_garage.png"), loc("pass_share.png")]
    rw = sizes["pass_retry.png"][0]
    out += column(items, rw, 0.6 * H, 0.03 * H, sizes)
    notice = loc("congratulations.png" if passed else "gameover_crash.png")
    nw = sizes[notice.replace("-cn", "")][0]
    out.append(img(notice, W - 0.55 * nw, 0.75 * H))
    if passed:
        out.append(img("woodboard3.png", 0.85 * W, 0.48 * H))
        out.append(text("Score:457", 0.85 * W, 0.48 * H))
        for k, x in enumerate((0.75, 0.85, 0.95)):
            out.append(img("yellowstarbig.png" if k < 2 else "greystarbig.png", x * W, 0.6 * H))
        bike = "motorbike6.png"
        bh = sizes[bike][1]
        out.append(img(bike, W / 2, 0.4 * H))
        ch = sizes["changebike.png"][1]
        out.append(img(loc("changebike.png"), W / 2, 0.4 * H - bh / 2 - ch))
    return out


def pause(sizes, lang):
    loc = (lambda n: n[:-4] + "-cn.png") if lang == "zh" else (lambda n: n)
    out = race(sizes, lang)
    out = [o for o in out if not (o[0] == "img" and o[1] in ("woodboard3.png", "game_level.png", "game_level-cn.png",
                                                            "cargo.png", "clock.png", "accelerate.png", "brake.png",
                                                            "clockwise.png", "counterclockwise.png"))
           and o[0] != "text"]
    out.append(("shade", 64))
    out.append(img(loc("paused.png"), 0.5 * W, 0.7 * H))
    items = [loc(n) for n in ("pause_resume.png", "pause_restart.png", "pass_garage.png", "pause_menu.png",
                              "pass_choose.png", "pass_share.png")]
    out += column(items, 0.5 * W, 0.35 * H, 0.03 * H, sizes)
    ew, eh = sizes["effectOnNormal.png"]
    out.append(img("effectOnNormal.png", 0.6 * ew, 0.6 * eh))
    return out


def garage(sizes, lang):
    loc = (lambda n: n[:-4] + "-cn.png") if lang == "zh" else (lambda n: n)
    out = [img("background_wall.png", W / 2, 0.4 * H)]
    y = 0.37 * H
    out.append(img("motorbike.png", 0.15 * W, y))
    out.append(img("motorbike3.png", 0.85 * W, y))
    out.append(img("motorbike2.png", W / 2, y))
    out.append(img("background_shop.png", W / 2, 0.5 * H))
    mw = sizes["menu.png"][0]
    out.append(img(loc("menu.png"), 0.99 * W - mw / 2, 0.041 * H))
    sw = sizes["garage_selected.png"][0]
    out += row([loc("garage_prev.png"), loc("garage_buy.png"), loc("garage_next.png")], W / 2, 0.16 * H, 0.8 * sw,
               sizes)
    bh = sizes["woodboard3.png"][1]
    bw = sizes["woodboard3.png"][0]
    out.append(img("woodboard3.png", W / 2, bh))
    out.append(img("cargo.png", W / 2 - bw / 2 + sizes["cargo.png"][0] / 2, bh))
    out.append(text("1250", W / 2, bh))
    out.append(text("Price: 200 coins", W / 2, 0.565 * H))
    mcw = sizes["morecoins.png"][0]
    out.append(img(loc("morecoins.png"), W - 0.6 * mcw, 0.37 * H))
    return out


def about(sizes, lang):
    out = [img("background_game.png", 0, 0, 0, 0)]
    lw = sizes["logo.png"][0]
    out.append(img("logo.png", 0.75 * lw, 0.5 * H))
    out.append(img("icon.png", 0.8 * W, 0.5 * H, scale=1.2))
    names = ["board1.png"] * 3
    bh = sizes["board1.png"][1]
    top = 0.6 * H + (3 * bh + 2 * 0.05 * H) / 2
    for i, label in enumerate(("Share", "More games", "Menu")):
        y = top - bh / 2 - i * (bh + 0.05 * H)
        out.append(img(names[i], W / 2, y))
        out.append(text(label, W / 2, y))
    if lang == "zh":
        out += row(["userrule.png", "privacy.png"], W / 2, 0.3 * H, 0.05 * H, sizes)
    else:
        out.append(img("privacypolicy.png", W / 2, 0.3 * H))
    out.append(text("Version 3.61.69-M", W / 2, 0.1 * H, 16, "#646464"))
    return out


SCREENS = [("race", race), ("main menu", main_menu), ("exit notice", exit_notice), ("chapter selection", chapters),
           ("steering chooser", steer), ("level result", result), ("pause menu", pause), ("garage", garage),
           ("about", about)]


def ground_markup(points, zoom, ox, oy, tag):
    """The hill line drawn the way the race draws it: the fill texture below, the 18-point band above."""
    def P(x, y):
        return ox + x * zoom, oy + (H - y) * zoom

    poly = [P(x, y) for x, y in points] + [P(points[-1][0], -10), P(points[0][0], -10)]
    out = ['<defs><pattern id="%sfill" width="%s" height="%s" patternUnits="userSpaceOnUse" x="%s" y="%s">'
           '<image width="%s" height="%s" href="assets/2x/terrain2.png"/></pattern></defs>' % (
               tag, fmt(128 * zoom), fmt(128 * zoom), fmt(ox), fmt(oy), fmt(128 * zoom), fmt(128 * zoom))]
    out.append('<polygon points="%s" fill="url(#%sfill)"/>' % (
        " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in poly), tag))
    for i, ((ax, ay), (bx, by)) in enumerate(zip(points, points[1:])):
        th = math.atan2(by - ay, bx - ax)
        o = (-18 * math.sin(th), 18 * math.cos(th))
        quad = [P(ax, ay), P(bx, by), P(bx + o[0], by + o[1]), P(ax + o[0], ay + o[1])]
        tx, ty = P(ax + o[0], ay + o[1])
        pid = "%sband%d" % (tag, i)
        out.append('<defs><pattern id="%s" width="%s" height="%s" patternUnits="userSpaceOnUse" '
                   'patternTransform="translate(%s %s) rotate(%s)"><image width="%s" height="%s" '
                   'href="assets/2x/terrain1.png"/></pattern></defs>' % (
                       pid, fmt(128 * zoom), fmt(128 * zoom), fmt(tx), fmt(ty), fmt(-math.degrees(th)),
                       fmt(128 * zoom), fmt(128 * zoom)))
        # a little overlap at each joint closes the wedges as the race's joint triangles do
        out.append('<polygon points="%s" fill="url(#%s)"/>' % (" ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in quad),
                                                               pid))
    return "".join(out)


def bike_markup(entries, bike, x, y, angle, zoom, ox, oy, level=0):
    """The bike, its wheels and the rider placed as the race layers them."""
    e = entries[bike]
    kind = e.params.get("kind")
    hub_y = KINDS[kind]["hub_y"]
    wheels = e.params.get("wheels", "")
    quad = kind in ("quad", "monster")
    build = "low" if kind == "dirt" else ("type3" if kind == "sport" else "high")
    suffix = "" if level == 0 else str(level + 1)
    cx, cy = ox + x * zoom, oy + (H - y) * zoom
    items = []

    def put(z, order, name, px, py, ang):
        ent = entries[name]
        items.append((z, order, '<image x="%s" y="%s" width="%s" height="%s" href="assets/2x/%s" '
                                'transform="rotate(%s %s %s)"/>' % (
                                    fmt(px * zoom - ent.w * zoom / 2), fmt(-py * zoom - ent.h * zoom / 2),
                                    fmt(ent.w * zoom), fmt(ent.h * zoom), name, fmt(-ang), fmt(px * zoom),
                                    fmt(-py * zoom))))

    pose = POSES[build]
    put(-15, 5, "head%s.png" % suffix, pose[0][0], pose[0][1], pose[0][2])
    wz = -8 if quad else -12
    put(wz, 1, "wheel_l%s.png" % wheels, -HUB_X, hub_y, 0)
    put(wz, 2, "wheel_r%s.png" % wheels, HUB_X, hub_y, 0)
    if quad:
        put(-12, 3, "wheel_6_shadow.png", -HUB_X - 2, hub_y, 0)
        put(-12, 4, "wheel_6_shadow.png", HUB_X - 4, hub_y, 0)
    put(-10, 0, bike, 0, 0, 0)
    for i, part in enumerate(PART_ORDER[1:], 1):
        put(-10, 5 + i, "%s%s.png" % (part, suffix), pose[i][0], pose[i][1], pose[i][2])
    items.sort(key=lambda t: (t[0], t[1]))
    return '<g transform="translate(%s %s) rotate(%s)">%s</g>' % (fmt(cx), fmt(cy), fmt(-angle),
                                                                 "".join(m for _, _, m in items))


def render(screen, sizes, entries, lang, zoom, ox, oy):
    """SVG markup of one screen mock-up at (ox, oy) of the sheet, zoom sheet pixels a point."""
    body = ['<svg x="%s" y="%s" width="%s" height="%s" viewBox="%s %s %s %s" overflow="hidden">' % (
        fmt(ox), fmt(oy), fmt(W * zoom), fmt(H * zoom), fmt(ox), fmt(oy), fmt(W * zoom), fmt(H * zoom))]
    for it in screen(sizes, lang):
        kind = it[0]
        if kind == "img":
            _, name, x, y, ax, ay, scale, rot, opacity = it
            base = name.replace("-cn.png", ".png")
            w, h = sizes[base]
            px, py = ox + x * zoom, oy + (H - y) * zoom
            body.append('<g transform="translate(%s %s) rotate(%s) scale(%s)" opacity="%s"><image x="%s" y="%s" '
                        'width="%s" height="%s" href="assets/2x/%s"/></g>' % (
                            fmt(px), fmt(py), fmt(rot), fmt(scale), fmt(opacity), fmt(-ax * w * zoom),
                            fmt(-(1 - ay) * h * zoom), fmt(w * zoom), fmt(h * zoom), name))
        elif kind == "text":
            _, s, x, y, size, colour = it
            body.append('<text x="%s" y="%s" font-family="Roboto Slab" font-weight="bold" font-size="%s" '
                        'text-anchor="middle" fill="%s">%s</text>' % (
                            fmt(ox + x * zoom), fmt(oy + (H - y + size * 0.36) * zoom), fmt(size * zoom), colour,
                            s.replace("&", "&amp;")))
        elif kind == "shade":
            body.append('<rect x="%s" y="%s" width="%s" height="%s" fill="#000" opacity="%s"/>' % (
                fmt(ox), fmt(oy), fmt(W * zoom), fmt(H * zoom), fmt(it[1] / 255.0)))
        elif kind == "ground":
            body.append(ground_markup(it[1], zoom, ox, oy, "s%d%d" % (int(ox), int(oy))))
        elif kind == "way":
            pts_ = " ".join("%s,%s" % (fmt(ox + x * zoom), fmt(oy + (H - y) * zoom)) for x, y in it[1])
            body.append('<polyline points="%s" fill="none" stroke="#785215" stroke-opacity="0.5" stroke-width="%s"/>'
                        % (pts_, fmt(2 * zoom)))
        elif kind == "bike":
            _, bike, x, y, angle, level = it
            body.append(bike_markup(entries, bike, x, y, angle, zoom, ox, oy, level))
    body.append("</svg>")
    return "".join(body)
