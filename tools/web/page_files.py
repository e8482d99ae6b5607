#!/usr/bin/env python3
"""The web page's installable files, and its download size.

    page_files.py WEB_DIR CMAKE_CACHE   writes manifest.webmanifest and sw.js into
                                        WEB_DIR (beside lumora.html and the icons)
    page_files.py --sizes WEB_DIR       prints each file's size as a server sends
                                        it gzipped, and the total

The service worker's cache is named by the version and build number of the
game's build tree (CMAKE_CACHE), followed by a digest of the files, so a
rebuilt page replaces an older copy even when the build number stays.
Standard library only.
"""
import gzip
import hashlib
import json
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent

# The page's files, in the order the service worker stores them.
PAGE = ["lumora.html", "lumora.js", "lumora.wasm", "lumora.data", "check_worker.js", "manifest.webmanifest",
        "favicon.ico", "apple-touch-icon.png", "icon-192.png", "icon-maskable-512.png"]
BACKGROUND = "#0b0f1e"  # the page's own background and theme colour (shell.html)


def cache_value(cache_text, name):
    m = re.search(rf"^{name}:[A-Z]+=(.*)$", cache_text, re.M)
    return m.group(1).strip() if m else None


def manifest():
    return {
        "name": "Lumora",
        "short_name": "Lumora",
        "description": "Light every block with a glowing ball.",
        "start_url": "lumora.html",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "background_color": BACKGROUND,
        "theme_color": BACKGROUND,
        "icons": [
            # The tile for browsers and menus; a home screen cuts its own shape
            # out of the larger full-bleed picture. (A second 512 px tile would
            # cost a twentieth of the download.)
            {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
        ],
    }


def write(web, cmake_cache):
    text = cmake_cache.read_text()
    version = cache_value(text, "CMAKE_PROJECT_VERSION") or "0"
    build = cache_value(text, "LUMORA_BUILD_NUMBER") or "0"
    (web / "manifest.webmanifest").write_text(json.dumps(manifest(), indent=2) + "\n")
    digest = hashlib.sha256()
    for name in PAGE:
        path = web / name
        if not path.is_file():
            sys.exit(f"page_files.py: {path} is missing")
        digest.update(name.encode() + b"\0" + path.read_bytes())
    cache = f"lumora-{version}-{build}-{digest.hexdigest()[:10]}"
    worker = (HERE / "sw.js").read_text().replace("@CACHE@", cache).replace("@FILES@", json.dumps(PAGE))
    (web / "sw.js").write_text(worker)
    print(f"service worker cache {cache}")


def sizes(web):
    total = 0
    rows = []
    for path in sorted(p for p in web.iterdir() if p.is_file()):
        raw = path.read_bytes()
        packed = len(gzip.compress(raw, compresslevel=9, mtime=0))
        total += packed
        rows.append((path.name, len(raw), packed))
    for name, raw, packed in rows:
        print(f"  {name:24} {raw / 1e6:8.3f} MB  gzip {packed / 1e6:6.3f} MB")
    print(f"  {'total':24} {'':8}     gzip {total / 1e6:6.3f} MB")
    return total


def main(argv):
    if len(argv) == 2 and argv[0] == "--sizes":
        sizes(pathlib.Path(argv[1]))
        return 0
    if len(argv) == 2:
        write(pathlib.Path(argv[0]), pathlib.Path(argv[1]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
