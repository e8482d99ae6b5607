#!/usr/bin/env python3
"""Frame rate of the web page against a bare WebGL page, in headless Chromium.

    bench_web.py [--web build/web] [--seconds 4] [--rounds 2] [--ratio R] [--uncapped]

On a 390 x 844 phone screen at 3x pixels, in one browser run, alternating:
the bare page (a canvas of the same CSS size at the screen's full pixel
ratio, cleared by WebGL every animation frame), the game's menu, and Level 1
in play (the ball resting on its first block, the camera on it). Each figure
is the frames the page shows per second over the window (counted with
requestAnimationFrame, the same way on every page), the best of the rounds.

Goal: the menu and the level at no less than 0.9 x the bare page. The run
prints every figure with its ratio ("ok" or "OVER"), and exits 1 only far
past the figure reached so far: 0.28 to 0.31 x on the shared development
machine, where Chromium draws WebGL in software; it fails below 0.12 x, room
for a loaded machine that still catches a page made several times slower.
`--ratio` draws the game at that many pixels per CSS pixel instead of the
page's own cap, for choosing the cap. `--uncapped` lets every page run past
the display's 60 frames/s, so on a quiet machine the true margin shows
instead of both pages resting at the display's rate.

Skipped (exit 0) without the web build, Chromium or the websocket module,
except under CI (CI=true), where that is a failure.
"""
import argparse
import os
import pathlib
import shutil
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import devtools  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
GOAL = 0.9
FAIL_BELOW = 0.12

BARE = """<!doctype html>
<html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000; }
canvas { display: block; width: 100%; height: 100%; }</style></head>
<body><canvas id="c"></canvas><script>
var c = document.getElementById('c');
c.width = Math.round(c.clientWidth * devicePixelRatio);
c.height = Math.round(c.clientHeight * devicePixelRatio);
var gl = c.getContext('webgl', { antialias: false, alpha: false });
var t = 0;
function frame() {
  t += 1;
  gl.clearColor(0.05, 0.06 + 0.04 * Math.sin(t / 30), 0.12, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
document.body.dataset.ready = '1';
</script></body></html>
"""

COUNT = """new Promise(function (done) {
  var n = 0, start = 0, end = 0;
  function tick(t) {
    if (!start) start = t;
    else n += 1;
    end = t;
    if (t - start < %d) requestAnimationFrame(tick);
    else done(n * 1000 / (end - start));
  }
  requestAnimationFrame(tick);
})"""


# Chromium's switches that stop tying frames to the display's refresh.
UNCAPPED = ("--disable-frame-rate-limit", "--disable-gpu-vsync")


def frames_per_second(browser, seconds):
    return browser.js(COUNT % int(seconds * 1000)) or 0.0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--web", default=str(ROOT / "build" / "web"))
    ap.add_argument("--seconds", type=float, default=4.0)
    ap.add_argument("--rounds", type=int, default=2)
    ap.add_argument("--ratio", type=float, default=0)
    ap.add_argument("--uncapped", action="store_true",
                    help="let frames run past the display's rate, so a margin above 60 frames/s shows")
    opts = ap.parse_args()

    web = pathlib.Path(opts.web)
    why = devtools.missing_prerequisite(web)
    if why:
        if os.environ.get("CI") == "true":
            print(f"web benchmark cannot run: {why}")
            return 1
        print(f"web benchmark skipped: {why}")
        return 0

    figures = {"bare": [], "menu": [], "level": []}
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        folder = tmp / "site"
        shutil.copytree(web, folder)
        (folder / "bare.html").write_text(BARE)
        site = devtools.Site(folder)
        query = f"?ratio={opts.ratio}" if opts.ratio else ""
        b = devtools.Browser(tmp / "profile", UNCAPPED if opts.uncapped else ())
        try:
            b.phone(390, 844, 3)
            for _ in range(opts.rounds):
                b.open(site.url + "bare.html")
                b.wait_ready(30)
                time.sleep(0.5)
                figures["bare"].append(frames_per_second(b, opts.seconds))

                b.open(site.url + "lumora.html" + query)
                if not b.wait_ready(90):
                    print("the game did not start")
                    return 1
                time.sleep(1.5)  # the menu's opening animation
                buffer = b.js("[document.getElementById('canvas').width, document.getElementById('canvas').height]")
                figures["menu"].append(frames_per_second(b, opts.seconds))

                # PLAY shows the pre-level popup; its START opens the level.
                if not (b.press_until("PlayButton", lambda s: s.get("popup") == "PreLevelPopup") and
                        b.press_until("StartButton", lambda s: s.get("panel") == "Game")):
                    print("Level 1 did not start")
                    return 1
                time.sleep(0.5)
                b.touch(390 * 0.75, 844 * 0.6)  # the ball comes in
                time.sleep(2.0)
                figures["level"].append(frames_per_second(b, opts.seconds))
        finally:
            b.close()
            site.stop()

    bare = max(figures["bare"])
    print(f"390x844 CSS px at 3x; game drawing buffer {buffer[0]}x{buffer[1]}, bare page "
          f"{390 * 3}x{844 * 3}; best of {opts.rounds} x {opts.seconds:g} s")
    print(f"  bare WebGL page   {bare:6.1f} frames/s  (rounds: {', '.join(f'{v:.1f}' for v in figures['bare'])})")
    failed = False
    for name in ("menu", "level"):
        fps = max(figures[name])
        ratio = fps / bare if bare else 0
        verdict = "ok" if ratio >= GOAL else "OVER"
        print(f"  game {name:12} {fps:6.1f} frames/s  {ratio:.2f} x bare (goal {GOAL}, fails below {FAIL_BELOW}) "
              f"{verdict}  (rounds: {', '.join(f'{v:.1f}' for v in figures[name])})")
        failed |= ratio < FAIL_BELOW
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
