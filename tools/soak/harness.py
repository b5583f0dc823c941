"""What the fault-harness drivers share: the sanitizer environment, running the game and reading
what a run left behind (its verdict, its profile)."""
import os
import re
import signal
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))

# The profile: 32-bit little-endian ints (see game/state/GameState.h).
LEVELS, PRODUCTS, SETTINGS = 90, 32, 32
FILE_SIZE = 4 * (LEVELS + PRODUCTS + 4 + SETTINGS)
OLD_FILE_SIZE = 4 * (81 + PRODUCTS + 4)
UNLOCKED = 0xFFFF


GL_DRIVERS = ["/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0"]


def sanitizer_env(extra=None):
    """Every report stops the program; leaks are looked for at exit, the libraries' own suppressed."""
    env = dict(os.environ)
    env.update({
        "SDL_VIDEODRIVER": "offscreen",
        "SDL_AUDIODRIVER": "dummy",
        "LP_NUM_THREADS": "1",  # llvmpipe would start a thread per core for each run
        "ASAN_OPTIONS": "halt_on_error=1:detect_leaks=1:abort_on_error=0:exitcode=70:"
                        "detect_stack_use_after_return=1:strict_string_checks=1",
        "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1:exitcode=71",
        "LSAN_OPTIONS": "suppressions=%s:print_suppressions=0:exitcode=72" % os.path.join(HERE, "lsan.supp"),
    })
    # libEGL opens the GL driver and closes it again before the leak check, which then cannot
    # name it: kept loaded, the driver's own leaks carry its name and the suppressions take them.
    drivers = [d for d in GL_DRIVERS if os.path.exists(d)]
    if drivers:
        env["LD_PRELOAD"] = " ".join(drivers + [env["LD_PRELOAD"]] if env.get("LD_PRELOAD") else drivers)
        env["ASAN_OPTIONS"] += ":verify_asan_link_order=0"
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    if extra:
        env.update(extra)
    return env


class Verdict:
    """What one run of the game came to."""
    KINDS = ("ok", "crash", "sanitizer", "leak", "killed", "bad exit")

    def __init__(self, kind, detail=""):
        self.kind = kind
        self.detail = detail


def judge(returncode, stderr, timed_out, ok_codes=(0,)):
    if re.search(r"ERROR: LeakSanitizer", stderr):
        return Verdict("leak", first_line(stderr, "LeakSanitizer"))
    if re.search(r"ERROR: AddressSanitizer|runtime error:|UndefinedBehaviorSanitizer", stderr):
        return Verdict("sanitizer", first_line(stderr, "Sanitizer|runtime error"))
    if timed_out:
        return Verdict("killed", "no end within the time limit")
    if returncode < 0:
        return Verdict("crash", "signal %s" % signal.Signals(-returncode).name)
    if returncode not in ok_codes:
        return Verdict("bad exit", "exit %d: %s" % (returncode, last_line(stderr)))
    return Verdict("ok")


def first_line(text, pattern):
    for line in text.splitlines():
        if re.search(pattern, line):
            return line.strip()[:200]
    return ""


def last_line(text):
    lines = [l for l in text.splitlines() if l.strip()]
    return lines[-1].strip()[:200] if lines else ""


def run_game(game, args, timeout, env=None, cwd=None):
    """Runs the game to its end (or kills it at the time limit); returns (verdict, stderr)."""
    p = subprocess.Popen([game] + args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, env=env or sanitizer_env(), cwd=cwd,
                         start_new_session=True)
    timed_out = False
    try:
        _, err = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        timed_out = True
        os.killpg(p.pid, signal.SIGKILL)
        _, err = p.communicate()
    err = err.decode("utf-8", "replace")
    return judge(p.returncode, err, timed_out), err


# ---- the profile

def product_prices():
    """The garage's price table, read from the game's own source so that there is one copy."""
    with open(os.path.join(SOURCE, "game/state/GameManager.cpp")) as f:
        text = f.read()
    body = re.search(r"kProductPrices\[[^\]]*\]\s*=\s*\{([^}]*)\}", text).group(1)
    prices = [int(v) for v in re.findall(r"-?\d+", body)]
    assert len(prices) == PRODUCTS, "price table not understood"
    return prices


class Profile:
    def __init__(self, scores=None, products=None, bike=0, gear=0, coins=0, settings=None):
        self.scores = scores or [UNLOCKED] + [0] * (LEVELS - 1)
        self.products = products or [1 if i in (0, 6) else 0 for i in range(PRODUCTS)]
        self.wheel = bike
        self.bike = bike
        self.gear = gear
        self.coins = coins
        self.settings = settings or [-1] + [0] * (SETTINGS - 1)

    def to_bytes(self):
        values = self.scores + self.products + [self.wheel, self.bike, self.gear, self.coins] + self.settings
        return struct.pack("<%di" % len(values), *values)

    @staticmethod
    def from_bytes(data):
        """The profile a complete current-layout file holds, or None for anything else."""
        if len(data) != FILE_SIZE:
            return None
        v = list(struct.unpack("<%di" % (FILE_SIZE // 4), data))
        p = Profile()
        p.scores, v = v[:LEVELS], v[LEVELS:]
        p.products, v = v[:PRODUCTS], v[PRODUCTS:]
        p.wheel, p.bike, p.gear, p.coins = v[:4]
        p.settings = v[4:]
        return p

    def books(self, prices):
        """Coins plus what the owned products cost: spending moves value, it never loses it."""
        return self.coins + sum(price for price, owned in zip(prices, self.products) if owned == 1)

    def problems(self):
        """Values no save of the game can produce."""
        bad = []
        if self.coins < 0:
            bad.append("coins %d" % self.coins)
        if any(p not in (0, 1) for p in self.products):
            bad.append("a product flag outside 0/1")
        if not 0 <= self.bike < 12 or not 0 <= self.wheel < 12 or not 0 <= self.gear < 4:
            bad.append("bike %d, wheel %d, gear %d" % (self.bike, self.wheel, self.gear))
        if any(not 0 <= s <= UNLOCKED for s in self.scores):
            bad.append("a score outside 0..65535")
        return bad


def write_profile(data_dir, profile):
    os.makedirs(data_dir, exist_ok=True)
    with open(os.path.join(data_dir, "profiledata"), "wb") as f:
        f.write(profile.to_bytes())


def rich_profile(rng):
    """Every level open, a purse for the whole garage, a few levels already scored."""
    scores = [rng.choice([UNLOCKED, UNLOCKED, rng.randint(0, 900)]) for _ in range(LEVELS)]
    return Profile(scores=scores, coins=rng.choice([30000, 100000]),
                   settings=[rng.choice([-1, 0, 1])] + [0] * (SETTINGS - 1))
