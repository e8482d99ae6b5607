#!/usr/bin/env python3
"""A shared level's link and My levels in the web build, on a phone screen.

    test_my_levels_web.py [--web build/web] [--desktop build/test/lumora] [--out build/web-test]

In headless Chromium at 390 x 844 (3x pixels, touch), from a clean profile:

1. lumora.html#level=CODE (Level 3's code) opens straight into the level: the
   game panel shows, a tap starts the ball, and it plays (screenshots).
2. Back at the menu, Create lists the level as "Shared level".
3. Import takes a code typed into the page's own text input (as a phone's
   keyboard types): the level joins the list; a cut code is refused with a
   message in the dialog and stores nothing.

Exit 1 when a check fails. When the web build, Chromium or the websocket
module is missing, it says why and exits 0 (skipped), except under CI
(CI=true), where that is a failure.
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import devtools  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
PHONE = (390, 844, 3)


def labels(screen):
    return [e.get("label", "") for e in screen.get("elements", [])]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", default=str(ROOT / "build" / "web"))
    ap.add_argument("--desktop", default=str(ROOT / "build" / "test" / "lumora"))
    ap.add_argument("--out", default=str(ROOT / "build" / "web-test"))
    args = ap.parse_args()
    web, desktop, out = pathlib.Path(args.web), pathlib.Path(args.desktop), pathlib.Path(args.out)
    missing = devtools.missing_prerequisite(web)
    if not missing and not desktop.exists():
        missing = f"no desktop build at {desktop} (it writes the level's code)"
    if missing:
        print("skipped: " + missing)
        return 1 if os.environ.get("CI") == "true" else 0
    out.mkdir(parents=True, exist_ok=True)
    code = subprocess.run([str(desktop), "--export-code", str(ROOT / "resources" / "GameLevels" / "Level 3.json")],
                          capture_output=True, text=True, timeout=60, check=True).stdout.strip()
    failures = []

    def check(ok, what):
        print(("ok     " if ok else "FAILED ") + what)
        if not ok:
            failures.append(what)
        return ok

    site = devtools.Site(web)
    tmp = pathlib.Path(tempfile.mkdtemp(prefix="lumora-mylevels-web-"))
    b = devtools.Browser(tmp / "profile")
    try:
        b.phone(*PHONE)
        page = site.url + "lumora.html"
        # 1. The link opens the level.
        b.open(page + "#level=" + code)
        check(bool(b.wait_ready(90)), "the page with a shared link starts")
        in_game = b.wait_screen(lambda s: s.get("panel") == "Game", 30)
        check(bool(in_game), "a shared link opens straight into its level")
        b.screenshot(out / "shared-link-level.png")
        b.touch(PHONE[0] * 0.75, PHONE[1] * 0.5)
        time.sleep(1.5)
        b.screenshot(out / "shared-link-playing.png")
        playing = b.screen()
        check(playing.get("panel") == "Game", "the level plays on after a tap")

        # 2. Back at the menu, Create lists it.
        b.open(page)
        b.wait_ready(90)
        b.wait_screen(lambda s: s.get("panel") == "Menu", 30)
        listed = b.press_until("CreateButton", lambda s: "Shared level" in labels(s))
        check(listed, "My levels lists the shared level")
        b.screenshot(out / "my-levels-phone.png")

        # 3. Import by typing into the page's input, and a cut code refused.
        def typed(text):
            if not b.press_until("ImportButton", lambda s: any(e["name"] == "CodeField" for e in s["elements"])):
                return False
            time.sleep(0.3)
            focused = b.js("document.activeElement && document.activeElement.tagName === 'INPUT'")
            b.call("Input.insertText", text=text)
            time.sleep(0.3)
            return bool(focused)

        check(typed(code[: len(code) // 2]), "Import focuses the page's text input (a phone's keyboard opens)")
        refused = b.press_until("ConfirmImportButton",
                                lambda s: any("damaged" in label for label in labels(s)))
        check(refused, "a cut code is refused with a message")
        b.screenshot(out / "my-levels-import-refused-phone.png")
        b.press_until("CancelButton", lambda s: not any(e["name"] == "CodeField" for e in s["elements"]))
        check(typed(code), "the import field takes a typed code")
        imported = b.press_until("ConfirmImportButton",
                                 lambda s: any(e["name"] == "MyLevel_2" for e in s["elements"]))
        check(imported, "a typed code joins My levels")
        b.screenshot(out / "my-levels-imported-phone.png")
    finally:
        b.close()
        site.stop()
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"screenshots in {out}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
