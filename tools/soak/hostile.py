#!/usr/bin/env python3
"""Hostile files and folders: the game on a read-only or full data folder, with a profile that is
a directory, a dangling link or a FIFO, with pictures, sounds, the font or a level file missing or
cut short, with a script or settings file that never ends. In each case the game must say what is
wrong in one line naming the file, keep what was saved, and go on or exit cleanly (no crash, no
sanitizer report, no hang).

    tools/soak/hostile.py --game build-sanitize/ridgeline --assets build/assets

A full disk is a small tmpfs in a mount namespace of its own (as root, or in a user namespace);
where neither is allowed, a file-size limit makes every write fail instead. Cases that fail only
because a known fault is not mended yet are marked with the reason; they are reported, not
counted, and say so once they pass."""
import argparse
import concurrent.futures
import glob
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

# Into the main menu, a tap on the sound toggle (a save) and on Play (the click sound), out.
MENU_SCRIPT = ["wait 300", "tap 28 28", "wait 30", "tap 28 28", "wait 30", "quit"]


def mount_prefix():
    """How to get a mount namespace of our own: as root directly, else in a user namespace."""
    for prefix in (["unshare", "-m"], ["unshare", "-r", "-m"]):
        try:
            r = subprocess.run(prefix + ["sh", "-c", "mount -t tmpfs -o size=8k tmpfs /mnt"],
                               capture_output=True, timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            continue
        if r.returncode == 0:
            return prefix
    return None


class Case:
    def __init__(self, name, expect_exit=(0,), names=None, headless=True, args=None, known=None,
                 keep_profile=False, no_file=None, forbid=None, timeout=60):
        self.name = name
        self.expect_exit = expect_exit  # exit codes that count as going on or exiting cleanly
        self.names = names  # the line that says what is wrong names one of these
        self.headless = headless
        self.args = args or []
        self.known = known  # the fault that still makes it fail
        self.keep_profile = keep_profile  # the saved profile must come through unchanged
        self.no_file = no_file  # a file that must not be left behind (a broken picture)
        self.forbid = forbid or []  # log texts that say the game took the file for what it is not
        self.timeout = timeout


class Runner:
    def __init__(self, game, assets, work):
        self.game = os.path.abspath(game)
        self.assets = os.path.abspath(assets)
        self.work = work
        self.mount = mount_prefix()

    def assets_without(self, case_dir, name, how):
        """A copy of the assets (links to the built files) with the files `name` matches missing,
        cut short or broken;
        the levels folder beside it, as the build lays them out."""
        copy = os.path.join(case_dir, "assets")
        shutil.copytree(self.assets, copy, symlinks=True,
                        copy_function=lambda s, d: os.symlink(os.path.abspath(s), d))
        levels = os.path.join(os.path.dirname(self.assets), "levels")
        shutil.copytree(levels, os.path.join(case_dir, "levels"), symlinks=True,
                        copy_function=lambda s, d: os.symlink(os.path.abspath(s), d))
        root = copy if "level" not in name else os.path.join(case_dir, "levels")
        for path in glob.glob(os.path.join(root, name)) + glob.glob(os.path.join(root, "2x", name)):
            real = os.path.realpath(path)
            os.unlink(path)
            if how in ("cut", "half"):
                # Binary files keep their first bytes; a text file stops inside a line.
                with open(real, "rb") as f:
                    data = f.read()
                with open(path, "wb") as f:
                    f.write(data[:64] if how == "cut" else data[: len(data) // 2 + 7])
            elif how == "header":
                with open(path, "w") as f:
                    f.write("ridgeline-levle 1\nsegment 800 200\n0 0\n1 0\n")
        return copy

    def game_alone(self, case_dir):
        """The game where no assets or levels lie beside it, so that it finds only the copy the
        case made (a hard link where the file system allows, else a copy)."""
        folder = os.path.join(case_dir, "bin")
        os.makedirs(folder)
        game = os.path.join(folder, "ridgeline")
        try:
            os.link(self.game, game)
        except OSError:
            shutil.copy2(self.game, game)
        return game

    def run(self, case, data, extra_env=None, setup=None, after=None, fsize=None, game=None):
        """Runs the game for one case; setup/after are shell lines run inside the mount namespace
        around it. Returns (verdict, stderr)."""
        args = ["--seed", "3", "--data-dir", data, "--trace"] + case.args
        if case.headless:
            args.insert(0, "--headless")
        env = harness.sanitizer_env(dict({"RIDGELINE_ASSETS": self.assets}, **(extra_env or {})))
        cmd = [game or self.game] + args
        if setup or after:
            shell = "%s\n\"$@\"\nrc=$?\n%s\nexit $rc" % (setup or ":", after or ":")
            cmd = (self.mount or []) + ["sh", "-c", shell, "sh"] + cmd

        def limit():
            if fsize is not None:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, fsize))

        p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             env=env, start_new_session=True, preexec_fn=limit)
        timed_out = False
        try:
            _, err = p.communicate(timeout=case.timeout)
        except subprocess.TimeoutExpired:
            timed_out = True
            os.killpg(p.pid, signal.SIGKILL)
            _, err = p.communicate()
        err = err.decode("utf-8", "replace")
        return harness.judge(p.returncode, err, timed_out, case.expect_exit), err


