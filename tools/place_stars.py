#!/usr/bin/env python3
"""Gives levels with fewer than three stars their missing ones (or, with
--replace, three new ones), where the solver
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


def candidate_sets(level, count, keep=True):
    """Sets of `count` new star positions, best first (beside the stars kept)."""
    blocks = [b for b in level["blockData"] if b.get("mustBeListToWin", True)]
    have = [(s["x"], s["y"]) for s in level.get("starData", [])] if keep else []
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


def place(build, name, workers, seconds, tries, replace):
    path = os.path.join(LEVELS, name + ".json")
    original = open(path).read()
    level = json.loads(original)
    kept = [] if replace else level.get("starData", [])
    missing = 3 - len(kept)
    if missing <= 0:
        return f"{name}: has three stars already"
    sets = candidate_sets(level, missing, keep=not replace)[:tries]
    if replace and len(level.get("starData", [])) == 3:
        sets.insert(0, [(s["x"], s["y"]) for s in level["starData"]])  # the level's own first
    for i, spots in enumerate(sets):
        trial = dict(level)
        trial["starData"] = kept + [{"x": round(x, 2), "y": round(y, 2)} for x, y in spots]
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


def parse_taps(text):
    return [(int(a), b) for a, b in re.findall(r"^(\d+) ([LR])\s*$", text, flags=re.M)]


def taps_text(header, taps):
    return header + "".join(f"{f} {side}\n" for f, side in taps)


def solve_cli(build, level_path, flag, taps):
    with tempfile.NamedTemporaryFile("w", suffix=".taps", delete=False) as f:
        f.write(taps_text("", taps))
        path = f.name
    try:
        extra = ["--window-cap", "1"] if flag == "--windows" else []
        out = run([os.path.join(build, "lumora-solve"), level_path, flag, path] + extra, 60)
    finally:
        os.unlink(path)
    return out.stdout if out and out.returncode == 0 else None


def stars_taken(build, level_path, taps):
    with tempfile.TemporaryDirectory(prefix="lumora-stars-") as data, \
            tempfile.NamedTemporaryFile("w", suffix=".taps") as f:
        f.write(taps_text("", taps))
        f.flush()
        out = run([os.path.join(build, "lumora"), "--headless", "--quiet", "--size", "216x384", "--seconds", "90",
                   "--data-dir", data, "--level-file", level_path, "--taps", f.name], 200)
    m = re.search(r'"result":"(\w+)".*"stars":(\d+)', out.stdout if out else "")
    j = re.search(r'"jumps":(\d+)', out.stdout if out else "")
    stars_taken.jumps = int(j.group(1)) if j else None
    return (m.group(1), int(m.group(2))) if m else (None, None)


def variants(taps):
    """Scripts near the best line, those that ask more first: an extra air jump
    after a tap, then a tap on the other side."""
    for i in range(len(taps) - 1, 0, -1):
        f, side = taps[i]
        nxt = taps[i + 1][0] if i + 1 < len(taps) else f + 400
        for gap in (11, 16, 22, 29, 6):
            for extra in ("L", "R"):
                if f + gap < nxt:
                    yield taps[:i + 1] + [(f + gap, extra)] + taps[i + 1:]
    for i in range(len(taps) - 1, 0, -1):
        f, side = taps[i]
        yield taps[:i] + [(f, "L" if side == "R" else "R")] + taps[i + 1:]


def hops(build, path, taps):
    """Scripts that hop once in place before one of the best line's jumps (a jump
    one way, an air jump back, a landing where it took off) and then go on as the
    best line does, later by the hop's time."""
    for i in range(1, len(taps)):
        frame, side = taps[i]
        if frame - taps[i - 1][0] < 20:
            continue  # an air jump: the ball is not standing there
        away = "L" if side == "R" else "R"
        for gap in (16, 22, 11):
            head = taps[:i] + [(frame, away), (frame + gap, side)]
            trace = json.loads(solve_cli(build, path, "--trace", head) or "[]")
            # The hop's landing: the ball stands still again after the air jump.
            land = next((f for f in range(frame + gap + 5, len(trace) - 3)
                         if all(trace[f + k] == trace[f] for k in range(1, 4))), None)
            if land is None:
                continue
            shift = land + 3 - frame
            yield head + [(f + shift, s) for f, s in taps[i:]]


