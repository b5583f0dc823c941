#!/usr/bin/env python3
"""The soak: the game (a sanitizer build) plays random input scripts over every level, both
steering modes and both difficulties, and wanders through every screen; it is killed while it
saves; the fuzz targets run. Prints one table and exits 1 when any figure but the runs is not 0.

    tools/soak/soak.py --game build-sanitize/ridgeline --assets build/assets \\
        --runs 1000 --kills 1000 --fuzz build/fuzz --fuzz-runs 1000000
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import killtest  # noqa: E402
import scripts  # noqa: E402

COLUMNS = ["runs", "crashes", "sanitizer reports", "leaks", "kills", "bad exits",
           "lost or corrupt profiles", "fuzz executions", "fuzz findings"]
FUZZ_TARGETS = ["profile_fuzz", "level_fuzz", "script_fuzz", "replay_fuzz"]


def soak_run(game, work, index, seed, env):
    """Run `index` of the soak: races cycle through level x steering x difficulty, every fourth
    run is a whole-game flow. Returns (part, verdict kind, detail, the game's arguments)."""
    rng = random.Random(seed * 7919 + index)
    data = os.path.join(work, "run%05d" % index)
    os.makedirs(data)
    # A fresh player, or one with everything open and coins for the whole garage.
    before = None
    if rng.random() < 0.6:
        before = harness.rich_profile(rng)
        harness.write_profile(data, before)
    args = ["--trace", "--seed", str(rng.randrange(1 << 32)), "--data-dir", data]
    # One flow in five draws through GL (offscreen), with the fonts and the sound; the rest run
    # headless, many times faster.
    args += ["--window", "640x360"] if index % 20 == 7 else ["--headless"]
    if index % 100 == 3:
        # The test suite's walk through every screen, from a fresh profile.
        part = "whole-game flows"
        with open(os.path.join(harness.SOURCE, "tests", "scripts", "whole_game.txt")) as f:
            lines = f.read().splitlines()
        if before:
            os.unlink(os.path.join(data, "profiledata"))
            before = None
    elif index % 4 == 3:
        part = "whole-game flows"
        lines = scripts.flow_script(rng, rng.randint(2000, 6000))
        args += ["--difficulty", rng.choice(["easy", "hard"])]
    else:
        part = "races"
        combo = index - index // 4
        level = 1 + combo % 90
        steer = ["tilt", "touch"][combo // 90 % 2]
        difficulty = ["easy", "hard"][combo // 180 % 2]
        lines = scripts.race_script(rng, rng.randint(300, 1500))
        args += ["--level", str(level), "--steer", steer, "--difficulty", difficulty]
    script = os.path.join(data, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    verdict, err = harness.run_game(game, args + ["--script", script], 300, env)
    if verdict.kind == "ok":
        problem = profile_problem(data, before)
        if problem:
            return part, "lost", problem, args
        shutil.rmtree(data, ignore_errors=True)
    else:
        with open(os.path.join(data, "stderr.txt"), "w") as f:
            f.write(err)
    return part, verdict.kind, verdict.detail, args


def profile_problem(data, before):
    path = os.path.join(data, "profiledata")
    if not os.path.exists(path):
        return "no profile after the run" if before else ""
    with open(path, "rb") as f:
        now = harness.Profile.from_bytes(f.read())
    if now is None:
        return "profile not a whole file"
    bad = now.problems()
    return "profile holds " + ", ".join(bad) if bad else ""


def fuzz(fuzz_dir, name, runs, jobs, seed, work):
    """Runs a fuzz target for `runs` inputs in all, split over `jobs` processes. Returns
    (executions, findings, detail)."""
    exe = os.path.join(fuzz_dir, name)
    if not os.path.exists(exe):
        return 0, 1, "%s not built" % exe
    corpus = os.path.join(work, name + "_corpus")
    os.makedirs(corpus, exist_ok=True)
    seeds = os.path.join(harness.SOURCE, "tools", "fuzz", name + "_corpus")
    per = (runs + jobs - 1) // jobs
    procs = []
    for j in range(jobs):
        artifacts = os.path.join(work, "%s_findings%d" % (name, j)) + os.sep
        os.makedirs(artifacts, exist_ok=True)
        procs.append(subprocess.Popen(
            [exe, "-runs=%d" % per, "-seed=%d" % (seed * 31 + j + 1), "-max_len=16384",
             "-artifact_prefix=" + artifacts, "-print_final_stats=1", corpus, seeds],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE))
    executions, findings, detail = 0, 0, ""
    for p in procs:
        _, err = p.communicate()
        err = err.decode("utf-8", "replace")
        m = re.search(r"stat::number_of_executed_units:\s*(\d+)", err)
        executions += int(m.group(1)) if m else 0
        if p.returncode != 0:
            findings += 1
            detail = detail or harness.first_line(err, r"==ERROR|_fuzz:|runtime error|SUMMARY") or \
                "exit %d" % p.returncode
    return executions, findings, detail


def unit_tests(build_dir, jobs, env):
    """Every test of the sanitizer build. Returns (tests, failed, sanitizer reports, leaks,
    names of the failed tests)."""
    r = subprocess.run(["ctest", "--test-dir", build_dir, "-j", str(jobs), "--timeout", "600",
                        "--output-on-failure"], env=env, capture_output=True, text=True, errors="replace")
    m = re.search(r"tests passed, (\d+) tests failed out of (\d+)", r.stdout)
    if not m:
        return 0, 1, 0, 0, ["ctest: " + harness.last_line(r.stdout + r.stderr)]
    failed_names = re.findall(r"^\s*\d+ - (\S+) \(", r.stdout.split("The following tests FAILED:")[-1], re.M) \
        if int(m.group(1)) else []
    reports = len(re.findall(r"ERROR: AddressSanitizer|runtime error:", r.stdout))
    leaks = len(re.findall(r"ERROR: LeakSanitizer", r.stdout))
    return int(m.group(2)), int(m.group(1)), reports, leaks, failed_names


def print_table(rows):
    widths = [max(len("part"), max(len(r[0]) for r in rows))] + [len(c) for c in COLUMNS]
    fmt = " | ".join("%-*s" if i == 0 else "%*s" for i in range(len(widths)))
    print(fmt % tuple(x for pair in zip(widths, ["part"] + COLUMNS) for x in pair))
    print("-+-".join("-" * w for w in widths))
    for r in rows:
        print(fmt % tuple(x for pair in zip(widths, r) for x in pair))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--game", required=True, help="the game, built with -DRL_SANITIZE=address,undefined")
    p.add_argument("--assets", help="the built assets folder (RIDGELINE_ASSETS)")
    p.add_argument("--runs", type=int, default=1000, help="soak runs (races and flows)")
    p.add_argument("--kills", type=int, default=1000, help="kills while saving")
    p.add_argument("--fuzz", help="folder of the built fuzz targets")
    p.add_argument("--fuzz-runs", type=int, default=1000000, help="executions per fuzz target")
    p.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--unit-tests", metavar="DIR", help="also run every test of this sanitizer build folder")
    p.add_argument("--work", help="keep the runs' folders here (default: a temporary folder)")
    a = p.parse_args()
    if not os.path.exists(a.game):
        print("%s is not built (make test and make soak build it)" % a.game)
        return 77

    env = harness.sanitizer_env({"RIDGELINE_ASSETS": os.path.abspath(a.assets)} if a.assets else None)
    work = a.work or tempfile.mkdtemp(prefix="ridgeline-soak-")
    os.makedirs(work, exist_ok=True)
    game = os.path.abspath(a.game)

    tally = {}
    failures = []

    def count(part, kind, detail, args=None):
        row = tally.setdefault(part, dict.fromkeys(COLUMNS, 0))
        row["runs"] += 1
        column = {"crash": "crashes", "sanitizer": "sanitizer reports", "leak": "leaks",
                  "killed": "kills", "bad exit": "bad exits", "lost": "lost or corrupt profiles",
                  "not killed": "bad exits"}.get(kind)
        if column:
            row[column] += 1
            failures.append("%s: %s: %s%s" % (part, kind, detail, " (" + " ".join(args) + ")" if args else ""))

    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        soak = [pool.submit(soak_run, game, work, i, a.seed, env) for i in range(a.runs)]
        timing = killtest.measure(game, work, env) if a.kills else {}
        kills = [pool.submit(killtest.kill_once, game, work, i, a.seed, env, timing) for i in range(a.kills)]
        for f in soak:
            count(*f.result())
        for f in kills:
            kind, detail = f.result()
            count("kills while saving", kind, detail)
    if a.unit_tests:
        tests, failed, reports, leaks, names = unit_tests(a.unit_tests, a.jobs, env)
        row = tally.setdefault("unit tests, sanitizer build", dict.fromkeys(COLUMNS, 0))
        row.update({"runs": tests, "bad exits": failed, "sanitizer reports": reports, "leaks": leaks})
        failures += ["unit test failed: " + n for n in names]
    if a.fuzz and a.fuzz_runs > 0:
        for name in FUZZ_TARGETS:
            executions, findings, detail = fuzz(a.fuzz, name, a.fuzz_runs, a.jobs, a.seed, work)
            row = tally.setdefault("fuzz " + name, dict.fromkeys(COLUMNS, 0))
            row["fuzz executions"] = executions
            row["fuzz findings"] = findings
            if findings:
                failures.append("fuzz %s: %s" % (name, detail))

    rows = [[part] + [str(t[c]) for c in COLUMNS] for part, t in tally.items()]
    rows.append(["total"] + [str(sum(t[c] for t in tally.values())) for c in COLUMNS])
    print_table(rows)
    print("(kills: runs that hung and were stopped at the time limit; the kill test's own SIGKILLs are its runs)")
    # A few of each kind of failure, each part's first.
    shown = {}
    for f in failures:
        key = f.split(":")[0]
        shown[key] = shown.get(key, 0) + 1
        if shown[key] <= 8:
            print("  " + f)
    for key, n in shown.items():
        if n > 8:
            print("  ... and %d more of %s" % (n - 8, key))
    print("runs kept in %s" % work if failures or a.work else "")
    if not failures and not a.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
