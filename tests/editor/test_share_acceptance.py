"""A level made in the editor travels as a code and is won where it lands.

Through the game's own screens, driven by --script as a player would:

1. Create > New opens the editor on a new level (one block); two boxes are
   added and moved with the property panel's buttons; Save, Done. The record
   holds three blocks where they were put.
2. Undo and redo restore byte-identical records: adding a box and undoing it
   saves the record as it was; adding one, undoing and redoing saves what
   adding it alone saves.
3. Share > Check runs the solver in the background: the solver wins the level
   and My levels keeps its best jump count and winning script; the share
   dialog then shows the level's code and link.
4. In a fresh data folder, Import takes the link typed in: the level joins My
   levels as the same record, and the kept script wins it.
5. Hostile codes (cut, altered, a valid encoding of a level that cannot be
   played) are refused in the import dialog with a message and store nothing.
   (A 10 MB paste is the screen test's, tests/editor/MyLevelsScreenTest.cpp:
   a script line cannot carry one.)

  python3 tests/editor/test_share_acceptance.py build/test/lumora
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

GAME = None
SIZE = "1080x1920"
# Where the boxes go: AddBox puts a 3 x 1 box at the view's middle, (0, 2) on a
# new level; each press of a position's plus or minus moves it half a unit.
MOVES = [(16, -2), (32, 0)]  # to (8, 1) and (16, 2), beside the first block at (0, 0)
WANT = [(0, 0, 4), (8, 1, 3), (16, 2, 3)]


def play(data, lines, *args, check=True):
    """Runs the game on a script of `lines` in `data`; the finished process."""
    os.makedirs(data, exist_ok=True)
    prefs = os.path.join(data, "prefs.json")
    if not os.path.exists(prefs):
        with open(prefs, "w") as f:
            json.dump({"lang": "en", "music": 1}, f)
    script = os.path.join(data, "..", os.path.basename(data) + ".script")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    done = subprocess.run([GAME, "--headless", "--quiet", "--size", SIZE, "--data-dir", data, "--script", script,
                           *args], cwd=os.path.dirname(data), capture_output=True, text=True, timeout=600)
    if check and done.returncode != 0:
        raise AssertionError(f"the script failed ({done.returncode}): {done.stderr[-2000:]}")
    return done


class Frames:
    """Script lines, a few frames apart, as a player's presses are."""

    def __init__(self, start=2):
        self.frame = start
        self.lines = []

    def add(self, command, gap=4):
        self.lines.append(f"{self.frame} {command}")
        self.frame += gap
        return self


def open_editor_on_first(f):
    return f.add("press CreateButton", 20).add("press MyLevel_1", 8).add("press OpenButton", 30)


def add_box(f, moves_x, moves_y):
    f.add("press AddBox", 8)
    for axis, n in (("x", moves_x), ("y", moves_y)):
        for _ in range(abs(n)):
            f.add(f"press Prop.position.{axis}.{'Plus' if n > 0 else 'Minus'}", 3)
    return f


def record_of(data, level_id="level-1"):
    with open(os.path.join(data, "MyLevels", level_id + ".json"), "rb") as f:
        return f.read()


def blocks(record_bytes):
    level = json.loads(record_bytes)
    return [(b["position"]["x"], b["position"]["y"], b["boxSize"]["x"]) for b in level["blockData"]]


def index_of(data):
    with open(os.path.join(data, "MyLevels", "index.json")) as f:
        return json.load(f)


def dump_of(data, name):
    with open(os.path.join(os.path.dirname(data), name)) as f:
        return json.load(f)


def label(dump, name):
    for e in dump["elements"]:
        if e["name"] == name:
            return e["label"]
    return None


