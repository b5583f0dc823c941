#!/usr/bin/env python3
"""Where a headless race frame's instructions go, against Box2D's step in the same frames.

    bench/frame_split.py [--frames N] [--build DIR] LEVEL [LEVEL ...]

Runs the game headless under callgrind on each level with the throttle held for N frames (default
300, short enough that no level's throttle ride ends), then prints per frame: the whole frame
(Director::mainLoop), b2World::Step, the draw walk (Director::drawScene), everything else, and the
ratio frame / step. Instruction counts repeat exactly from run to run, so two builds can be compared
on a busy machine.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

PARTS = {
    "frame": r"rl::Director::mainLoop\(\)",
    "step": r"b2World::Step\(float, int, int\)",
    "draw": r"rl::Director::drawScene\(\)",
    "update": r"rl::Scheduler::update\(float\)",
}


def inclusive(out_file):
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out_file],
                          capture_output=True, text=True, check=True).stdout
    found = {}
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+) \([^)]*\)\s+\S*?:(.*) \[", line)
        if not m:
            continue
        for key, pattern in PARTS.items():
            if key not in found and re.fullmatch(r"(\?\?\?:)?" + pattern, m.group(2).strip()):
                found[key] = int(m.group(1).replace(",", ""))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("levels", nargs="+", type=int)
    ap.add_argument("--frames", type=int, default=300)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = ap.parse_args()
    game = os.path.join(args.build, "ridgeline")
    print("| level | frame | step | draw | update − step | rest | frame / step |")
    print("|---|--:|--:|--:|--:|--:|--:|")
    with tempfile.TemporaryDirectory(dir="/dev/shm" if os.path.isdir("/dev/shm") else None) as tmp:
        script = os.path.join(tmp, "throttle.txt")
        with open(script, "w") as f:
            f.write(f"key Up down\nwait {args.frames}\nquit\n")
        for level in args.levels:
            out = os.path.join(tmp, f"cg.{level}")
            subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, game,
                            "--headless", "--level", str(level), "--seed", "1", "--script", script,
                            "--data-dir", os.path.join(tmp, "profile")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            c = inclusive(out)
            n = args.frames + 1
            frame, step = c.get("frame", 0) / n, c.get("step", 0) / n
            draw, update = c.get("draw", 0) / n, c.get("update", 0) / n
            rest = frame - draw - update
            print(f"| {level} | {frame:,.0f} | {step:,.0f} | {draw:,.0f} | {update - step:,.0f} | "
                  f"{rest:,.0f} | {frame / step if step else 0:.2f} |")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
