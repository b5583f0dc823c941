#!/usr/bin/env python3
"""Listen-check of the built sounds, offline: decodes every MP3 of the manifest back to PCM with
lame and prints its length, peak and RMS; for looping sounds also how the seam (last sample into
first) compares with the samples around it, where a click would stand out.

    listen_check.py MANIFEST ASSET_DIR [--wav-dir DIR] [--selftest]

--wav-dir   also compare each decoded length with the synthesised WAV the MP3 was made from
--selftest  show the seam figure on deliberately broken copies of each loop (a gap of encoder
            delay at the start, a piece cut away), to see that the measure catches them
Exit status 1 if a file is missing, clips, or a loop's seam stands out.
"""
import array
import math
import os
import subprocess
import sys
import tempfile
import wave

SEAM_LIMIT = 1.0  # seam curvature over the largest curvature within 10 ms; a click stands far above it


def read_manifest(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        lines = [l.split("#", 1)[0].split() for l in f]
    lines = [l for l in lines if l]
    if not lines or lines[0] != ["ridgeline-sound-manifest", "1"]:
        sys.exit(f"{path}: expected 'ridgeline-sound-manifest 1' first")
    for words in lines[1:]:
        if len(words) != 2 or words[1] not in ("effect", "loop", "music"):
            sys.exit(f"{path}: bad line {' '.join(words)!r}")
        entries.append((words[0], words[1]))
    return entries


def read_wav(path):
    with wave.open(path, "rb") as w:
        channels, rate, frames = w.getnchannels(), w.getframerate(), w.getnframes()
        data = array.array("h", w.readframes(frames))
    if sys.byteorder == "big":
        data.byteswap()
    return [data[c::channels] for c in range(channels)], rate


def decode(mp3, tmpdir):
    out = os.path.join(tmpdir, os.path.basename(mp3) + ".wav")
    subprocess.run(["lame", "--decode", "--quiet", mp3, out], check=True)
    return read_wav(out)


def db(v):
    return 20 * math.log10(v) if v > 0 else -math.inf


def seam_ratio(x, window):
    """Curvature at the seam over the largest curvature within `window` samples either side."""
    n = len(x)

    def d2(i):
        return abs(x[(i - 1) % n] - 2 * x[i % n] + x[(i + 1) % n])

    seam = max(d2(n - 1), d2(0))
    around = [d2(i) for i in range(n - window, n - 1)] + [d2(i) for i in range(1, window)]
    return seam / max(max(around), 1.0)


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x)) / 32768 if x else 0.0


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    wav_dir = None
    if "--wav-dir" in argv:
        wav_dir = argv[argv.index("--wav-dir") + 1]
        args.remove(wav_dir)
    if len(args) != 2:
        sys.exit(__doc__)
    manifest, asset_dir = args
    failed = False
    total_bytes = 0
    print(f"{'sound':<16} {'kind':<6} {'ch':>2} {'seconds':>8} {'kB':>6} {'peak dBFS':>9} {'rms dBFS':>8}  seam")
    with tempfile.TemporaryDirectory() as tmp:
        for name, kind in read_manifest(manifest):
            mp3 = os.path.join(asset_dir, name)
            if not os.path.isfile(mp3):
                print(f"{name:<16} MISSING")
                failed = True
                continue
            size = os.path.getsize(mp3)
            total_bytes += size
            chans, rate = decode(mp3, tmp)
            frames = len(chans[0])
            peak = max(max(abs(v) for v in c) for c in chans) / 32768
            level = math.sqrt(sum(rms(c) ** 2 for c in chans) / len(chans))
            line = (f"{name:<16} {kind:<6} {len(chans):>2} {frames / rate:>8.3f} {size / 1024:>6.1f} "
                    f"{db(peak):>9.2f} {db(level):>8.2f}")
            if peak >= 0.9999:
                line += "  CLIPS"
                failed = True
            if kind in ("loop", "music"):
                w = rate // 100
                ratio = max(seam_ratio(c, w) for c in chans)
                head = max(rms(c[: rate // 200]) for c in chans)
                tail = max(rms(c[-(rate // 200):]) for c in chans)
                line += f"  {ratio:.2f} (head {db(head):.1f} / tail {db(tail):.1f} dBFS over 5 ms)"
                if ratio > SEAM_LIMIT:
                    line += "  CLICK"
                    failed = True
                if "--selftest" in argv:
                    delay = 1105  # what an encoder's delay would leave at the start, untrimmed
                    gap = max(seam_ratio(array.array("h", [0] * delay) + c[:-delay], w) for c in chans)
                    cut = max(seam_ratio(c[delay:], w) for c in chans)
                    line += f"  [broken copies: gap {gap:.1f}, cut {cut:.1f}]"
            if wav_dir:
                src = os.path.join(wav_dir, name[:-4] + ".wav")
                if os.path.isfile(src):
                    with wave.open(src, "rb") as w:
                        diff = frames - w.getnframes()
                    line += f"  length vs source {diff:+d} frames"
                    if diff:
                        failed = True
            print(line)
    print(f"total {total_bytes / 1024:.1f} kB")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
