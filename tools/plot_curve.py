#!/usr/bin/python3
"""Plots the difficulty curve of the shipped levels into docs/curve.png: per
level, the best line's jumps (from tests/taps/<level>.taps) and its tightest
timing window (`lumora-solve --windows`: how many frames in a row its hardest
tap may fall on and still win, counted up to 30), with the chapters of
tools/make_levels.py shaded and their exams marked.

Needs Debian's matplotlib (python3-matplotlib), so it runs with /usr/bin/python3:

    /usr/bin/python3 tools/plot_curve.py --build build/release
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels  # noqa: E402

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    sys.exit("plot_curve.py needs matplotlib: apt-get install python3-matplotlib, and run it with /usr/bin/python3")

CAP = 30


def figures(build, n):
    level = os.path.join(ROOT, "resources", "GameLevels", f"Level {n}.json")
    taps = os.path.join(ROOT, "tests", "taps", f"Level {n}.taps")
    if not os.path.exists(taps):
        return None, None
    m = re.search(r"# jumps: (\d+)", open(taps).read())
    out = subprocess.run([os.path.join(build, "lumora-solve"), level, "--windows", taps, "--window-cap", str(CAP)],
                         capture_output=True, text=True)
    try:
        windows = [w for w in json.loads(out.stdout) if w >= 0]
    except ValueError:
        windows = []
    return (int(m.group(1)) if m else None), (min(windows) if windows else None)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "curve.png"))
    ap.add_argument("--parallel", type=int, default=2)
    args = ap.parse_args()
    count = len(make_levels.order())
    with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
        rows = list(pool.map(lambda n: figures(args.build, n), range(1, count + 1)))
    numbers = list(range(1, count + 1))
    jumps = [r[0] for r in rows]
    windows = [r[1] for r in rows]

    fig, (top, bottom) = plt.subplots(2, 1, figsize=(16, 7), sharex=True, gridspec_kw={"hspace": 0.08})
    first = 1
    for i, (name, uids) in enumerate(make_levels.CHAPTERS):
        last = first + len(uids) - 1
        for ax in (top, bottom):
            if i % 2 == 0:
                ax.axvspan(first - 0.5, last + 0.5, color="#eef2fa", zorder=0)
        top.text((first + last) / 2, 1.02, name, transform=top.get_xaxis_transform(), ha="center", va="bottom",
                 fontsize=9)
        for ax, values in ((top, jumps), (bottom, windows)):
            if values[last - 1] is not None:
                ax.plot([last], [values[last - 1]], marker="*", markersize=13, color="#d9822b", zorder=4)
        first = last + 1
    top.bar(numbers, [j or 0 for j in jumps], color="#3b6fb6", width=0.75, zorder=2)
    top.set_ylabel("best jumps")
    bottom.plot(numbers, [w if w is not None else float("nan") for w in windows], color="#5a9e6f", marker="o",
                markersize=3.5, linewidth=1, zorder=2)
    bottom.axhline(3, color="#c0392b", linewidth=0.8, linestyle="--", zorder=3)
    bottom.axvline(40.5, color="#c0392b", linewidth=0.8, linestyle=":", zorder=3)
    bottom.set_ylabel(f"tightest window\n(frames, up to {CAP})")
    bottom.set_yscale("log")
    bottom.set_ylim(0.8, CAP + 2)
    bottom.set_yticks([1, 2, 3, 5, 10, 20, 30])
    bottom.set_yticklabels(["1", "2", "3", "5", "10", "20", "30"])
    bottom.invert_yaxis()  # a tighter window is harder: up means harder, as with the jumps
    bottom.set_xlabel("level (stars: each chapter's exam; dashed: 3 frames, the least before Level 41)")
    bottom.set_xlim(0.4, count + 0.6)
    fig.savefig(args.out, dpi=110, bbox_inches="tight")
    print(f"wrote {os.path.relpath(args.out, ROOT)} ({count} levels)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
