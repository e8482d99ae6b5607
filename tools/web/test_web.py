#!/usr/bin/env python3
"""Plays the web build in headless Chromium and checks it against the desktop.

    test_web.py [--web build/web] [--desktop build/test/lumora] [--out build/web-test]

1. Level 1 from its tap script through the test page mode
   (lumora.html?level=1&taps=...) gives the same result line as the desktop
   build.
2. The menu on a 390 x 844 phone screen (3x pixels, touch) is drawn: a
   screenshot is saved in the output folder and must not be blank.
3. A win through the whole interface (menu, play, two taps, level end) in a
   persistent browser profile, then a reload: the stored progress still holds
   the unlocked level.

The page is served on 127.0.0.1 from a temporary folder and driven through
Chromium's DevTools protocol (python3-websocket), because the page loads its
wasm asynchronously and `--dump-dom` prints the page before the game has run.
Without the web build, Chromium or the websocket module the test says why and
is skipped (exit 0); a failed check exits 1.
"""
import argparse
import base64
import functools
import http.server
import json
import os
import pathlib
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]

WIN_SCRIPT = """# menu -> pre-level popup -> level 1 -> win -> level end
30 press Play
60 press StartButton
90 R
146 R
430 key Space
"""


def skip(reason):
    print(f"web test skipped: {reason}")
    sys.exit(0)


def find_chromium():
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class Browser:
    """One headless Chromium with one page, driven over the DevTools protocol."""

    def __init__(self, chromium, profile):
        import websocket  # python3-websocket

        self.port = free_port()
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--mute-audio", f"--user-data-dir={profile}", f"--remote-debugging-port={self.port}",
                "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium will not start as root otherwise
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while True:
            try:
                tabs = json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json", timeout=2))
                page = next(t for t in tabs if t["type"] == "page")
                break
            except Exception:
                if time.time() > deadline:
                    self.close()
                    raise RuntimeError("Chromium did not start")
                time.sleep(0.2)
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=30)
        self.next_id = 0
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def phone(self, width, height, scale):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True)

    def open(self, url):
        self.call("Page.navigate", url=url)

    def js(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return r.get("result", {}).get("value")

    def wait_for(self, expression, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            value = self.js(expression)
            if value:
                return value
            time.sleep(0.25)
        return None

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        path.write_bytes(base64.b64decode(data))

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.proc.kill()
        self.proc.wait()


def png_pixels(path):
    """(width, height, rows of RGB(A) bytes) of an 8-bit, non-interlaced PNG."""
    data = path.read_bytes()
    pos, chunks = 8, []
    width = height = channels = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace or color not in (2, 6):
                raise ValueError("unexpected PNG format")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def bright_share(path):
    width, height, channels, rows = png_pixels(path)
    bright = total = 0
    for row in rows[::4]:
        for x in range(0, width * channels, channels * 4):
            total += 1
            if max(row[x], row[x + 1], row[x + 2]) > 128:
                bright += 1
    return width, height, bright / max(total, 1)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--web", default=str(ROOT / "build" / "web"))
    ap.add_argument("--desktop", default=str(ROOT / "build" / "test" / "lumora"))
    ap.add_argument("--out", default=str(ROOT / "build" / "web-test"))
    opts = ap.parse_args()

    web = pathlib.Path(opts.web)
    if not (web / "lumora.html").is_file():
        skip(f"no web build in {web} (bash tools/web/build.sh makes it)")
    chromium = find_chromium()
    if not chromium:
        skip("no Chromium on this machine (Debian package chromium)")
    try:
        import websocket  # noqa: F401
    except ImportError:
        skip("no python3-websocket module for the DevTools protocol")
    desktop = pathlib.Path(opts.desktop)
    if not desktop.is_file():
        skip(f"no desktop build at {desktop} to compare with")

    out = pathlib.Path(opts.out)
    out.mkdir(parents=True, exist_ok=True)
    failures = []
    taps = ROOT / "tests" / "taps" / "Level 1.taps"

    with tempfile.TemporaryDirectory() as tmp:
        site = pathlib.Path(tmp) / "site"
        shutil.copytree(web, site)
        shutil.copyfile(taps, site / "Level 1.taps")
        (site / "win.script").write_text(WIN_SCRIPT)
        port = free_port()
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Quiet, directory=str(site)))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        page = f"http://127.0.0.1:{port}/lumora.html"

        # 1. Level 1 from its tap script, as on the desktop.
        expected = subprocess.run(
            [str(desktop), "--headless", "--level", "1", "--taps", str(taps), "--seconds", "60",
             "--data-dir", str(pathlib.Path(tmp) / "desktop-data")],
            capture_output=True, text=True, timeout=120).stdout.strip().splitlines()[-1]
        browser = Browser(chromium, pathlib.Path(tmp) / "profile-level")
        try:
            browser.open(page + "?" + urllib.parse.urlencode({"level": 1, "taps": "Level 1.taps"}))
            got = browser.wait_for("document.getElementById('result').textContent", 90)
            if got != expected:
                log = browser.js("document.getElementById('log').textContent") or ""
                failures.append(f"level 1: page gave {got!r}, desktop {expected!r}\n{log[-2000:]}")
            else:
                print(f"level 1 in the page: {got}")

            # 2. The menu on a phone screen.
            browser.phone(390, 844, 3)
            browser.open(page)
            started = browser.wait_for("window.Module && Module.calledRun && document.getElementById('status').style.display === 'none'", 60)
            time.sleep(3)
            shot = out / "menu-390x844.png"
            browser.screenshot(shot)
            width, height, share = bright_share(shot)
            if not started or (width, height) != (1170, 2532) or share < 0.01:
                failures.append(f"menu: started={bool(started)} size={width}x{height} bright={share:.3f} ({shot})")
            else:
                print(f"menu at 390x844: {shot} ({share:.1%} lit pixels)")
        finally:
            browser.close()

        # 3. Progress survives a reload (same profile folder).
        profile = pathlib.Path(tmp) / "profile-saves"
        browser = Browser(chromium, profile)
        try:
            browser.open(page + "?script=win.script&persist=1")
            code = browser.wait_for("document.body.dataset.exit", 90)
            stored = browser.wait_for("Module.lumoraPersistIdle && Module.lumoraPersistIdle() ? 'yes' : ''", 20)
            browser.open(page + "?saved")
            saved = browser.wait_for("document.getElementById('saved').textContent", 60) or ""
            record = {}
            try:
                record = json.loads(saved)
            except ValueError:
                pass
            unlocked = record.get("values", {}).get("UnlockedLevelIdx")
            if code != "0" or not stored or unlocked != 1:
                log = browser.js("document.getElementById('log').textContent") or ""
                failures.append(f"reload: exit={code!r} stored={stored!r} unlocked={unlocked!r} saved={saved[:200]!r}\n{log[-1500:]}")
            else:
                print("reload after a win: level 2 still unlocked")
        finally:
            browser.close()
            server.shutdown()

    for f in failures:
        print("FAILED " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
