#!/usr/bin/env python3
"""Times lumora-solve against tools/find_taps.py on levels, in one run, and prints
a Markdown table: each tool's wall-clock time to a winning script and its jump
count, and the ratio of the two times.

lumora-solve keeps searching for fewer jumps after its first win; the table gives
the time to that first win (its "# first win" line) beside the full search.

    python3 tools/compare_solvers.py --build build/release "resources/GameLevels/Level 12.json"
"""
import argparse
import re
import subprocess
import sys
import time


def run(cmd):
    start = time.monotonic()
    out = subprocess.run(cmd, capture_output=True, text=True)
    return time.monotonic() - start, out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("levels", nargs="+")
    ap.add_argument("--build", default="build/release", help="build folder with lumora and lumora-solve")
    ap.add_argument("--max-seconds", default="60", help="lumora-solve's time bound")
    args = ap.parse_args()

    print("| level | find_taps.py | jumps | lumora-solve, first win | jumps | full search | best jumps | ratio |")
    print("|---|---|---|---|---|---|---|---|")
    for level in args.levels:
        name = re.sub(r"\.json$", "", level.split("/")[-1])
        ft_time, ft = run([sys.executable, "tools/find_taps.py", level, "--binary", f"{args.build}/lumora"])
        ft_jumps = len([l for l in ft.stdout.splitlines() if l and not l.startswith("#")]) - 1
        ls_time, ls = run([f"{args.build}/lumora-solve", level, "--max-seconds", args.max_seconds])
        first = re.search(r"# first win: (\d+) jumps after ([\d.]+) s", ls.stdout)
        best = re.search(r"# jumps: (\d+)", ls.stdout)
        if ft.returncode != 0 or not first or not best:
            print(f"| {name} | rc {ft.returncode} | | rc {ls.returncode} | | | | |")
            continue
        first_time = float(first.group(2))
        print(f"| {name} | {ft_time:.1f} s | {ft_jumps} | {first_time:.2f} s | {first.group(1)} | "
              f"{ls_time:.1f} s | {best.group(1)} | {ft_time / max(first_time, 0.01):.0f}x |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
