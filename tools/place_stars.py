#!/usr/bin/env python3
"""Gives levels with fewer than three stars their missing ones, where the solver
can collect all three in one win and the level's plain best line (its .taps)
does not: stars off the plain line ask more of a player who wants all three.

Candidates sit on the arcs between blocks: over the middle of two blocks, a few
units above the higher; then beside and above single blocks. Each level tries its candidate sets in turn; a set is
kept when `lumora-solve --all-stars` finds a win collecting every star and the
plain script still wins with fewer. The level record gets the stars, and
tests/taps/<level>.stars.taps the all-stars script.

    python3 tools/place_stars.py --build build/release "Level 2" "Level 3"
"""
import argparse
import concurrent.futures
import itertools
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LEVELS = os.path.join(ROOT, "resources", "GameLevels")
TAPS = os.path.join(ROOT, "tests", "taps")


def top(b):
    shape = b.get("shape", 0)
    if shape == 1:
        return b["position"]["y"] + (b.get("circleRadius", 0) or 0.5)
    if shape == 2 and b.get("polygonPoints"):
        return b["position"]["y"] + max(p["y"] for p in b["polygonPoints"])
    return b["position"]["y"] + (b.get("boxSize", {}).get("y", 1) or 1) / 2


def candidate_sets(level, count):
    """Sets of `count` new star positions, best first."""
    blocks = [b for b in level["blockData"] if b.get("mustBeListToWin", True)]
    have = [(s["x"], s["y"]) for s in level.get("starData", [])]
    spots = []
    for a, b in itertools.combinations(range(len(blocks)), 2):
        pa, pb = blocks[a]["position"], blocks[b]["position"]
        if abs(pa["x"] - pb["x"]) < 3:
            continue  # one above the other: no arc between them
        for rise in (3.5, 2.5):
            spots.append(((pa["x"] + pb["x"]) / 2, max(top(blocks[a]), top(blocks[b])) + rise))
    # Then beside and above each block, where a hop off it passes.
    for b in blocks:
        for dx in (2.5, -2.5):
            spots.append((b["position"]["x"] + dx, top(b) + 3))
    far = lambda p, others: all((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 > 9 for q in others)
    spots = [p for p in spots if far(p, have)]
    sets = []
    for combo in itertools.combinations(spots, count):
        if all(far(p, [q for q in combo if q is not p]) for p in combo):
            sets.append(list(combo))
        if len(sets) >= 12:
            break
    return sets


def run(cmd, timeout):
    try:
        return subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


def plain_stars(build, level_path, name):
    with tempfile.TemporaryDirectory(prefix="lumora-stars-") as data:
        out = run([os.path.join(build, "lumora"), "--headless", "--quiet", "--size", "216x384", "--seconds", "90",
                   "--data-dir", data, "--level-file", level_path, "--taps", os.path.join(TAPS, name + ".taps")], 200)
    m = re.search(r'"result":"(\w+)".*"stars":(\d+)', out.stdout if out else "")
    return (m.group(1), int(m.group(2))) if m else (None, None)


def place(build, name, workers, seconds, tries):
    path = os.path.join(LEVELS, name + ".json")
    original = open(path).read()
    level = json.loads(original)
    missing = 3 - len(level.get("starData", []))
    if missing <= 0:
        return f"{name}: has three stars already"
    for i, spots in enumerate(candidate_sets(level, missing)[:tries]):
        trial = dict(level)
        trial["starData"] = level.get("starData", []) + [{"x": round(x, 2), "y": round(y, 2)} for x, y in spots]
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, dir=tempfile.gettempdir(),
                                         prefix=name.replace(" ", "_") + "-") as f:
            json.dump(trial, f, indent=2)
            trial_path = f.name
        result, collected = plain_stars(build, trial_path, name)
        if result != "won" or collected >= 3:
            os.unlink(trial_path)
            continue  # the plain line must still win, with fewer than all the stars
        out = run([os.path.join(build, "lumora-solve"), trial_path, "--all-stars", "--workers", str(workers),
                   "--max-seconds", str(seconds)], seconds + 120)
        os.unlink(trial_path)
        if not out or out.returncode != 0:
            continue
        text = out.stdout.replace(os.path.basename(trial_path)[:-5], name)
        text = re.sub(r"^# .*, found by lumora-solve", f"# {name}, found by lumora-solve --all-stars", text, flags=re.M)
        # Keep the record's own layout of members: the stars go in as one list.
        level_out = json.loads(original)
        level_out["starData"] = trial["starData"]
        with open(path, "w") as f:
            json.dump(level_out, f, indent=2)
            f.write("\n")
        with open(os.path.join(TAPS, name + ".stars.taps"), "w") as f:
            f.write(text)
        jumps = re.search(r"# jumps: (\d+)", text)
        return f"{name}: stars at {spots} (try {i + 1}); all-stars win in {jumps.group(1) if jumps else '?'} jumps, plain line takes {collected}"
    return f"{name}: NO placement found"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("levels", nargs="+")
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--workers", type=int, default=3)
    ap.add_argument("--parallel", type=int, default=2, help="levels placed at once")
    ap.add_argument("--max-seconds", type=int, default=90)
    ap.add_argument("--tries", type=int, default=4)
    ap.add_argument("--root", default=ROOT, help="tree whose resources/GameLevels and tests/taps to change")
    args = ap.parse_args()
    global LEVELS, TAPS
    LEVELS = os.path.join(args.root, "resources", "GameLevels")
    TAPS = os.path.join(args.root, "tests", "taps")
    failed = False
    with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
        for line in pool.map(lambda n: place(args.build, n, args.workers, args.max_seconds, args.tries), args.levels):
            print(line, flush=True)
            failed |= "NO placement" in line
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
