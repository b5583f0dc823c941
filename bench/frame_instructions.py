#!/usr/bin/env python3
"""Instructions per frame from callgrind dumps taken after every timed frame, e.g.

    valgrind --tool=callgrind --dump-instr=no --dump-after="*timedFrame*" \
        --callgrind-out-file=DIR/cg.out build/ride_bench --benchmark_filter='level:1/'
    bench/frame_instructions.py DIR [RIDES]

Instruction counts repeat exactly from run to run, so the slow frames stand out on a busy machine
where timings do not. Prints the median, the mean and the slowest frames (in the order timed) with
their ratio to the median. Given the number of rides the dumps hold (ride_bench's iterations, each
the same ride), also the first ride's p99, slowest frame, first frame and last (hand-over) frame.
"""
import glob
import statistics
import sys


def resolve(ref, names):
    """A function reference "(id) name" or "(id)": its name, learning new ids on the way."""
    ref = ref.strip()
    if ref.startswith("(") and ")" in ref:
        key, _, name = ref[1:].partition(")")
        if name.strip():
            names[key] = name.strip()
        return names.get(key, "")
    return ref


def frames(directory):
    """The inclusive cost of each call of timedFrame, dump by dump (the work between two frames,
    such as building the next ride, is not counted)."""
    files = glob.glob(directory + "/cg.out.*")
    files.sort(key=lambda f: int(f.rsplit(".", 1)[1].split("-")[0]))
    names = {}  # compressed function ids, which may carry over from dump to dump
    for f in files:
        with open(f) as lines:
            calling = expect_cost = False
            for line in lines:
                if line.startswith("cfn="):
                    calling = "timedFrame(" in resolve(line[4:], names)
                elif line.startswith("fn="):
                    resolve(line[3:], names)
                elif line.startswith("calls=") and calling:
                    expect_cost = True
                elif expect_cost:
                    yield int(line.split()[1])
                    expect_cost = calling = False


def ride(counts, rides, median):
    """One line on the first of `rides` equal rides."""
    n = len(counts) // rides
    if n < 3:
        return "too few frames a ride"
    first = counts[:n]
    slowest = max(range(n), key=lambda i: first[i])
    p99 = sorted(first)[n * 99 // 100]

    def x(v):
        return f"{v} ({v / median:.2f} x)"

    return (f"ride of {n} frames: p99 {x(p99)}, slowest frame {slowest + 1}: {x(first[slowest])}, "
            f"first {x(first[0])}, last {x(first[-1])}")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: frame_instructions.py DUMP_DIRECTORY [RIDES]")
    counts = list(frames(sys.argv[1]))
    if not counts:
        sys.exit("no callgrind dumps in " + sys.argv[1])
    median = statistics.median(counts)
    print(f"frames {len(counts)} median {median:.0f} mean {statistics.mean(counts):.0f}")
    for i in sorted(range(len(counts)), key=lambda i: -counts[i])[:10]:
        print(f"frame {i + 1}: {counts[i]} ({counts[i] / median:.2f} x median)")
    if len(sys.argv) == 3:
        print(ride(counts, int(sys.argv[2]), median))


if __name__ == "__main__":
    main()
