#!/usr/bin/env python3
"""Plays the web build in headless Chromium, as a phone player would.

    test_web.py [--web build/web] [--desktop build/test/lumora] [--out build/web-test]

1. Level 1 from its tap script through the test page mode
   (lumora.html?level=1&taps=...) gives the same result line as the desktop.
2. By touch in the normal page on a 390 x 844 phone screen (3x pixels), from a
   clean profile: win Level 1 and reload at once at the level-end popup, after
   NEXT, and 0.1 s after MENU; each time the stored progress holds the win
   (the unlocked level and Level 1's high score). Winning leaves no console
   warning or error but the browser's own audio notice.
3. Load once, go offline (the server stops too), reload: the game starts from
   the service worker's copy.
1b. A level shared as a code opens from its link (lumora.html#level=CODE)
   and, played from the same script, ends as on the desktop.
1c. The editor's Check in the normal page on the phone screen: it wins a
   small level in a Web Worker with the same best script as the desktop's
   check mode, and the page keeps drawing frames while it runs.
4. Screenshots of the menu, a level in play and the level end, upright and in
   landscape, in the output folder (look at them); the upright menu must be
   drawn at the screen's full size and not be blank.

Exit 1 when a check fails. When the web build, Chromium or the websocket
module is missing, the test says why and exits 0 (skipped), except under CI
(CI=true), where that is a failure (exit 1).
"""
import argparse
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import devtools  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
PHONE = (390, 844, 3)
LANDSCAPE = (844, 390, 3)
# The browser's own notices are allowed: sound waits for the first touch, the
# audio library's node is deprecated, and headless Chromium's software GL
# reads every frame back for its compositor (a bare WebGL page gets it too).
ALLOWED_CONSOLE = ("The AudioContext was not allowed to start", "The ScriptProcessorNode is deprecated",
                   "GL Driver Message (OpenGL, Performance")


class Check:
    def __init__(self):
        self.failures = []

    def __call__(self, ok, what):
        print(("ok     " if ok else "FAILED ") + what)
        if not ok:
            self.failures.append(what)
        return ok


def stored_progress(browser):
    """The player data record the reloaded page read from IndexedDB, or {}."""
    text = browser.js("""(function () {
        try { return atob(Module.FS.readFile('/persist/lumora/userData.dat', { encoding: 'utf8' }).trim()); }
        catch (e) { return ''; }
    })()""")
    try:
        return json.loads(text) if text else {}
    except ValueError:
        return {}


def win_level_1(browser, shots=None):
    """Menu -> Level 1 by touch -> win. None once the level end shows, else what did not happen."""
    if not browser.wait_ready(90):
        return "the game did not start"
    width = browser.js("window.innerWidth")
    height = browser.js("window.innerHeight")
    if shots:
        browser.screenshot(shots / "menu.png")
    if not browser.touch_element("PlayButton"):
        return "no play button"
    # PLAY shows the pre-level popup first; its START opens the level.
    if not browser.wait_screen(lambda s: s.get("popup") == "PreLevelPopup", 20):
        return "no pre-level popup"
    time.sleep(0.6)  # its opening animation
    if not browser.touch_element("StartButton"):
        return "no start button"
    if not browser.wait_screen(lambda s: s.get("panel") == "Game", 20):
        return "the level did not start"
    time.sleep(0.5)
    right = (width * 0.75, height * 0.6)
    browser.touch(*right)  # the ball comes in and lands on the first block
    time.sleep(1.6)
    if shots:
        browser.screenshot(shots / "level.png")
    # One jump over to the second block wins; a tap the level took before it
    # was ready to start is made up for by another.
    for _ in range(3):
        browser.touch(*right)
        if browser.wait_screen(lambda s: s.get("popup") in ("GameEnded", "ReviveOffer"), 4):
            break
    if not browser.wait_screen(lambda s: s.get("popup") == "GameEnded", 10):
        return f"no level end (screen: {json.dumps(browser.screen())[:200]})"
    if shots:
        time.sleep(0.8)  # the popup's opening animation
        browser.screenshot(shots / "level-end.png")
    return None