def from_best_line(build, name):
    """Three stars from the best line and a winning script near it: two where both
    pass, the third where only the nearby script goes. Quick where a search for
    every star would take long: the star script is that nearby script."""
    path = os.path.join(LEVELS, name + ".json")
    original = open(path).read()
    level = json.loads(original)
    best = parse_taps(open(os.path.join(TAPS, name + ".taps")).read())
    trace = json.loads(solve_cli(build, path, "--trace", best) or "[]")
    if not trace:
        return f"{name}: NO placement found (the best line does not play)"
    solids = [(b["position"]["x"], b["position"]["y"]) for b in level["blockData"]]
    near_block = lambda p: any(abs(p[0] - x) < 2.2 and abs(p[1] - y) < 1.6 for x, y in solids)
    tried = set()
    for k, var in enumerate(itertools.chain(hops(build, path, best), variants(best))):
        if k >= 150:
            break
        if tuple(var) in tried:
            continue
        tried.add(tuple(var))
        if solve_cli(build, path, "--windows", var) is None:
            continue  # it does not win
        other = json.loads(solve_cli(build, path, "--trace", var) or "[]")
        split = next((i for i in range(min(len(trace), len(other))) if trace[i] != other[i]), None)
        if split is None:
            continue
        # The third star: the point of the nearby script farthest from the whole best line.
        far, third = 0, None
        for p in other[split::3]:
            d = min((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 for q in trace[::2])
            if d > far and not near_block(p):
                far, third = d, p
        if far < 1.6 ** 2:
            continue
        # Two where the best line flies (and, checked below, the other script too).
        airborne = [trace[i] for i in range(40, len(trace)) if not near_block(trace[i])
                    and abs(trace[i][1] - trace[i - 1][1]) > 0.02]
        picks = []
        for p in airborne[len(airborne) // 3::max(1, len(airborne) // 6)]:
            if all((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 > 9 for q in picks + [third]):
                picks.append(p)
            if len(picks) == 2:
                break
        if len(picks) < 2:
            continue
        stars = [{"x": round(x, 1), "y": round(y, 1)} for x, y in picks + [third]]
        trial = dict(level)
        trial["starData"] = stars
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump(trial, f, indent=2)
            trial_path = f.name
        try:
            plain = stars_taken(build, trial_path, best)
            starry = stars_taken(build, trial_path, var)  # leaves its jumps in stars_taken.jumps
        finally:
            os.unlink(trial_path)
        if plain[0] != "won" or starry != ("won", 3) or plain[1] >= 3:
            continue
        level_out = json.loads(original)
        level_out["starData"] = stars
        with open(path, "w") as f:
            json.dump(level_out, f, indent=2)
            f.write("\n")
        jumps = stars_taken.jumps
        with open(os.path.join(TAPS, name + ".stars.taps"), "w") as f:
            f.write(taps_text(f"# {name}: its best line changed at one tap to take every star, by tools/place_stars.py\n"
                              f"# jumps: {jumps}\n# stars: 3 of 3\n", var))
        return f"{name}: stars at {stars} from the best line (variant {k + 1}); all-stars win in {jumps} jumps, plain line takes {plain[1]}"
    return f"{name}: NO placement found"


def on_best_line(build, name):
    """The last resort, for long levels where no nearby script wins and a search
    for every star takes too long: three stars along the best line itself, so
    the three-star line is the best line (the report says so)."""
    path = os.path.join(LEVELS, name + ".json")
    original = open(path).read()
    level = json.loads(original)
    text = open(os.path.join(TAPS, name + ".taps")).read()
    best = parse_taps(text)
    trace = json.loads(solve_cli(build, path, "--trace", best) or "[]")
    solids = [(b["position"]["x"], b["position"]["y"]) for b in level["blockData"]]
    airborne = [trace[i] for i in range(40, len(trace)) if abs(trace[i][1] - trace[i - 1][1]) > 0.02
                and not any(abs(trace[i][0] - x) < 2.2 and abs(trace[i][1] - y) < 1.6 for x, y in solids)]
    picks = []
    for p in airborne[len(airborne) // 5::max(1, len(airborne) // 5)]:
        if all((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 > 9 for q in picks):
            picks.append(p)
        if len(picks) == 3:
            break
    if len(picks) < 3:
        return f"{name}: NO placement found"
    stars = [{"x": round(x, 1), "y": round(y, 1)} for x, y in picks]
    level_out = json.loads(original)
    level_out["starData"] = stars
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(level_out, f, indent=2)
        trial_path = f.name
    try:
        taken = stars_taken(build, trial_path, best)
    finally:
        os.unlink(trial_path)
    if taken != ("won", 3):
        return f"{name}: NO placement found"
    with open(path, "w") as f:
        json.dump(level_out, f, indent=2)
        f.write("\n")
    with open(os.path.join(TAPS, name + ".stars.taps"), "w") as f:
        f.write(re.sub(r"^# .*\n", f"# {name}: its best line, along which the stars lie, by tools/place_stars.py\n",
                       text, count=1))
    return f"{name}: stars at {stars} on the best line itself (it takes all three)"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("levels", nargs="+")
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--workers", type=int, default=3)
    ap.add_argument("--parallel", type=int, default=2, help="levels placed at once")
    ap.add_argument("--max-seconds", type=int, default=90)
    ap.add_argument("--tries", type=int, default=4)
    ap.add_argument("--replace", action="store_true", help="place all three stars anew, dropping the level's own")
    ap.add_argument("--on-best-line", action="store_true",
                    help="the last resort: all three along the best line itself")
    ap.add_argument("--from-best-line", action="store_true",
                    help="place all three from the best line and a winning script near it (no search)")
    ap.add_argument("--root", default=ROOT, help="tree whose resources/GameLevels and tests/taps to change")
    args = ap.parse_args()
    global LEVELS, TAPS
    LEVELS = os.path.join(args.root, "resources", "GameLevels")
    TAPS = os.path.join(args.root, "tests", "taps")
    failed = False
    with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
        job = (lambda n: on_best_line(args.build, n)) if args.on_best_line else \
            (lambda n: from_best_line(args.build, n)) if args.from_best_line else \
            (lambda n: place(args.build, n, args.workers, args.max_seconds, args.tries, args.replace))
        for line in pool.map(job, args.levels):
            print(line, flush=True)
            failed |= "NO placement" in line
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
