"""The kill test: the game is killed with SIGKILL while it saves, then started again on what it
left. A kill lands right after a chosen save ("write data done") plus a random delay of up to a
few milliseconds, so most kills fall inside the next save, and some between two saves that belong
together (a purchase's debit and its product).

After each kill: the profile is a complete file (the one before the run, or one the run saved),
its values are ones the game writes, the books balance (coins plus the prices of the owned
products never drop: a purchase moves coins into a product), and the game starts on it, reads it
and leaves no temporary file behind."""
import os
import random
import signal
import subprocess
import threading
import time

import harness

# Scenarios: what the run does and its command line. Each ends in a long wait rather than
# quitting, so that every run is killed.
SOUND = ["wait 300"] + ["tap 28 28", "wait 8"] * 40 + ["wait 100000"]
GARAGE = (["wait 300", "tap 284 31.2", "wait 60"]
          + ["tap 457.2 51.2", "wait 35", "tap 284 51.2", "wait 12", "tap 284 51.2", "wait 12"] * 17
          + ["back", "wait 100000"])
RACE = (["wait 5"] + ["down 1 32 32", "wait 30", "up 1", "wait 15"] * 40
        + ["wait 200", "tap 120 259.2", "wait 60"]
        + ["down 1 32 32", "wait 30", "up 1", "wait 15"] * 10 + ["wait 100000"])
SCENARIOS = [
    ("sound toggles", SOUND, []),
    ("garage purchases", GARAGE, []),
    ("finished race", RACE, ["--level", "1", "--steer", "touch"]),
]


def measure(game, work, env):
    """How many saves each scenario makes and how long it takes to make them, from one whole run
    of each (the script's last wait cut to a quit): the kills are spread over those."""
    timing = {}
    for name, script, args in SCENARIOS:
        data = os.path.join(work, "measure-" + name.replace(" ", "-"))
        os.makedirs(data, exist_ok=True)
        harness.write_profile(data, harness.rich_profile(random.Random(0)))
        script_file = os.path.join(data, "script.txt")
        with open(script_file, "w") as f:
            f.write("\n".join(script[:-1] + ["quit"]) + "\n")
        start = time.monotonic()
        r = subprocess.run([game, "--headless", "--seed", "1", "--data-dir", data, "--script", script_file] + args,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        saves = r.stderr.count(b"write data done")
        timing[name] = (max(1, saves), time.monotonic() - start)
    return timing


def kill_once(game, work, index, seed, env, timing):
    """One kill; returns (verdict kind, problem or ''). `timing` is what measure() found."""
    rng = random.Random(seed * 1000003 + index)
    name, script, args = SCENARIOS[index % len(SCENARIOS)]
    saves, seconds = timing[name]
    data = os.path.join(work, "kill%05d" % index)
    os.makedirs(data, exist_ok=True)
    before = harness.rich_profile(rng)
    if name == "finished race":
        # An empty purse: a wreck's repair (the one spending that buys nothing) is never charged.
        before.coins = 0
    harness.write_profile(data, before)
    script_file = os.path.join(data, "script.txt")
    with open(script_file, "w") as f:
        f.write("\n".join(script) + "\n")
    prices = harness.product_prices()

    # Half the kills follow a save by a few milliseconds, half land anywhere in the busy part.
    after_save = rng.randint(1, saves) if index % 2 else 0
    delay = rng.uniform(0, 0.004)
    p = subprocess.Popen([game, "--headless", "--seed", str(index), "--data-dir", data,
                          "--script", script_file] + args,
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         env=env, start_new_session=True)
    killed = threading.Event()

    def kill():
        if not killed.is_set():
            killed.set()
            os.killpg(p.pid, signal.SIGKILL)

    # A run that saves less than we waited for is killed at a random moment instead.
    timer = threading.Timer(rng.uniform(0.02, seconds * 1.2), kill)
    timer.start()
    seen = 0
    for raw in p.stderr:
        if b"write data done" in raw:
            seen += 1
            if seen == after_save:
                time.sleep(delay)
                kill()
    p.wait()
    timer.cancel()
    if not killed.is_set():
        return "not killed", ""

    problem = check_after_kill(data, before, prices)
    if problem:
        return "lost", "%s: %s" % (name, problem)
    # The game starts on what the kill left.
    verdict, err = harness.run_game(game, ["--headless", "--frames", "5", "--data-dir", data], 60, env)
    if verdict.kind != "ok":
        return verdict.kind, "restart: " + verdict.detail
    if "read data" not in err:
        return "lost", "restart did not read the profile: " + harness.last_line(err)
    # Whatever a killed save left is swept when the game starts (the replays folder is the game's).
    left = sorted(set(os.listdir(data)) - {"profiledata", "script.txt", "replays"})
    if left:
        return "lost", "left behind after the restart: " + ", ".join(left)
    return "ok", ""


def check_after_kill(data, before, prices):
    path = os.path.join(data, "profiledata")
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        return "profile gone (%s)" % e.strerror
    now = harness.Profile.from_bytes(raw)
    if now is None:
        return "profile of %d bytes" % len(raw)
    bad = now.problems()
    if bad:
        return "profile holds " + ", ".join(bad)
    if now.books(prices) < before.books(prices):
        return "books dropped from %d to %d (coins %d -> %d)" % (
            before.books(prices), now.books(prices), before.coins, now.coins)
    return ""
