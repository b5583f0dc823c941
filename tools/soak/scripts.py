"""Random input scripts for the soak: races and whole-game flows. Coordinates are design points
(568 x 320 at the default window); the flows lean towards the screens' buttons so that they get
everywhere (positions from the screens' layout code, as in tests/scripts/screens.py)."""

W, H = 568, 320

# Buttons a flow presses: main menu, About, chapters and board, chooser, race HUD and pause menu,
# result screen, garage.
BUTTONS = [
    (284, 122.4), (284, 31.2), (454.4, 21.6), (28, 28), (426, 76.8), (364, 160),  # main menu
    (217, 226.8), (284, 226.8), (351, 226.8), (217, 160), (284, 93),  # level board
    (189.5, 16), (210.5, 16), (231.5, 16), (60, 304),  # chapter dots, clear scores
    (193, 121.6), (375, 121.6),  # steering chooser
    (511.2, 217), (284, 196), (284, 95.2),  # pause board, resume, main menu
    (120, 259.2), (120, 225.6), (120, 192), (120, 158.4), (120, 242.4), (120, 208.8), (120, 175.2),
    (457.2, 51.2), (284, 51.2), (110.8, 51.2),  # garage next, buy / choose, previous
]
KEYS = ["Up", "Down", "Left", "Right", "W", "A", "S", "D", "Escape", "Backspace"]


def point(rng):
    return "%.1f %.1f" % (rng.uniform(-10, W + 10), rng.uniform(-10, H + 10))


def race_script(rng, frames):
    """A rider who does anything: pedals, keys, leans, taps, the back key, leaving the game."""
    lines = ["tilt %.3f" % rng.uniform(-0.05, 0.05)]
    held = set()
    left = frames
    while left > 0:
        r = rng.random()
        if r < 0.30:
            key = rng.choice(KEYS[:8])
            lines.append("key %s %s" % (key, "up" if key in held else "down"))
            held ^= {key}
        elif r < 0.45:
            lines.append("tilt %.3f" % rng.uniform(-1, 1))
        elif r < 0.60:
            finger = rng.randint(0, 3)
            lines.append("down %d %s" % (finger, point(rng)))
            lines.append("wait %d" % rng.randint(1, 40))
            if rng.random() < 0.5:
                lines.append("move %d %s" % (finger, point(rng)))
            lines.append("up %d" % finger)
        elif r < 0.70:
            lines.append("tap %s" % point(rng))
        elif r < 0.74:
            lines.append("back")
        elif r < 0.77:
            lines += ["background", "wait %d" % rng.randint(1, 30), "foreground"]
        elif r < 0.80:
            lines.append("tap %.1f %.1f" % rng.choice(BUTTONS))
        wait = rng.randint(1, 45)
        lines.append("wait %d" % wait)
        left -= wait
    lines.append("quit")
    return lines


def flow_script(rng, frames):
    """A player who wanders through the screens: errands through the menus (a race from the
    level board to its result, the garage, About, the exit notice), with stray taps, keys and
    trips to the background between them."""
    lines = ["wait %d" % rng.randint(200, 260)]  # the splash
    left = frames

    def tap(p, wait=60):
        lines.extend(["tap %.1f %.1f" % p, "wait %d" % wait])
        return wait

    def race():
        used = tap((284, 122.4))  # Play
        if rng.random() < 0.4:
            used += tap(rng.choice(BUTTONS[11:14]))  # another chapter
        used += tap(rng.choice(BUTTONS[6:11]))  # a level
        touch = rng.random() < 0.5
        used += tap((375, 121.6) if touch else (193, 121.6))
        pedal = (32, 32) if touch else (400, 150)
        for _ in range(rng.randint(5, 60)):
            lines.extend(["down 1 %.1f %.1f" % pedal, "wait 30", "up 1", "wait 15"])
            used += 45
            if rng.random() < 0.1:
                key = rng.choice(KEYS[:8])
                lines.extend(["key %s down" % key, "wait %d" % rng.randint(5, 40), "key %s up" % key])
            if rng.random() < 0.03:
                used += tap((511.2, 217), 30)  # pause, then resume or leave
                used += tap(rng.choice([(284, 196), (284, 196), (284, 95.2)]), 30)
        if rng.random() < 0.3:
            lines.append("wait %d" % rng.randint(500, 3000))  # until the clock runs out
        lines.append("wait 200")
        return used + tap(rng.choice(BUTTONS[20:27])) + 200  # a result button

    def garage():
        used = tap((284, 31.2))
        for _ in range(rng.randint(1, 12)):
            used += tap(rng.choice(BUTTONS[27:30]), rng.randint(15, 50))
        lines.append("back")
        return used

    def about():
        used = tap((454.4, 21.6))
        lines.extend(["back", "wait 60"])
        return used + 60

    def exit_notice():
        lines.extend(["back", "wait 20", "back", "wait 40"])
        return 60 + tap((364, 160))

    def stray():
        r = rng.random()
        if r < 0.4:
            lines.append("tap %s" % point(rng))
        elif r < 0.6:
            lines.append("back")
        elif r < 0.75:
            key = rng.choice(KEYS)
            lines.extend(["key %s down" % key, "wait %d" % rng.randint(1, 60), "key %s up" % key])
        elif r < 0.85:
            lines.extend(["background", "wait %d" % rng.randint(1, 30), "foreground"])
        elif r < 0.92:
            lines.append("tilt %.3f" % rng.uniform(-1, 1))
        else:
            lines.append("tap %.1f %.1f" % rng.choice(BUTTONS))
        wait = rng.randint(5, 70)
        lines.append("wait %d" % wait)
        return wait

    errands = [race, race, race, garage, about, exit_notice, stray, stray]
    while left > 0:
        left -= rng.choice(errands)()
        lines.append("wait 60")
        left -= 60
    lines.append("quit")
    return lines
