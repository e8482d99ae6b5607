#!/usr/bin/env python3
"""Searches for a winning tap script for a level, by playing it headless.

A beam search over tap sequences: each candidate is replayed from the start by
`lumora --headless --level-file LEVEL --taps SCRIPT`, scored by the blocks it
lit (a failed attempt scores below an unfinished one), and the best few are
extended by one more tap. Level designers use it to check that a level can be
won and to write the tap script kept with the tests.

    python3 tools/find_taps.py resources/GameLevels/Level\\ 3.json --out tests/taps/Level\\ 3.taps
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

GAPS = (18, 26, 34, 44, 56, 70, 90)


def play(binary, level, taps, seconds):
    with tempfile.NamedTemporaryFile("w", suffix=".taps", delete=False) as f:
        for frame, side in taps:
            f.write(f"{frame} {side}\n")
        path = f.name
    try:
        out = subprocess.run(
            [binary, "--headless", "--size", "108x192", "--level-file", level, "--taps", path,
             "--seconds", str(seconds), "--data-dir", tempfile.gettempdir() + "/lumora-find-taps"],
            capture_output=True, text=True, timeout=60)
    finally:
        os.unlink(path)
    line = out.stdout.strip().splitlines()[-1] if out.stdout.strip() else "{}"
    return json.loads(line)


def score(result):
    s = result.get("lit", 0) * 10 + result.get("partsLit", 0) * 10 + result.get("stars", 0)
    if result.get("result") == "failed":
        s -= 5
    return s


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("level")
    ap.add_argument("--binary", default="build/release/lumora")
    ap.add_argument("--beam", type=int, default=6)
    ap.add_argument("--max-taps", type=int, default=14)
    ap.add_argument("--start", type=int, default=20, help="frame of the first tap (it starts the level)")
    ap.add_argument("--out")
    args = ap.parse_args()

    beam = [[(args.start, "R")]]
    best = None
    if play(args.binary, args.level, beam[0], args.start / 60 + 5).get("result") == "won":
        best = beam[0]
    for depth in range(args.max_taps):
        if best:
            break
        candidates = []
        for taps in beam:
            for gap in GAPS:
                for side in "LR":
                    cand = taps + [(taps[-1][0] + gap, side)]
                    seconds = cand[-1][0] / 60 + 4
                    r = play(args.binary, args.level, cand, seconds)
                    if r.get("result") == "won":
                        best = cand
                        break
                    candidates.append((score(r), cand))
                if best:
                    break
            if best:
                break
        if best:
            break
        candidates.sort(key=lambda c: -c[0])
        beam = [c for _, c in candidates[: args.beam]]
        print(f"depth {depth + 1}: best score {candidates[0][0]}", file=sys.stderr)
    if not best:
        print("no winning script found", file=sys.stderr)
        return 1
    text = "# found by tools/find_taps.py\n" + "".join(f"{f} {s}\n" for f, s in best)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)
    print(text, end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
