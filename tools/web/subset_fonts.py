#!/usr/bin/env python3
"""Prepares the fonts of the web build: ROOT OUT_DIR.

The page downloads every byte it uses, and the CJK fallback font is 5 MB, so it
is cut down (with fontTools, Debian's python3-fonttools) to the characters the
game can show: every character of the shipped resources' texts and of the
string literals in the game's sources, plus printable ASCII. The interface font
keeps Latin-1 and the texts' characters and drops the rest. Both land under
the names the resource folder uses, so the game finds them before any system
font.
"""
import pathlib
import sys

from fontTools import subset

INTERFACE = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"
CJK = [
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
]
TEXT_SUFFIXES = {".json", ".txt", ".cpp", ".h", ".csv"}


def used_characters(root: pathlib.Path) -> str:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.update("\u2026\u2013\u2014\u00b7\u00d7\u2190\u2192\u2605\u2606")
    for folder in ("resources", "game"):
        for path in (root / folder).rglob("*"):
            if path.suffix not in TEXT_SUFFIXES or not path.is_file():
                continue
            try:
                text = path.read_text(encoding="utf-8")
            except (UnicodeDecodeError, OSError):
                continue
            chars.update(ch for ch in text if ord(ch) >= 0x80)
    return "".join(sorted(chars))


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: subset_fonts.py ROOT OUT_DIR", file=sys.stderr)
        return 2
    root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    cjk = next((p for p in CJK if pathlib.Path(p).is_file()), None)
    if cjk is None:
        print("subset_fonts.py: no WenQuanYi Micro Hei font (fonts-wqy-microhei)", file=sys.stderr)
        return 2
    text = used_characters(root)
    # The interface font keeps Latin-1 whole (a name the player types may use
    # it) besides what the texts use; the CJK one only what is used.
    latin = "".join(chr(c) for c in range(0x20, 0x100))
    sizes = []
    for source, target, chars in ((INTERFACE, out / "QGSans.ttf", text + latin), (cjk, out / "CJK.ttf", text)):
        options = subset.Options()
        options.font_number = 0
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        font = subset.load_font(source, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=chars)
        subsetter.subset(font)
        subset.save_font(font, str(target), options)
        sizes.append(target.stat().st_size // 1024)
    print(f"fonts: {len(text)} characters; interface font {sizes[0]} KB, CJK font {sizes[1]} KB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
