#!/usr/bin/env python3
"""Solves levels with lumora-solve and keeps what comes out with the game:

- tests/taps/<level>.taps, the fewest-jump win (CTest plays it);
- tests/taps/<level>.stars.taps, a win that collects every star (CTest plays it
  and wants every star);
- docs/levels.md: per level, what it teaches (from tools/make_levels.py for the
  levels made there) and the solver's figures.

Levels whose shipped scripts already exist are not searched again unless asked
(`--resolve`); their figures are read from the scripts' comment lines. A search
never replaces a shipped script that wins with fewer jumps.

    python3 tools/solve_levels.py --build build/release             # every level
    python3 tools/solve_levels.py --build build/release --resolve 25 26
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels  # noqa: E402

MOVE_SET = """## What the solver searches

`lumora-solve` plays the game's own simulation (the same start-up and frame
clock as `lumora --headless --taps`) and searches tap scripts for the win with
the fewest jumps, then the earliest finish, then the first script in tap order.
Its move set, from each state (a moment where the ball has just landed, or has
just come out of its portal):

- at the start, one tap to the right at frame 10; it only starts the level;
- out of the portal, a jump after 0, 6, 12, 20 or 30 frames, or no jump;
- after a landing, a jump 2 frames later; in a level where blocks move, spin,
  orbit or burst, also 15, 35 or 60 frames later;
- every jump to the left or to the right, then either no air jump or one to
  either side 6, 11, 16, 22, 29, 38 or 48 frames after it.

Each decision plays on until the ball lands, dies, wins or goes 300 frames
without landing; waiting on a block that carries the ball somewhere counts as
a decision too. Two states are the same state when the ball rides the same
block, the same blocks and parts are lit, the ball is within the same half
unit, the same stars are taken (when a win must collect them all) and, where
blocks move, the time falls in the same quarter second. Of two scripts reaching
one state the solver keeps the one with fewer jumps, then the earlier frame,
then the first in tap order, whichever worker found it first. "Exhaustive"
means every state that could still beat the best win was searched with every
decision of this move set; a script outside the move set (another wait, a tap
between the listed gaps) can still win with fewer jumps. The same bounds give
the same answer, states searched included, for any `--workers` and on every
run; only `--max-seconds` can cut a search at a different point.

