#!/usr/bin/env python3
"""Checks that lumora-solve gives the same answer whatever its worker count: each
level is searched once per worker count under the same bounds, and the script,
jump count, finish frame, states searched and "exhaustive" line of every run
must match the first. A state bound keeps the check short and, unlike a time
bound, is met at the same point by every run.

    python3 tools/check_solver_workers.py --build build/release
    python3 tools/check_solver_workers.py --build build/release --workers-list 1,3,6 "Level 12" "Level 23"
    python3 tools/check_solver_workers.py --build build/release --workers-list 1,8,8f

A count ending in "f" runs with --fork-decisions (each decision from a forked
copy of the world instead of a replay), which must give the same answer too.

Prints one line per level and exits with status 1 when any level differs.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def level_number(path):
    m = re.search(r"Level (\d+)\.json$", path)
    return int(m.group(1)) if m else 0


def solve(binary, level, workers, max_states):
    start = time.monotonic()
    fork = ["--fork-decisions"] if workers.endswith("f") else []
    out = subprocess.run([binary, level, "--workers", workers.rstrip("f"), "--max-states", str(max_states),
                          "--max-seconds", "3600"] + fork, capture_output=True, text=True)
    seconds = time.monotonic() - start
    if out.returncode not in (0, 1):
        return None, seconds, out.stderr.strip()
    # Everything but the timing lines must agree.
    kept = [l for l in out.stdout.splitlines() if not l.startswith(("# search time", "# first win"))]
    return "\n".join(kept), seconds, ""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("levels", nargs="*", help='level names like "Level 12" (default: every shipped level)')
    ap.add_argument("--build", default="build/release", help="build folder with lumora-solve")
    ap.add_argument("--binary", help="the lumora-solve to run (default: the one in --build)")
    ap.add_argument("--workers-list", default="1,3,8")
    ap.add_argument("--max-states", default=4000, type=int)
    args = ap.parse_args()

    binary = args.binary or os.path.join(args.build, "lumora-solve")
    if args.levels:
        paths = [os.path.join(ROOT, "resources", "GameLevels", n + ".json") for n in args.levels]
    else:
        paths = sorted(glob.glob(os.path.join(ROOT, "resources", "GameLevels", "Level *.json")), key=level_number)
    workers = args.workers_list.split(",")
    if not all(w.rstrip("f").isdigit() for w in workers):
        ap.error("--workers-list takes counts like 1,3,8 or 8f")
    differ = []
    for path in paths:
        name = os.path.basename(path)[:-5]
        runs = [solve(binary, path, w, args.max_states) for w in workers]
        errors = [e for _, _, e in runs if e]
        texts = [t for t, _, _ in runs]
        jumps = re.search(r"# jumps: (\d+)", texts[0] or "")
        exhaustive = re.search(r"# exhaustive: (.*)", texts[0] or "")
        times = ", ".join(f"{w}: {s:.1f} s" for w, (_, s, _) in zip(workers, runs))
        same = not errors and all(t == texts[0] for t in texts)
        print(f"{name}: {'same' if same else 'DIFFERENT'}; jumps {jumps.group(1) if jumps else '-'}, "
              f"exhaustive {exhaustive.group(1) if exhaustive else '-'}; {times}"
              + (f"; {errors[0]}" if errors else ""), flush=True)
        if not same:
            differ.append(name)
    if differ:
        print("differ: " + ", ".join(differ), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
