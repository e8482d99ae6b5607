#!/usr/bin/python3
"""Plots the difficulty curve of the shipped levels into docs/curve.png.

For every level in play order (resources/Chapters.json, then any level no
chapter lists): the best jump count of its shipped script (tests/taps/<level>.taps,
written by lumora-solve: its "# jumps:" line) and the tightest timing window of
that script (lumora-solve --windows: how many frames the least forgiving tap
may move with the script still winning). Chapters are drawn as bands with
their names; the 3-frame floor of the first 40 levels as a line.

The figures are kept in docs/curve.json, so a plot of unchanged levels needs no
solver; --refresh measures every level again, and a level whose script changed
since it was measured is measured again anyway.

    /usr/bin/python3 tools/plot_curve.py --build build/test [--refresh] [--jobs 3]

Needs Debian's python3-matplotlib (tools/setup.sh installs it); run it with
/usr/bin/python3, as the python3 on some PATHs is not Debian's.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
LEVELS = os.path.join(ROOT, "resources", "GameLevels")
TAPS = os.path.join(ROOT, "tests", "taps")
CACHE = os.path.join(ROOT, "docs", "curve.json")
OUT = os.path.join(ROOT, "docs", "curve.png")
TIGHT_FLOOR = 3  # frames, for levels before TIGHT_BEFORE
TIGHT_BEFORE = 40


def level_files():
    """(name, uid) of every shipped level, in folder order by number."""
    out = []
    for f in os.listdir(LEVELS):
        if not f.endswith(".json"):
            continue
        with open(os.path.join(LEVELS, f), encoding="utf-8") as fh:
            uid = json.load(fh).get("uid", "")
        out.append((f[:-5], uid))
    out.sort(key=lambda t: [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", t[0])])
    return out


def play_order(levels):
    """Levels in play order with the chapter index of each (-1: none), and the chapters."""
    with open(os.path.join(ROOT, "resources", "Chapters.json"), encoding="utf-8") as fh:
        chapters = json.load(fh).get("chapters", [])
    by_uid = {uid: name for name, uid in levels}
    order, placed = [], set()
    for c, chapter in enumerate(chapters):
        for uid in chapter.get("levels", []):
            if uid in by_uid and uid not in placed:
                placed.add(uid)
                order.append((by_uid[uid], c))
    order += [(name, -1) for name, uid in levels if uid not in placed]
    return order, chapters


def script_jumps(text):
    m = re.search(r"^# jumps: (\d+)", text, re.M)
    return int(m.group(1)) if m else None


def measure(solver, name):
    """{jumps, window, digest} of a level's shipped script."""
    taps = os.path.join(TAPS, name + ".taps")
    with open(taps, encoding="utf-8") as fh:
        text = fh.read()
    level = os.path.join(LEVELS, name + ".json")
    with open(level, "rb") as fh:
        digest = hashlib.sha256(fh.read() + text.encode()).hexdigest()[:16]
    run = subprocess.run([solver, level, "--windows", taps], capture_output=True, text=True, timeout=600)
    window = None
    if run.returncode == 0:
        try:
            windows = [w for w in json.loads(run.stdout.strip().splitlines()[-1]) if w >= 0]
            window = min(windows) if windows else None
        except (ValueError, IndexError):
            window = None
    else:
        print(f"{name}: {run.stderr.strip() or run.stdout.strip()}", file=sys.stderr)
    return {"jumps": script_jumps(text), "window": window, "digest": digest}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "test"), help="build folder with lumora-solve")
    ap.add_argument("--refresh", action="store_true", help="measure every level again")
    ap.add_argument("--jobs", type=int, default=3)
    args = ap.parse_args()
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        sys.exit("plot_curve.py needs Debian's python3-matplotlib: run it with /usr/bin/python3 "
                 "after tools/setup.sh (or apt-get install python3-matplotlib)")

    order, chapters = play_order(level_files())
    cache = {}
    if os.path.exists(CACHE) and not args.refresh:
        with open(CACHE, encoding="utf-8") as fh:
            cache = json.load(fh).get("levels", {})
    solver = os.path.join(args.build, "lumora-solve")

    def digest_of(name):
        with open(os.path.join(LEVELS, name + ".json"), "rb") as a, open(os.path.join(TAPS, name + ".taps"), "rb") as b:
            return hashlib.sha256(a.read() + b.read()).hexdigest()[:16]

    todo = [name for name, _ in order if os.path.exists(os.path.join(TAPS, name + ".taps"))
            and cache.get(name, {}).get("digest") != digest_of(name)]
    if todo and not os.access(solver, os.X_OK):
        sys.exit(f"plot_curve.py: {len(todo)} levels to measure and no {solver} (build it, or pass --build)")
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for name, result in zip(todo, pool.map(lambda n: measure(solver, n), todo)):
            cache[name] = result
            print(f"{name}: {result['jumps']} jumps, tightest window {result['window']} frames")
    with open(CACHE, "w", encoding="utf-8") as fh:
        json.dump({"levels": {name: cache[name] for name, _ in order if name in cache}}, fh, indent=1, sort_keys=True)
        fh.write("\n")

    xs = list(range(1, len(order) + 1))
    jumps = [cache.get(name, {}).get("jumps") for name, _ in order]
    windows = [cache.get(name, {}).get("window") for name, _ in order]

    fig, ax = plt.subplots(figsize=(max(10, len(order) * 0.16), 5.2), dpi=110)
    ax2 = ax.twinx()
    # Chapter bands, named at the top.
    start = 0
    palette = ["#e8eefc", "#f6f0e6"]
    while start < len(order):
        c = order[start][1]
        end = start
        while end < len(order) and order[end][1] == c:
            end += 1
        ax.axvspan(start + 0.5, end + 0.5, color=palette[(c if c >= 0 else 1) % 2], zorder=0)
        label = chapters[c]["name"]["en"] if c >= 0 else "in no chapter"
        ax.text((start + end + 1) / 2, 1.0, label, transform=ax.get_xaxis_transform(), ha="center", va="bottom",
                fontsize=9)
        start = end
    ax.bar(xs, [j or 0 for j in jumps], color="#3b6fd8", width=0.7, label="best jumps", zorder=2)
    ax.set_ylabel("best jumps (bars)", color="#3b6fd8")
    ax.set_xlabel("level, in play order")
    ax.set_xlim(0.5, len(order) + 0.5)
    ax2.plot([x for x, w in zip(xs, windows) if w is not None], [w for w in windows if w is not None], "o-",
             color="#d8553b", markersize=3.5, linewidth=1.2, label="tightest window", zorder=3)
    ax2.set_ylabel("tightest timing window of the best line, frames (dots)", color="#d8553b")
    ax2.hlines(TIGHT_FLOOR, 0.5, min(TIGHT_BEFORE, len(order)) - 0.5, colors="#d8553b", linestyles="dashed",
               linewidth=0.8)
    ax2.set_ylim(0, max([w for w in windows if w is not None] + [TIGHT_FLOOR + 1]) + 2)
    ax.set_xticks([x for x in xs if x == 1 or x % 5 == 0])
    ax.set_title("Difficulty curve", pad=18)
    fig.tight_layout()
    fig.savefig(OUT)
    print(f"wrote {os.path.relpath(OUT, ROOT)} ({len(order)} levels)")


if __name__ == "__main__":
    main()