"""

def level_path(n):
    return os.path.join(ROOT, "resources", "GameLevels", f"Level {n}.json")


def taps_path(n, stars=False):
    return os.path.join(ROOT, "tests", "taps", f"Level {n}{'.stars' if stars else ''}.taps")


def figures(text):
    f = {}
    for key, pattern in {"jumps": r"# jumps: (\d+)", "states": r"# states searched: (\d+)",
                         "seconds": r"# search time: ([\d.]+) s", "exhaustive": r"# exhaustive: (\w+)",
                         "stars": r"# stars: (\d+) of (\d+)"}.items():
        m = re.search(pattern, text)
        if m:
            f[key] = m.group(1) if key != "stars" else f"{m.group(1)} of {m.group(2)}"
    return f


def solve(build, n, seconds, all_stars, workers):
    cmd = [os.path.join(build, "lumora-solve"), level_path(n), "--max-seconds", str(seconds), "--workers", str(workers)]
    if all_stars:
        cmd.append("--all-stars")
    out = subprocess.run(cmd, capture_output=True, text=True)
    return n, all_stars, out.returncode, out.stdout, out.stderr


def measure(build, n):
    """The stars the shipped best line takes, and its tightest timing window ("-" when unknown)."""
    if not os.path.exists(taps_path(n)):
        return "-", "-"
    with tempfile.TemporaryDirectory(prefix="lumora-measure-") as data:
        run = subprocess.run([os.path.join(build, "lumora"), "--headless", "--quiet", "--size", "216x384", "--seconds", "90",
                              "--data-dir", data, "--level-file", level_path(n), "--taps", taps_path(n)],
                             capture_output=True, text=True)
    m = re.search(r'"stars":(\d+)', run.stdout)
    with open(level_path(n)) as f:
        count = min(3, len(json.load(f).get("starData", [])))
    taken = f"{m.group(1)} of {count}" if m else "-"
    out = subprocess.run([os.path.join(build, "lumora-solve"), level_path(n), "--windows", taps_path(n)],
                         capture_output=True, text=True)
    try:
        windows = [w for w in json.loads(out.stdout) if w >= 0]
    except ValueError:
        windows = []
    return taken, (min(windows) if windows else "-")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--resolve", nargs="*", type=int, default=[], help="levels to search again")
    ap.add_argument("--seconds", type=int, default=40, help="time bound of each search")
    ap.add_argument("--parallel", type=int, default=2, help="searches at once")
    ap.add_argument("--workers", type=int, default=3, help="worker processes per search")
    ap.add_argument("--plain-only", action="store_true",
                    help="only the fewest-jump wins (tools/place_stars.py makes the all-stars ones)")
    args = ap.parse_args()

    numbers = sorted(int(m.group(1)) for f in os.listdir(os.path.join(ROOT, "resources", "GameLevels"))
                     if (m := re.match(r"Level (\d+)\.json$", f)))
    jobs = []
    for n in numbers:
        for stars in (False,) if args.plain_only else (False, True):
            if n in args.resolve or not os.path.exists(taps_path(n, stars)):
                jobs.append((n, stars))
    failed = []
    with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
        for n, stars, rc, out, err in pool.map(lambda j: solve(args.build, j[0], args.seconds, j[1], args.workers), jobs):
            label = f"Level {n}{' (all stars)' if stars else ''}"
            if rc != 0:
                failed.append(label)
                print(f"{label}: no script ({err.strip()})", file=sys.stderr)
                continue
            # A search bounded in time, or by the decisions it tries, can miss a
            # shorter win that a shipped script already has: keep that one.
            path = taps_path(n, stars)
            kept = figures(open(path).read()).get("jumps") if os.path.exists(path) else None
            if kept is not None and int(kept) < int(figures(out).get("jumps", 10**6)):
                print(f"{label}: kept the shipped script ({kept} jumps; the search found {figures(out)})",
                      file=sys.stderr, flush=True)
                continue
            with open(path, "w") as f:
                f.write(out)
            print(f"{label}: {figures(out)}", file=sys.stderr, flush=True)

    rows = []
    for n in numbers:
        # The all-stars search may come across a win with fewer jumps than the plain
        # one found within its bound: that is then the best win too.
        if os.path.exists(taps_path(n)) and os.path.exists(taps_path(n, True)):
            plain, starry = open(taps_path(n)).read(), open(taps_path(n, True)).read()
            if int(figures(starry).get("jumps", 10**6)) < int(figures(plain).get("jumps", 10**6)):
                with open(taps_path(n), "w") as f:
                    f.write(starry)
        best = figures(open(taps_path(n)).read()) if os.path.exists(taps_path(n)) else {}
        stars = figures(open(taps_path(n, True)).read()) if os.path.exists(taps_path(n, True)) else {}
        with open(level_path(n)) as f:
            uid = json.load(f)["uid"]
        rows.append((n, uid, make_levels.teaches(uid), best, stars))
    # Measured from the shipped scripts as they are now: the stars the best line
    # takes (a level's stars may have moved since its search) and its tightest
    # timing window.
    with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
        measured = list(pool.map(lambda r: measure(args.build, r[0]), rows))
    chapter_of = {uid: (i, name) for i, (name, uids) in enumerate(make_levels.CHAPTERS) for uid in uids}

    with open(os.path.join(ROOT, "docs", "levels.md"), "w") as f:
        f.write("# Levels\n\n")
        f.write("Every level in play order, chapter by chapter: what it teaches, and what `lumora-solve`\n"
                "found for it (the fewest-jump win, the states it searched, its time and whether it\n"
                "searched everything within its bounds), the stars that win takes, the tightest\n"
                "timing window of its taps (how many frames in a row its hardest tap may fall on and\n"
                "still win, counted up to 30), and the jumps of the shortest win it found that also\n"
                "collects every star. Written by `tools/solve_levels.py` from `tools/make_levels.py`'s\n"
                "chapter plan; the scripts are in `tests/taps/`. Times are wall-clock on the shared\n"
                "development machine, under load. A row without search figures keeps an older script\n"
                "(from a beam search since retired) that wins with fewer jumps than the solver found\n"
                "within its bounds. The contact sheet `levels.png` shows every level's start screen;\n"
                "`curve.png` plots best jumps and tightest windows per level.\n\n")
        f.write(MOVE_SET)
        current = None
        for (n, uid, teaches, best, stars), (taken, window) in zip(rows, measured):
            chapter = chapter_of.get(uid, (None, "Not in a chapter"))
            if chapter != current:
                current = chapter
                f.write(f"\n## {'Chapter ' + str(chapter[0] + 1) + ': ' if chapter[0] is not None else ''}{chapter[1]}\n\n")
                f.write("| level | uid | teaches | best jumps | states searched | time | exhaustive | stars on the best line | tightest window | all-stars jumps |\n")
                f.write("|---|---|---|---|---|---|---|---|---|---|\n")
            f.write(f"| {n} | {uid} | {teaches} | {best.get('jumps', '-')} | {best.get('states', '-')} | "
                    f"{best['seconds'] + ' s' if 'seconds' in best else '-'} | {best.get('exhaustive', '-')} | "
                    f"{taken} | {window} | {stars.get('jumps', '-')} |\n")
    if failed:
        print("no script for: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
