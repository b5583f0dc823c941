#!/usr/bin/env python3
"""Pictures of every screen of the game, for a person to look at.

Writes an input script for one window size and runs the built game with it offscreen, once per
window size and language, plus a short run with the advertisement answers switched on for the ad
pause. The pictures land in OUT as <screen>-<lang>-<W>x<H>.png.

    tests/scripts/screens.py --game build/ridgeline           # into /tmp/ridgeline-screens
    tests/scripts/screens.py --game build/ridgeline --out /tmp/screens --window 800x480 --lang zh
    tests/scripts/screens.py --window 1280x720 --print     # only print the script

The taps follow the screens' layout code: positions in design points, 320 high, with the width
from the window's aspect ratio, so x depends on the window and y does not.
"""
import argparse
import os
import subprocess
import sys
import tempfile


def design_width(w, h):
    ratio = min(max(w / h, 1.5), 2.25)
    return int(ratio * 320)


class Layout:
    """Where the buttons of each screen are, for a design width W (the height is always 320)."""

    def __init__(self, W):
        self.W = W
        c = W / 2
        self.exit_no = (c + 80, 160)  # two 96-wide buttons 64 apart, centred
        self.about = (0.8 * W, 21.6)
        self.play = (c, 122.4)
        self.level1 = (c - 67, 226.8)  # the first of the board's 3 x 3 grid
        self.clear = (0.01 * W + 55, 304)
        self.clear_no = (c + 67.2, 128)  # two 96-wide answers 38.4 apart, centred
        self.dot = lambda chapter: (c - 6.75 * 14 + 1.5 * 14 * chapter, 16)
        self.tilt = (c - 91, 121.6)
        self.touch = (c + 91, 121.6)
        self.accelerate = (32, 32)  # the buttons' centres, half their picture from the corners
        self.counterclockwise = (W - 32, 32)
        self.throttle_half = (0.7 * W, 150)  # the right half of the screen, clear of the HUD column
        self.pause = (0.9 * W, 217.0)  # the fourth board of the HUD's column
        self.resume = (c, 196.0)
        # The result screen's column sits one button width from the left edge.
        self.passed = {"next": (120, 259.2), "retry": (120, 225.6), "choose": (120, 192.0),
                       "garage": (120, 158.4)}
        self.failed = {"retry": (120, 242.4), "choose": (120, 208.8), "garage": (120, 175.2)}
        self.garage_next = (c + 173.2, 51.2)
        self.garage_buy = (c, 51.2)


def pt(p):
    return f"{p[0]:.1f} {p[1]:.1f}"


def ride(finger_at, pulses, on=30, off=15):
    """Throttle in pulses: a steady hand that keeps the bike's front wheel down on level 1."""
    lines = []
    for _ in range(pulses):
        lines += [f"down 1 {pt(finger_at)}", f"wait {on}", "up 1", f"wait {off}"]
    return lines


