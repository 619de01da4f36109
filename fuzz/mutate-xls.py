#!/usr/bin/python3
"""Runs a sanitizer build of `ledgrin FILE.xls out.ofx` over mutated .xls files.

    fuzz/mutate-xls.py [--ledgrin build-asan/src/cli/ledgrin] [--count 3000]
                       [--jobs 2] [--seed 1] [--keep DIR]

The files are made from the .xls fixtures and fuzz seeds: bytes flipped, fields
overwritten with edge values (0, -1, end-of-chain, huge lengths), pieces cut out,
repeated or moved, the file truncated. Each run gets 20 s; the program's settings
go to a temporary config folder. Fails (exit 1) when any run prints a sanitizer
report or crashes; prints the counts of files, exits and reports. --keep saves
the files that failed.
"""
import argparse
import collections
import concurrent.futures
import glob
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SANITIZER_MARKS = (b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer", b"runtime error:",
                   b"ERROR: UndefinedBehaviorSanitizer")
EDGE_VALUES = [0, 1, 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x7fffffff, 0x80000000,
               0xfffffffa, 0xfffffffd, 0xfffffffe, 0xffffffff]


def sources():
    paths = glob.glob(os.path.join(ROOT, "tests/reading/fixtures/*.xls"))
    paths += glob.glob(os.path.join(ROOT, "fuzz/seeds/fuzz_xls_workbook/*.xls"))
    return [open(p, "rb").read() for p in sorted(set(paths))]


def mutate(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        kind = rng.randrange(6)
        at = rng.randrange(len(data))
        if kind == 0:  # a few bytes flipped
            for _ in range(rng.randint(1, 16)):
                data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
        elif kind == 1:  # a 16- or 32-bit field set to an edge value
            width = rng.choice((2, 4))
            value = rng.choice(EDGE_VALUES) & ((1 << (8 * width)) - 1)
            data[at:at + width] = struct.pack("<H" if width == 2 else "<I", value)[:len(data) - at]
        elif kind == 2:  # a piece cut out
            del data[at:at + rng.randint(1, 600)]
        elif kind == 3:  # a piece repeated
            piece = data[at:at + rng.randint(1, 600)]
            data[at:at] = piece * rng.randint(1, 8)
        elif kind == 4:  # a piece copied over another place
            piece = data[at:at + rng.randint(1, 600)]
            to = rng.randrange(len(data))
            data[to:to + len(piece)] = piece
        else:  # truncated
            del data[max(at, 8):]
        if not data:
            data = bytearray(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1")
    return bytes(data)


def run(ledgrin, path, work):
    env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", XDG_CONFIG_HOME=os.path.join(work, "config"),
               QT_QPA_PLATFORM="offscreen",
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1")
    out = os.path.join(work, os.path.basename(path) + ".ofx")
    try:
        done = subprocess.run([ledgrin, path, out], cwd=work, env=env, capture_output=True,
                              timeout=20)
    except subprocess.TimeoutExpired:
        return "timeout", b""
    report = any(mark in done.stderr for mark in SANITIZER_MARKS)
    if report:
        return "sanitizer", done.stderr
    if done.returncode < 0:
        return "signal %d" % -done.returncode, done.stderr
    return "exit %d" % done.returncode, b""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ledgrin", default=os.path.join(ROOT, "build-asan/src/cli/ledgrin"))
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep")
    args = parser.parse_args()
    if not os.access(args.ledgrin, os.X_OK):
        sys.exit("no sanitizer build at %s (scripts/setup.sh --sanitize)" % args.ledgrin)
    rng = random.Random(args.seed)
    originals = sources()
    outcomes = collections.Counter()
    failed = []
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "config"))
        paths = []
        for i in range(args.count):
            path = os.path.join(work, "m%05d.xls" % i)
            with open(path, "wb") as f:
                f.write(mutate(rng.choice(originals), rng))
            paths.append(path)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for path, (outcome, stderr) in zip(paths, pool.map(lambda p: run(args.ledgrin, p, work), paths)):
                outcomes[outcome] += 1
                if outcome == "sanitizer" or outcome.startswith("signal") or outcome == "timeout":
                    failed.append(path)
                    sys.stderr.write("%s: %s\n%s\n" % (os.path.basename(path), outcome,
                                                       stderr.decode(errors="replace")[:3000]))
                    if args.keep:
                        os.makedirs(args.keep, exist_ok=True)
                        shutil.copy(path, args.keep)
    print("files: %d" % args.count)
    for outcome, count in sorted(outcomes.items()):
        print("%s: %d" % (outcome, count))
    print("sanitizer reports, crashes and timeouts: %d" % len(failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