def progress_holds_win(record):
    return (record.get("values", {}).get("UnlockedLevelIdx") == 1 and
            "0" in (record.get("levelHighscores") or {}))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--web", default=str(ROOT / "build" / "web"))
    ap.add_argument("--desktop", default=str(ROOT / "build" / "test" / "lumora"))
    ap.add_argument("--out", default=str(ROOT / "build" / "web-test"))
    opts = ap.parse_args()

    web = pathlib.Path(opts.web)
    desktop = pathlib.Path(opts.desktop)
    why = devtools.missing_prerequisite(web)
    if not why and not desktop.is_file():
        why = f"no desktop build at {desktop} to compare with"
    if why:
        if os.environ.get("CI") == "true":
            print(f"web test cannot run: {why}")
            return 1
        print(f"web test skipped: {why}")
        return 0

    out = pathlib.Path(opts.out)
    out.mkdir(parents=True, exist_ok=True)
    check = Check()
    taps = ROOT / "tests" / "taps" / "Level 1.taps"

    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        folder = tmp / "site"
        shutil.copytree(web, folder)
        shutil.copyfile(taps, folder / "Level 1.taps")
        site = devtools.Site(folder)
        page = site.url + "lumora.html"
        profiles = iter(range(100))

        def browser(size=PHONE):
            b = devtools.Browser(tmp / f"profile-{next(profiles)}")
            b.phone(*size)
            return b

        # 1. Level 1 from its tap script, as on the desktop.
        expected = subprocess.run(
            [str(desktop), "--headless", "--level", "1", "--taps", str(taps), "--seconds", "60",
             "--data-dir", str(tmp / "desktop-data")],
            capture_output=True, text=True, timeout=120).stdout.strip().splitlines()[-1]
        b = devtools.Browser(tmp / "profile-level")
        try:
            b.open(page + "?" + urllib.parse.urlencode({"level": 1, "taps": "Level 1.taps"}))
            got = b.wait_for("document.getElementById('result').textContent", 90)
            log = "" if got == expected else (b.js("document.getElementById('log').textContent") or "")[-2000:]
            check(got == expected, f"level 1 in the test page: {got}" + ("" if got == expected else
                                                                          f", desktop {expected}\n{log}"))
        finally:
            b.close()

        # 1b. A level shared as a code opens from a link: played from the same
        # script it gives the desktop's result for the same code.
        level3 = ROOT / "resources" / "GameLevels" / "Level 3.json"
        taps3 = ROOT / "tests" / "taps" / "Level 3.taps"
        shutil.copyfile(taps3, folder / "Level 3.taps")
        code = subprocess.run([str(desktop), "--export-code", str(level3)], capture_output=True, text=True,
                              timeout=60).stdout.strip()
        expected_code = subprocess.run(
            [str(desktop), "--headless", "--level-code", code, "--taps", str(taps3), "--seconds", "60",
             "--data-dir", str(tmp / "desktop-code")],
            capture_output=True, text=True, timeout=120).stdout.strip().splitlines()[-1:]
        b = devtools.Browser(tmp / "profile-code")
        try:
            b.open(page + "?" + urllib.parse.urlencode({"taps": "Level 3.taps"}) + "#level=" + code)
            got = b.wait_for("document.getElementById('result').textContent", 90)
            check(bool(code) and expected_code == [got] and '"result":"won"' in got,
                  f"a shared level's link plays it: {got}, desktop {expected_code}")
        finally:
            b.close()

        # 2. Win by touch and reload at once: at the level end, after NEXT, after MENU.
        def after_next(b):
            if not b.press_until("NextButton", lambda s: s.get("panel") == "Game"):
                return "NEXT started no level"
            return None

        def after_menu(b):
            if not b.press_until("MenuButton", lambda s: s.get("panel") == "Menu"):
                return "MENU showed no menu"
            time.sleep(0.1)
            return None

        for name, then in (("at the level end", None), ("after NEXT", after_next), ("0.1 s after MENU", after_menu)):
            b = browser()
            try:
                b.open(page)
                missed = win_level_1(b, out if then is None else None)
                if not missed and then is None:
                    noisy = [f"{level}: {text}" for level, text in b.console
                             if level in ("warning", "error") and not any(a in text for a in ALLOWED_CONSOLE)]
                    check(not noisy, "winning Level 1 by touch leaves a quiet console" +
                          "".join("\n    " + n for n in noisy[:20]))
                if not missed and then:
                    missed = then(b)
                b.reload()
                record = stored_progress(b) if b.wait_ready(90) else {}
                kept = not missed and progress_holds_win(record)
                check(kept, f"win by touch, reload {name}: progress kept" +
                      ("" if kept else f" ({missed or 'reached'}; stored: {json.dumps(record)[:300]})"))
            finally:
                b.close()

        # 1c. The editor's Check runs beside the page and agrees with the desktop.
        steps = ROOT / "tests" / "solver" / "fixtures" / "steps.json"
        desktop_check = subprocess.run(
            [str(desktop), "--check-level", str(steps), "--max-seconds", "60", "--workers", "1"],
            capture_output=True, text=True, timeout=180).stdout.strip().splitlines()
        desktop_result = json.loads(desktop_check[-1])["result"] if desktop_check else {}
        b = browser()
        try:
            b.open(page)
            check(b.wait_ready(90), "the page starts for the Check")
            started = b.js("""(function () {
                window.lumoraFrames = 0;
                (function tick() { window.lumoraFrames++; requestAnimationFrame(tick); })();
                return Module.ccall('LumoraWebCheckStart', 'number', ['string'], [%s]);
            })()""" % json.dumps(steps.read_text()))
            began = time.time()
            frames0 = b.js("window.lumoraFrames")
            line = ""
            while started and not line and time.time() - began < 150:
                time.sleep(0.25)
                line = b.js("Module.ccall('LumoraWebCheckPoll', 'string', [], [])")
            seconds = time.time() - began
            fps = (b.js("window.lumoraFrames") - frames0) / max(seconds, 0.001)
            got = json.loads(line) if line else {}
            same = (got.get("outcome") == 0 and got.get("bestJumps") == desktop_result.get("bestJumps") and
                    got.get("script") == desktop_result.get("script"))
            check(bool(started) and same,
                  f"the Check in the browser wins as on the desktop: {line[:300] or 'no result'}; "
                  f"desktop {json.dumps(desktop_result)[:300]}")
            # Software drawing on a busy machine: the page must keep going, not stall.
            check(fps >= 5, f"the page keeps drawing during the Check: {fps:.1f} frames/s over {seconds:.1f} s")
            print(f"browser Check: {seconds:.1f} s, {fps:.1f} frames/s meanwhile")
        finally:
            b.close()

        # 3. Offline after one visit.
        b = browser()
        try:
            b.open(page)
            started = b.wait_ready(90)
            controlled = b.wait_for("navigator.serviceWorker && navigator.serviceWorker.controller ? 1 : 0", 30)
            cached = b.wait_for("caches.keys().then(function (k) { return k.some(function (n) { return n.indexOf('lumora-') === 0; }); })", 30)
            site.stop()
            b.offline(True)
            b.reload()
            again = b.wait_ready(90)
            check(bool(started and controlled and cached and again),
                  f"offline reload starts the game (first visit {bool(started)}, worker {bool(controlled)}, "
                  f"copy {bool(cached)}, offline start {bool(again)})")
        finally:
            b.close()

        # 4. Landscape: the same screens.
        site = devtools.Site(folder)
        page = site.url + "lumora.html"
        landscape = out / "landscape"
        landscape.mkdir(exist_ok=True)
        b = browser(LANDSCAPE)
        try:
            b.open(page)
            missed = win_level_1(b, landscape)
            check(not missed, f"landscape screens in {landscape}" + (f" ({missed})" if missed else ""))
        finally:
            b.close()
            site.stop()

    shot = out / "menu.png"
    if shot.is_file():
        width, height, share = devtools.bright_share(shot)
        check((width, height) == (PHONE[0] * PHONE[2], PHONE[1] * PHONE[2]) and share > 0.01,
              f"menu at 390x844 scale 3: {shot} {width}x{height}, {share:.1%} lit pixels")
    else:
        check(False, "no menu screenshot")

    print(f"{len(check.failures)} web check(s) failed" if check.failures else "web checks passed")
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