def screens_script(L, out, tag):
    def shot(name):
        # The picture is taken after the frame, with every input of that frame: the next command
        # waits for the following frame.
        return f"shot {os.path.join(out, f'{name}-{tag}.png')}\nwait 1"

    s = ["# every screen, in the order a player meets them",
         "wait 30", shot("splash"),
         "wait 330", shot("main_menu"),
         "back", "wait 20", "back", "wait 45", shot("exit_notice"),
         f"tap {pt(L.exit_no)}", "wait 45",
         f"tap {pt(L.about)}", "wait 45", shot("about"),
         "back", "wait 60",
         f"tap {pt(L.play)}", "wait 45", shot("chapters"),
         f"tap {pt(L.clear)}", "wait 30", shot("clear_scores_notice"),
         f"tap {pt(L.clear_no)}", "wait 30",
         f"tap {pt(L.dot(1))}", "wait 60", shot("level_board_locked"),
         f"tap {pt(L.dot(0))}", "wait 60",
         f"tap {pt(L.level1)}", "wait 45", shot("steer_chooser"),
         f"tap {pt(L.tilt)}", "wait 45", "tilt 0.02"]
    s += ride(L.throttle_half, 8)
    s += [f"down 1 {pt(L.throttle_half)}", "wait 20", shot("race_tilt"), "up 1", "wait 10",
          f"tap {pt(L.pause)}", "wait 20", shot("pause_menu"),
          f"tap {pt(L.resume)}", "wait 10"]
    s += ride(L.throttle_half, 40)
    s += ["wait 200", shot("result_passed"),
          f"tap {pt(L.passed['choose'])}", "wait 60", shot("chapters_after_race"),
          f"tap {pt(L.level1)}", "wait 45",
          f"tap {pt(L.touch)}", "wait 45", "tilt 0"]
    s += ride(L.accelerate, 6)
    # Leaning back on full throttle flips the bike over onto the rider.
    s += [f"down 1 {pt(L.accelerate)}", "wait 20", shot("race_touch"),
          f"down 2 {pt(L.counterclockwise)}", "wait 300", "up 2", "up 1",
          "wait 60", shot("result_crash"),
          f"tap {pt(L.failed['garage'])}", "wait 60", shot("garage"),
          f"tap {pt(L.garage_next)}", "wait 45", shot("garage_buy"),
          f"tap {pt(L.garage_buy)}", "wait 20", shot("garage_choose"),
          f"tap {pt(L.garage_buy)}", "wait 20", shot("garage_selected"),
          "back", "wait 60",
          f"tap {pt(L.play)}", "wait 45",
          f"tap {pt(L.level1)}", "wait 45",
          f"tap {pt(L.tilt)}", "wait 45",
          # Standing still until the clock runs out.
          "wait 4000", shot("result_timeup"),
          "quit"]
    return s


def ad_pause_script(out, tag):
    return ["# the ad pause over the main menu, asked for by the first back press",
            "wait 330", "back", "wait 20",
            f"shot {os.path.join(out, f'ad_pause-{tag}.png')}", "wait 120", "quit"]


def run(game, script_lines, window, lang, host_answers):
    with tempfile.TemporaryDirectory() as data, tempfile.NamedTemporaryFile("w", suffix=".txt") as f:
        f.write("\n".join(script_lines) + "\n")
        f.flush()
        args = [game, "--window", window, "--lang", lang, "--seed", "5", "--data-dir", data,
                "--script", f.name, "--trace"]
        for h in host_answers:
            args += ["--host", h]
        # Mesa draws with a thread per core unless told otherwise; the machine is shared.
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                   LP_NUM_THREADS=os.environ.get("LP_NUM_THREADS", "2"))
        r = subprocess.run(args, env=env, stderr=subprocess.PIPE, text=True)
        for line in r.stderr.splitlines():
            if line.startswith("trace:") or "screenshot" in line:
                print("   ", line)
        return r.returncode


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--game", default="build/ridgeline")
    p.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "ridgeline-screens"))
    p.add_argument("--window", action="append", help="WxH (default: 1280x720 and 800x480)")
    p.add_argument("--lang", action="append", choices=["en", "zh"], help="default: both")
    p.add_argument("--print", action="store_true", help="print the script of the first window only")
    a = p.parse_args()
    windows = a.window or ["1280x720", "800x480"]
    langs = a.lang or ["en", "zh"]
    out = os.path.abspath(a.out)
    failed = 0
    for window in windows:
        w, h = (int(v) for v in window.split("x"))
        L = Layout(design_width(w, h))
        for lang in langs:
            tag = f"{lang}-{window}"
            if a.print:
                print("\n".join(screens_script(L, out, tag)))
                return 0
            os.makedirs(out, exist_ok=True)
            print(f"{tag}:")
            failed |= run(a.game, screens_script(L, out, tag), window, lang, [])
            failed |= run(a.game, ad_pause_script(out, tag), window, lang,
                          ["geneAD:3=1", "geneAD:7=1"])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