class ShareAcceptance(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="lumora-share-")
        self.made = os.path.join(self.work, "made")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def build(self):
        f = Frames().add("press CreateButton", 20).add("press NewButton", 30)
        for moves in MOVES:
            add_box(f, *moves)
        f.add("press EditorSave", 10).add("press EditorDone", 20).add("dump made-list.json")
        play(self.made, f.lines)
        return record_of(self.made)

    def copy_of(self, name):
        path = os.path.join(self.work, name)
        shutil.copytree(self.made, path)
        return path

    def test_a_level_made_in_the_editor_is_checked_shared_imported_and_won(self):
        made = self.build()
        self.assertEqual(blocks(made), WANT)
        self.assertEqual(label(dump_of(self.made, "made-list.json"), "Name"), "My level 1")

        # Undo and redo, through the editor's buttons, on copies of the made level.
        undone, redone, added = self.copy_of("undone"), self.copy_of("redone"), self.copy_of("added")
        play(undone, add_box(open_editor_on_first(Frames()), 0, 0).add("press EditorUndo", 8)
             .add("press EditorSave", 10).add("press EditorDone", 20).lines)
        play(redone, add_box(open_editor_on_first(Frames()), 0, 0).add("press EditorUndo", 8)
             .add("press EditorRedo", 8).add("press EditorSave", 10).add("press EditorDone", 20).lines)
        play(added, add_box(open_editor_on_first(Frames()), 0, 0).add("press EditorSave", 10)
             .add("press EditorDone", 20).lines)
        self.assertEqual(record_of(undone), made, "undo gives back the record byte for byte")
        self.assertEqual(len(blocks(record_of(added))), 4)
        self.assertEqual(record_of(redone), record_of(added), "redo gives back the edit byte for byte")

        # Check from the share dialog; once won, the dialog shares.
        f = Frames().add("press CreateButton", 20).add("press MyLevel_1", 8).add("press ShareButton", 20)
        # The check takes real time; the script's clock waits for the share face.
        f.add("dump share-unproven.json").add("press CheckButton").add("await CopyLinkButton")
        f.add("press CopyLinkButton", 10).add("dump share.json")
        play(self.made, f.lines)
        self.assertIsNotNone(label(dump_of(self.made, "share-unproven.json"), "CheckButton"),
                             "an unproven level offers Check, not a code")
        entry = index_of(self.made)["levels"][0]
        self.assertGreater(entry["bestJumps"], 0, entry)
        kept = entry["winningScript"]
        self.assertTrue(kept.strip(), entry)
        code = subprocess.run([GAME, "--export-code", os.path.join(self.made, "MyLevels", "level-1.json")],
                              capture_output=True, text=True, check=True).stdout.strip()
        share = dump_of(self.made, "share.json")
        self.assertEqual(label(share, "Code").replace("\n", ""), code, "the dialog shows the level's code")
        self.assertTrue(label(share, "Link").startswith("lumora.html#level=" + code[:12]), label(share, "Link"))
        self.assertEqual(label(share, "CopiedNote"), "Link copied inside the game")

        # A fresh data folder imports the link as a player types it, and the kept script wins it.
        fresh = os.path.join(self.work, "fresh")
        f = Frames().add("press CreateButton", 20).add("press ImportButton", 10)
        f.add("type https://example.org/lumora.html#level=" + code, 4).add("press ConfirmImportButton", 20)
        f.add("dump imported.json")
        play(fresh, f.lines)
        self.assertEqual(json.loads(record_of(fresh)), json.loads(made), "the same record arrives")
        self.assertEqual(label(dump_of(fresh, "imported.json"), "Name"), "Shared level")
        taps = os.path.join(self.work, "kept.taps")
        with open(taps, "w") as t:
            t.write(kept)
        won = subprocess.run([GAME, "--headless", "--quiet", "--size", "216x384", "--seconds", "60",
                              "--data-dir", os.path.join(self.work, "winner"),
                              "--level-file", os.path.join(fresh, "MyLevels", "level-1.json"), "--taps", taps],
                             capture_output=True, text=True, timeout=300)
        self.assertIn('"result":"won"', won.stdout, won.stdout + won.stderr[-1000:])

        # Hostile codes say why and store nothing.
        altered = code[:len(code) // 2] + ("B" if code[len(code) // 2] == "A" else "A") + code[len(code) // 2 + 1:]
        bad_level = json.dumps({"blockData": [{"position": {"x": 0, "y": 0}, "boxSize": {"x": 1e30, "y": 1}}]})
        packed = base64.urlsafe_b64encode(zlib.compress(bad_level.encode())).decode().rstrip("=")
        hostile = [("cut", code[:len(code) // 2], "damaged"),
                   ("altered", altered, "damaged"),
                   ("a valid encoding of an invalid level", "1" + packed, "cannot be played")]
        files = sorted(os.listdir(os.path.join(fresh, "MyLevels")))
        f = Frames().add("press CreateButton", 20)
        for i, (_, text, _) in enumerate(hostile):
            f.add("press ImportButton", 10).add("type " + text, 4).add("press ConfirmImportButton", 10)
            f.add(f"dump refused-{i}.json").add("press CancelButton", 10)
        play(fresh, f.lines)
        for i, (name, _, says) in enumerate(hostile):
            problem = label(dump_of(fresh, f"refused-{i}.json"), "Problem") or ""
            self.assertIn(says, problem, name)
        self.assertEqual(sorted(os.listdir(os.path.join(fresh, "MyLevels"))), files, "nothing stored")
        self.assertEqual(len(index_of(fresh)["levels"]), 1)


if __name__ == "__main__":
    GAME = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]], verbosity=2)
