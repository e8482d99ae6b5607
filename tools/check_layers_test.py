#!/usr/bin/env python3
"""Cases for tools/check_layers.py on small made-up source trees."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def tree(files):
    """A temporary root holding the given {path: text} files."""
    root = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, files, expected fragments of the problems; empty = passes)
            ("downward includes pass",
             {"game/player/P.cpp": '#include "game/level/L.h"\n#include "game/shared/S.h"\n',
              "game/ui/U.cpp": '#include "game/player/P.h"\n#include "engine/core/World.h"\n'}, []),
            ("the program may include anything",
             {"game/main.cpp": '#include "game/flow/Boot.h"\n'}, []),
            ("an upward include names the file, line and header",
             {"game/level/Block.cpp": '// x\n#include "game/ui/UI_Game.h"\n'},
             ["game/level/Block.cpp:2: includes game/ui/UI_Game.h (level -> ui"]),
            ("folders of one layer may not include each other in a cycle",
             {"game/audio/A.cpp": '#include "game/progress/P.h"\n',
              "game/progress/P.cpp": '#include "game/audio/A.h"\n'},
             ["folders include each other: audio -> progress -> audio", "game/audio/A.cpp:1"]),
            ("an unknown folder is reported",
             {"game/extras/X.cpp": '#include "game/level/L.h"\n'}, ["game/extras has no layer"]),
            ("the engine never includes the game",
             {"engine/core/W.cpp": '#include "game/level/L.h"\n'}, ["the engine never includes the game"]),
            ("engine folders may not form a cycle",
             {"engine/core/R.cpp": '#include "engine/io/Files.h"\n',
              "engine/io/Files.cpp": '#include "engine/core/Log.h"\n'},
             ["engine/core -> engine/io -> engine/core"]),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                problems = "\n".join(check_layers.check(tree(files)))
                if not expected:
                    self.assertEqual(problems, "")
                for fragment in expected:
                    self.assertIn(fragment, problems)

    def test_the_repository_passes(self):
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        self.assertEqual(check_layers.check(root), [])


if __name__ == "__main__":
    unittest.main()
