"""Headless Chromium driven over the DevTools protocol, for the web page's tests
(tools/web/test_web.py) and its frame-rate benchmark (tools/web/bench_web.py).

The page is served on 127.0.0.1 from a folder by a thread of this process. The
protocol goes through python3-websocket (Debian's package), because the page
loads its wasm asynchronously and `--dump-dom` prints the page before the game
has run.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import threading
import time
import urllib.request
import zlib


def missing_prerequisite(web):
    """Why the page cannot be tested here, or None."""
    if not (web / "lumora.html").is_file():
        return f"no web build in {web} (bash tools/web/build.sh makes it)"
    if not find_chromium():
        return "no Chromium on this machine (Debian package chromium)"
    try:
        import websocket  # noqa: F401
    except ImportError:
        return "no websocket module in this Python (Debian package python3-websocket; run /usr/bin/python3)"
    return None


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
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class Site:
    """Serves a folder on 127.0.0.1 until stopped (a stopped site is a network that is gone)."""

    def __init__(self, folder):
        self.port = free_port()
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port),
                                                      functools.partial(Quiet, directory=str(folder)))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.port}/"

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


class Browser:
    """One headless Chromium with one page, driven over the DevTools protocol.

    Console calls and the browser's own log entries are kept in `console`
    as (level, text) pairs."""

    def __init__(self, profile, extra_args=()):
        import websocket  # python3-websocket

        self.port = free_port()
        args = [find_chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--mute-audio", "--enable-unsafe-swiftshader", f"--user-data-dir={profile}", f"--remote-debugging-port={self.port}",
                *extra_args, "about:blank"]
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
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.console = []
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Log.enable")

    def _event(self, msg):
        method = msg.get("method")
        if method == "Runtime.consoleAPICalled":
            p = msg["params"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
            self.console.append((p.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            d = msg["params"]["exceptionDetails"]
            self.console.append(("error", d.get("exception", {}).get("description", d.get("text", ""))))
        elif method == "Log.entryAdded":
            e = msg["params"]["entry"]
            self.console.append((e.get("level"), e.get("text", "") + (" " + e["url"] if e.get("url") else "")))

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
            self._event(msg)

    def phone(self, width, height, scale):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def offline(self, on):
        self.call("Network.enable")
        self.call("Network.emulateNetworkConditions", offline=on, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)

    def open(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        # Marks the old document, so that waits look at the new one only.
        self.js("window.lumoraOldDocument = true")
        self.call("Page.reload")

    def js(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        return r.get("result", {}).get("value")

    def wait_for(self, expression, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            try:
                value = self.js(expression)
            except RuntimeError:
                value = None  # the page is between documents
            if value:
                return value
            time.sleep(0.1)
        return None

    def wait_ready(self, seconds=60):
        """Until the game's first frame that takes input (the page hides its loading text)."""
        return self.wait_for("!window.lumoraOldDocument && document.body && document.body.dataset.ready === '1'",
                             seconds)

    def screen(self):
        """The game's screen as an interface script sees it (panel, popup, elements)."""
        text = self.js("window.Module && Module._LumoraWebScreen ? Module.UTF8ToString(Module._LumoraWebScreen()) : ''")
        return json.loads(text) if text else {}

    def wait_screen(self, test, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            s = self.screen()
            if s and test(s):
                return s
            time.sleep(0.1)
        return None

    def element_centre(self, name):
        """CSS pixel centre of a visible element, or None."""
        s = self.screen()
        for e in s.get("elements", []):
            if e["name"] == name:
                x, y, w, h = e["rect"]
                return self.js(f"""(function () {{
                    var c = document.getElementById('canvas'), r = c.getBoundingClientRect();
                    var k = c.width / r.width;
                    return [r.left + ({x} + {w} / 2) / k, r.top + ({y} + {h} / 2) / k];
                }})()""")
        return None

    def touch(self, x, y):
        point = [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(0.05)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def touch_element(self, name, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            at = self.element_centre(name)
            if at:
                self.touch(*at)
                return True
            time.sleep(0.1)
        return False

    def press_until(self, name, answered, tries=4):
        """Touches element `name` until the screen answers (`answered(screen)`):
        a button pressed while its popup is still coming in takes no press, and
        on a loaded machine that can last seconds."""
        for _ in range(tries):
            if not self.touch_element(name, 3):
                break  # gone: the press before may have been taken late
            if self.wait_screen(answered, 5):
                return True
        return bool(self.wait_screen(answered, 10))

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
    """(width, height, channels, rows of RGB(A) bytes) of an 8-bit, non-interlaced PNG."""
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
