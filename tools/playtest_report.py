#!/usr/bin/env python3
"""Turns the game's analytics event log into a playtest report.

    python3 tools/playtest_report.py EVENTS.jsonl --out report.png

EVENTS.jsonl is the "analytics.jsonl" the game writes in its data folder when
it runs with --analytics (or with the analytics log switched on in settings):
one JSON object per line with "seq", "time", "event" and "payload". Lines that
are not events, and a partial last line left by a crash, are skipped.

Per level the report shows
  - attempts (fresh starts and replays; a revive continues an attempt) and the
    share of them won,
  - wins, fails split by their fail type, levels left from the pause menu, and
    attempts with no end in the log (the game was closed during them),
  - revives taken,
  - the median jumps of the wins,
so a level designer sees at a glance where players stall. It also prints the
same figures as a table on standard output.

Needs Python 3 and Debian's python3-matplotlib (tools/setup.sh installs it).
"""

import argparse
import json
import statistics
import sys
from collections import defaultdict


def read_events(path):
    """The events of a log, in file order; bad lines and a torn end skipped."""
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\n")
    # Whatever follows the last newline is a line the writer never finished.
    whole = lines[:-1]
    events = []
    for raw in whole:
        try:
            record = json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError):
            continue
        if (isinstance(record, dict) and isinstance(record.get("event"), str)
                and isinstance(record.get("payload"), dict)):
            events.append(record)
    return events


class LevelStats:
    def __init__(self):
        self.attempts = 0
        self.wins = 0
        self.fails = defaultdict(int)  # fail type -> count
        self.abandoned = 0
        self.revives = 0
        self.win_jumps = []

    @property
    def failed(self):
        return sum(self.fails.values())

    @property
    def unended(self):
        """Attempts with no end in the log: the game was closed during them. A
        revive continues an attempt, so the fail before it did not end one."""
        ended = self.wins + self.abandoned + max(0, self.failed - self.revives)
        return max(0, self.attempts - ended)

    def median_jumps(self):
        return statistics.median(self.win_jumps) if self.win_jumps else None


def level_of(payload):
    """The level number (from 1) an event is about, or None."""
    try:
        return int(payload.get("missionID"))
    except (TypeError, ValueError):
        return None


def summarize(events):
    """Figures per level number, for the mission events of the log."""
    levels = defaultdict(LevelStats)
    for e in events:
        name, payload = e["event"], e["payload"]
        level = level_of(payload)
        if level is None:
            continue
        s = levels[level]
        if name == "missionStarted":
            if payload.get("missionStartedType") == "revive":
                s.revives += 1
            else:
                s.attempts += 1
        elif name == "missionCompleted":
            s.wins += 1
            jumps = payload.get("jumpCount")
            if isinstance(jumps, int) and not isinstance(jumps, bool):
                s.win_jumps.append(jumps)
        elif name == "missionFailed":
            s.fails[str(payload.get("failType") or "unknown")] += 1
        elif name == "missionAbandoned":
            s.abandoned += 1
    return dict(sorted(levels.items()))


def table(levels):
    fail_types = sorted({t for s in levels.values() for t in s.fails})
    head = ["level", "attempts", "wins"] + ["fail: " + t for t in fail_types] + [
        "abandoned", "no end", "revives", "median jumps (wins)"]
    rows = [head]
    for level, s in levels.items():
        median = s.median_jumps()
        rows.append([str(level), str(s.attempts), str(s.wins)] +
                    [str(s.fails.get(t, 0)) for t in fail_types] +
                    [str(s.abandoned), str(s.unended), str(s.revives),
                     "-" if median is None else f"{median:g}"])
    widths = [max(len(r[i]) for r in rows) for i in range(len(head))]
    return "\n".join("  ".join(c.rjust(w) for c, w in zip(r, widths)) for r in rows)