def check(case, verdict, err, profile_before=None, profile_path=None):
    """What is wrong with how the game took the case, or ''."""
    if verdict.kind != "ok":
        return "%s: %s" % (verdict.kind, verdict.detail)
    for text in case.forbid:
        if text in err:
            return "logged %r" % text
    if case.names and not any(n in line for line in err.splitlines() for n in case.names):
        return "no line names %s" % " or ".join(case.names)
    if case.keep_profile:
        try:
            with open(profile_path, "rb") as f:
                if f.read() != profile_before:
                    return "the saved profile changed"
        except OSError as e:
            return "the saved profile is gone (%s)" % e.strerror
    if case.no_file and os.path.exists(case.no_file) and os.path.getsize(case.no_file) == 0:
        return "an empty %s was left behind" % os.path.basename(case.no_file)
    return ""


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--game", required=True)
    p.add_argument("--assets", required=True, help="the built assets folder")
    p.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    a = p.parse_args()
    if not os.path.exists(a.game):
        print("%s is not built (make test and make soak build it)" % a.game)
        return 77
    work = tempfile.mkdtemp(prefix="ridgeline-hostile-")
    r = Runner(a.game, a.assets, work)
    pool = concurrent.futures.ThreadPoolExecutor(a.jobs)
    saved = harness.rich_profile(random.Random(7)).to_bytes()
    results = []

    def case_dir(name):
        d = os.path.join(work, name.replace(" ", "_").replace("/", "_"))
        os.makedirs(d)
        return d

    def script(d, lines):
        path = os.path.join(d, "script.txt")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path

    def record(case, thunk):
        results.append((case, pool.submit(thunk)))

    # ---- the data folder and the profile
    c = Case("read-only data folder", names=["profiledata"], keep_profile=True)
    d = case_dir(c.name)
    data = os.path.join(d, "data")
    os.makedirs(data)
    with open(os.path.join(data, "profiledata"), "wb") as f:
        f.write(saved)
    c.args = ["--script", script(d, MENU_SCRIPT)]
    if r.mount:
        thunk = lambda c=c, data=data: r.run(c, data, setup="mount --bind -o ro %s %s" % (data, data))
    else:
        os.chmod(data, 0o555)  # (a root without namespaces writes anyway: then the case fails)
        thunk = lambda c=c, data=data: r.run(c, data)
    record(c, lambda c=c, t=thunk, data=data: check(c, *t(), saved, os.path.join(data, "profiledata")))

    c = Case("full disk", names=["profiledata"], keep_profile=True)
    d = case_dir(c.name)
    data = os.path.join(d, "data")
    os.makedirs(data)
    out = os.path.join(d, "after")
    os.makedirs(out)
    c.args = ["--script", script(d, MENU_SCRIPT)]
    if r.mount:
        # The profile, then a filler to the last byte.
        with open(os.path.join(d, "saved"), "wb") as f:
            f.write(saved)
        setup = ("mount -t tmpfs -o size=8k tmpfs %s && cp %s/saved %s/profiledata && "
                 "(dd if=/dev/zero of=%s/filler bs=1k count=16 2>/dev/null; true)" % (data, d, data, data))
        thunk = lambda c=c, data=data, setup=setup, out=out: r.run(
            c, data, setup=setup, after="cp %s/profiledata %s/" % (data, out))
    else:
        with open(os.path.join(out, "profiledata"), "wb") as f:
            f.write(saved)
        thunk = lambda c=c, out=out: r.run(c, out, fsize=100)
    record(c, lambda c=c, t=thunk, out=out: check(c, *t(), saved, os.path.join(out, "profiledata")))

    c = Case("screenshot on a full disk", expect_exit=(1,), headless=False, names=["shot.png"])
    d = case_dir(c.name)
    shots = os.path.join(d, "shots")
    os.makedirs(shots)
    os.makedirs(os.path.join(d, "after"))
    c.args = ["--frames", "30", "--screenshot", os.path.join(shots, "shot.png")]
    if r.mount:
        c.no_file = os.path.join(d, "after", "shot.png")
        setup = ("mount -t tmpfs -o size=8k tmpfs %s && "
                 "(dd if=/dev/zero of=%s/filler bs=1k count=16 2>/dev/null; true)" % (shots, shots))
        thunk = lambda c=c, d=d, setup=setup, shots=shots: r.run(
            c, os.path.join(d, "data"), setup=setup, after="cp %s/shot.png %s/after/ 2>/dev/null" % (shots, d))
    else:
        c.no_file = os.path.join(shots, "shot.png")
        thunk = lambda c=c, d=d: r.run(c, os.path.join(d, "data"), fsize=100)
    record(c, lambda c=c, t=thunk: check(c, *t()))

    for name, make, forbid, known in [
        ("profile is a directory", lambda p: os.mkdir(p), ["old_version", "read data"], None),
        ("profile is a dangling link", lambda p: os.symlink(p + ".gone", p), [], None),
        ("profile is a FIFO", lambda p: os.mkfifo(p), [], None),
    ]:
        c = Case(name, names=["profiledata"], known=known, forbid=forbid, timeout=15, args=["--frames", "60"])
        data = os.path.join(case_dir(c.name), "data")
        os.makedirs(data)
        make(os.path.join(data, "profiledata"))
        record(c, lambda c=c, data=data: check(c, *r.run(c, data)))

    # ---- pictures, sounds, the font, level files
    for name, victim, how, headless, args, exits, known in [
        # Every page of the atlas, so that whichever the screen draws from is hit.
        ("missing pictures (the atlas pages)", "atlas-*.png", "gone", False, ["--frames", "400"], (0, 1), None),
        ("truncated pictures (the atlas pages)", "atlas-*.png", "cut", False, ["--frames", "400"], (0, 1), None),
        ("truncated atlas index", "atlas.txt", "half", False, ["--frames", "400"], (0, 1), None),
        ("atlas index cut after its comment", "atlas.txt", "cut", False, ["--frames", "400"], (0, 1), None),
        ("missing sound", "click.mp3", "gone", False, None, (0, 1), None),
        ("truncated sound", "menubgaudio.mp3", "cut", False, ["--frames", "400"], (0, 1), None),
        ("missing font", "rockextrabold.ttf", "gone", False, ["--frames", "400"], (0, 1), None),
        ("truncated font", "rockextrabold.ttf", "cut", False, ["--frames", "400"], (0, 1), None),
        ("missing level file", "level02.txt", "gone", True, ["--level", "2", "--frames", "200"], (1,), None),
        ("broken level file", "level02.txt", "header", True, ["--level", "2", "--frames", "200"], (1,), None),
    ]:
        c = Case(name, names=[victim.split("*")[0]], headless=headless, expect_exit=exits, known=known,
                 forbid=["outcome=passed"])
        d = case_dir(c.name)
        assets = r.assets_without(d, victim, how)
        c.args = args or ["--script", script(d, MENU_SCRIPT)]
        game = r.game_alone(d)
        record(c, lambda c=c, d=d, assets=assets, game=game: check(
            c, *r.run(c, os.path.join(d, "data"), extra_env={"RIDGELINE_ASSETS": assets}, game=game)))

    # ---- a race to its result screen with no pictures at all (no atlas page, no loose file)
    c = Case("no pictures at all, a race to its end", names=["cannot find picture"], expect_exit=(0, 1),
             forbid=["outcome=passed"])
    d = case_dir(c.name)
    assets = r.assets_without(d, "*.png", "gone")
    c.args = ["--level", "1", "--script", script(d, ["key Up down", "wait 900", "quit"])]
    game = r.game_alone(d)
    record(c, lambda c=c, d=d, assets=assets, game=game: check(
        c, *r.run(c, os.path.join(d, "data"), extra_env={"RIDGELINE_ASSETS": assets}, game=game)))

    # ---- input that never ends, input that is no file
    d = case_dir("endless input")
    data = os.path.join(d, "data")
    config = os.path.join(d, "config")
    os.makedirs(os.path.join(config, "ridgeline"))
    os.symlink("/dev/zero", os.path.join(config, "ridgeline", "settings.ini"))
    for c, env in [
        (Case("script is /dev/zero", expect_exit=(2,), names=["/dev/zero"], args=["--script", "/dev/zero"]), None),
        (Case("script is a directory", expect_exit=(2,), names=[d], args=["--script", d]), None),
        (Case("settings.ini is /dev/zero", expect_exit=(0, 1), names=["settings.ini"]), {"XDG_CONFIG_HOME": config}),
    ]:
        c.args += ["--frames", "30"]
        c.timeout = 15
        record(c, lambda c=c, env=env: check(c, *r.run(c, data, extra_env=env)))

    # ---- the table
    failed = 0
    width = max(len(c.name) for c, _ in results)
    pool.shutdown()
    print("%-*s  result" % (width, "case"))
    for c, future in results:
        problem = future.result()
        if not problem:
            status = "ok" + ("   (was marked: %s; the mark can go)" % c.known if c.known else "")
        elif c.known:
            status = "known fault: %s [%s]" % (c.known, problem)
        else:
            status = "FAILED: " + problem
            failed += 1
        print("%-*s  %s" % (width, c.name, status))
    if not r.mount:
        print("(no mount namespace here: the full disk was a file-size limit)")
    if failed:
        print("%d case(s) failed; their folders are in %s" % (failed, work))
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
