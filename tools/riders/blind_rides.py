#!/usr/bin/env python3
"""Blind rides: how often simple, unseeing riders finish levels with a given lean on the arrow keys.

A blind rider holds the throttle from a start frame and, if asked, leans about once a second for a
short while in a random direction, as a new player does before reading the ground. Each ride is an
input script played by the game itself (headless), so the rides go through the desktop's own input
path. A lean is either the arrow keys as the game maps them (--keys) or a candidate mapping given
as tilt samples (--lean START:FULL:RAMP, g at the first frame, g once held RAMP frames).

    tools/riders/blind_rides.py --levels 1-18 --rides 20 --lean 0.5:0.5:0 --lean 0.1:0.3:30
    tools/riders/blind_rides.py --levels 1-9 --rides 20 --throttle-only

One line per mapping: finished rides, the rate, and the rate per chapter.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

MAX_FRAMES = 12000  # longer than any level's clock


def lean_values(start, full, ramp, frames):
    """Tilt of a lean held for `frames` frames, one value a frame."""
    out = []
    for n in range(frames):
        out.append(full if ramp <= 0 or n >= ramp else start + (full - start) * n / ramp)
    return out


def script_for(rng, lean, start_frame, forward_only=False):
    """lean: None for throttle only, "keys" for the game's arrows, or (start, full, ramp)."""
    lines = ["wait %d" % start_frame, "key Up down"]
    frame = start_frame
    while frame < MAX_FRAMES:
        gap = rng.randint(45, 75)
        lines.append("wait %d" % gap)
        frame += gap
        if lean is None:
            continue
        held = rng.randint(6, 20)
        direction = rng.choice(("Left", "Right"))
        if forward_only:
            direction = "Right"  # nose down, against the motor's pull that loops the bike over
        if lean == "keys":
            lines += ["key %s down" % direction, "wait %d" % held, "key %s up" % direction]
        else:
            sign = 1 if direction == "Right" else -1
            for v in lean_values(*lean, held):
                lines += ["tilt %.5f" % (sign * v), "wait 1"]
            lines.append("tilt 0")
        frame += held
    lines.append("quit")
    return "\n".join(lines) + "\n"


def ride(binary, level, seed, script, data_dir):
    """Plays one script; returns True when the race ended passed."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script)
        path = f.name
    try:
        p = subprocess.Popen(
            [binary, "--headless", "--trace", "--level", str(level), "--seed", str(seed), "--script", path,
             "--data-dir", data_dir, "--frames", str(MAX_FRAMES + 100)],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        passed = False
        for line in p.stderr:
            if line.startswith("trace: race end"):
                passed = "outcome=passed" in line
                break
        p.kill()
        p.wait()
        return passed
    finally:
        os.unlink(path)


def parse_levels(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default="build/ridgeline")
    ap.add_argument("--levels", default="1-18")
    ap.add_argument("--rides", type=int, default=20, help="rides per level and mapping")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--lean", action="append", default=[], help="START:FULL:RAMP tilt of a lean")
    ap.add_argument("--keys", action="store_true", help="lean with the game's own arrow keys")
    ap.add_argument("--throttle-only", action="store_true")
    ap.add_argument("--forward", action="store_true",
                    help="lean only forward (a rider who has learnt that the throttle lifts the nose)")
    args = ap.parse_args()

    mappings = []
    if args.throttle_only:
        mappings.append(("throttle only", None))
    if args.keys:
        mappings.append(("arrow keys", "keys"))
    for m in args.lean:
        s, f, r = m.split(":")
        mappings.append(("lean %s" % m, (float(s), float(f), int(r))))
    if not mappings:
        ap.error("nothing to ride: give --throttle-only, --keys or --lean")
    levels = parse_levels(args.levels)
    data_dir = tempfile.mkdtemp(prefix="blind-rides-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)

    for name, lean in mappings:
        jobs = []
        for level in levels:
            for i in range(args.rides):
                # Ride i of every mapping starts on the same frame with the same seeds.
                rng = random.Random(level * 1000 + i)
                start = 1 + i % 40
                jobs.append((level, 1 + i, script_for(rng, lean, start, args.forward)))
        with ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda j: ride(args.bin, j[0], j[1], j[2], data_dir), jobs))
        done = sum(results)
        chapters = {}
        for (level, _, _), ok in zip(jobs, results):
            c = (level - 1) // 9 + 1
            a, n = chapters.get(c, (0, 0))
            chapters[c] = (a + ok, n + 1)
        per = "  ".join("ch%d %3.0f%%" % (c, 100.0 * a / n) for c, (a, n) in sorted(chapters.items()))
        print("%-22s %4d/%-4d %5.1f%%   %s" % (name, done, len(results), 100.0 * done / len(results), per),
              flush=True)


if __name__ == "__main__":
    sys.exit(main())