def draw(levels, out, title):
    import matplotlib
    matplotlib.use("Agg")  # files only, no display needed
    import matplotlib.pyplot as plt

    numbers = list(levels)
    stats = [levels[n] for n in numbers]
    fail_types = sorted({t for s in stats for t in s.fails})
    x = list(range(len(numbers)))
    width = 0.38

    fig, (top, bottom) = plt.subplots(2, 1, figsize=(max(7, 1.1 * len(numbers) + 3), 7.5),
                                      gridspec_kw={"height_ratios": [3, 2]}, sharex=True)
    fig.suptitle(title, fontsize=13)

    # Attempts beside what became of them: wins, then fails by type, then
    # levels left, stacked.
    top.bar([i - width / 2 for i in x], [s.attempts for s in stats], width,
            color="#8e9aaf", label="attempts")
    right = [i + width / 2 for i in x]
    bottom_of = [0] * len(stats)

    def stack(values, color, label):
        top.bar(right, values, width, bottom=bottom_of, color=color, label=label)
        for i, v in enumerate(values):
            bottom_of[i] += v

    stack([s.wins for s in stats], "#2bb673", "wins")
    fail_colours = ["#e4572e", "#f3a712", "#a8201a", "#ff8c61", "#c45ab3"]
    for k, t in enumerate(fail_types):
        stack([s.fails.get(t, 0) for s in stats], fail_colours[k % len(fail_colours)], f"failed: {t}")
    if any(s.abandoned for s in stats):
        stack([s.abandoned for s in stats], "#5c6b73", "left from pause")
    if any(s.unended for s in stats):
        stack([s.unended for s in stats], "#d9dde3", "no end logged")
    for i, s in enumerate(stats):
        if s.attempts:
            top.annotate(f"{100 * s.wins / s.attempts:.0f}% won", (x[i] - width / 2, s.attempts), ha="center",
                         va="bottom", fontsize=8, xytext=(0, 2), textcoords="offset points")
    for i, s in enumerate(stats):
        if s.revives:
            top.annotate(f"{s.revives} revive" + ("s" if s.revives > 1 else ""),
                         (right[i], bottom_of[i]), ha="center", va="bottom", fontsize=8,
                         xytext=(0, 2), textcoords="offset points")
    top.set_ylim(0, max([1] + [max(s.attempts, v) for s, v in zip(stats, bottom_of)]) * 1.22)  # room for the labels
    top.set_ylabel("count")
    top.yaxis.get_major_locator().set_params(integer=True)
    top.legend(loc="upper left", fontsize=8, ncol=2, frameon=False)
    top.grid(axis="y", alpha=0.3)

    medians = [s.median_jumps() for s in stats]
    bottom.bar(x, [m or 0 for m in medians], 0.5, color="#3d7ea6")
    for i, m in enumerate(medians):
        bottom.annotate("no win" if m is None else f"{m:g}", (i, m or 0), ha="center", va="bottom",
                        fontsize=8, xytext=(0, 2), textcoords="offset points")
    bottom.set_ylim(0, max([1] + [m or 0 for m in medians]) * 1.2)
    bottom.set_ylabel("median jumps\nof wins")
    bottom.yaxis.get_major_locator().set_params(integer=True)
    bottom.grid(axis="y", alpha=0.3)
    bottom.set_xticks(x)
    bottom.set_xticklabels([f"Level {n}" for n in numbers])

    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Draw a playtest report from the game's analytics event log.")
    parser.add_argument("events", help="the event log (analytics.jsonl)")
    parser.add_argument("--out", required=True, help="PNG file to write")
    parser.add_argument("--title", default="Playtest report", help="title above the charts")
    args = parser.parse_args(argv)

    try:
        events = read_events(args.events)
    except OSError as e:
        print(f"Cannot read {args.events}: {e.strerror}", file=sys.stderr)
        return 2
    levels = summarize(events)
    if not levels:
        print(f"{args.events} holds no mission events", file=sys.stderr)
        return 2
    print(table(levels))
    try:
        draw(levels, args.out, f"{args.title} ({len(events)} events)")
    except OSError as e:
        print(f"Cannot write {args.out}: {e.strerror}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
