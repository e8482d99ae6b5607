"""The playtest report: figures per level from an event log with the damage a
real log can carry (a torn last line, lines that are not events), and the PNG."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "playtest_report.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import playtest_report  # noqa: E402


def line(seq, event, **payload):
    return json.dumps({"seq": seq, "time": "2026-12-24T01:00:00.000Z", "event": event, "payload": payload})


def started(seq, level, kind="new"):
    return line(seq, "missionStarted", missionID=str(level), missionStartedType=kind)


# Level 1: three attempts, two wins (3 and 5 jumps), a spike death.
# Level 2: a fall, a revive and a fall again (one attempt); a replay won; one
# left from pause; one with no end. Then a win torn off mid-line.
LOG = "\n".join([
    started(1, 1), line(2, "missionCompleted", missionID="1", jumpCount=3),
    started(3, 1, "replay"), line(4, "missionFailed", missionID="1", failType="Spikes", jumpCount=1),
    started(5, 1, "replay"), line(6, "missionCompleted", missionID="1", jumpCount=5),
    "this is not json",
    json.dumps(["not", "an", "event"]),
    started(7, 2), line(8, "missionFailed", missionID="2", failType="falling"),
    started(9, 2, "revive"), line(10, "missionFailed", missionID="2", failType="falling"),
    started(11, 2, "replay"), line(12, "missionCompleted", missionID="2", jumpCount=7),
    line(13, "uiInteraction", UIAction="click", UIName="PlayButton"),
    started(14, 2), line(15, "missionAbandoned", missionID="2"),
    started(16, 2),
    line(17, "endOfContent", endOfContent="1", missionID="2"),
]) + "\n" + '{"seq":18,"event":"missionCompleted","payload":{"missionID":"2","ju'


class PlaytestReport(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.log = os.path.join(self.dir.name, "analytics.jsonl")
        with open(self.log, "w") as f:
            f.write(LOG)

    def tearDown(self):
        self.dir.cleanup()

    def test_figures_per_level(self):
        events = playtest_report.read_events(self.log)
        self.assertEqual(len(events), 17, "two bad lines and the torn end skipped")
        levels = playtest_report.summarize(events)
        self.assertEqual(list(levels), [1, 2])
        one, two = levels[1], levels[2]
        self.assertEqual((one.attempts, one.wins, dict(one.fails), one.revives), (3, 2, {"Spikes": 1}, 0))
        self.assertEqual(one.median_jumps(), 4)
        self.assertEqual(one.unended, 0)
        self.assertEqual((two.attempts, two.wins, dict(two.fails), two.revives, two.abandoned),
                         (4, 1, {"falling": 2}, 1, 1), "a revive continues its attempt")
        self.assertEqual(two.median_jumps(), 7, "the torn win is not counted")
        self.assertEqual(two.unended, 1, "the last start has no end")

    def test_draws_a_png_and_prints_the_table(self):
        out = os.path.join(self.dir.name, "report.png")
        done = subprocess.run([sys.executable, SCRIPT, self.log, "--out", out],
                              capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertIn("fail: Spikes", done.stdout)
        self.assertIn("median jumps", done.stdout)

    def test_errors_are_plain_and_exit_2(self):
        cases = [
            ("missing file", os.path.join(self.dir.name, "nope.jsonl"), "Cannot read"),
            ("no mission events", self._write("empty.jsonl", line(1, "uiInteraction") + "\n"), "no mission events"),
        ]
        for what, path, message in cases:
            with self.subTest(what):
                done = subprocess.run([sys.executable, SCRIPT, path, "--out", os.path.join(self.dir.name, "x.png")],
                                      capture_output=True, text=True, check=False)
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr)

    def _write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path


if __name__ == "__main__":
    unittest.main()
