#!/usr/bin/env python3
"""Cases for tools/check_layers.py on small made-up source trees, and the
repository itself (with the build's dependency files when LUMORA_BUILD_DIR names
a built tree)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_layers  # noqa: E402

REPO = os.path.join(HERE, "..")


def tree(files):
    """A temporary root holding the given {path: text} files and the real layers."""
    root = tempfile.mkdtemp()
    files = dict(files)
    if "cmake/layers.txt" not in files:
        with open(os.path.join(REPO, "cmake", "layers.txt"), encoding="utf-8") as f:
            files["cmake/layers.txt"] = f.read()
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


# Headers the cases include, so that includes resolve as they would in the repository.
HEADERS = {
    "game/shared/S.h": "", "game/level/L.h": "", "game/player/P.h": "", "game/ui/UI_Game.h": "",
    "game/flow/GameManager.h": "", "engine/core/World.h": "", "engine/core/Log.h": "",
    "engine/render/Mesh.h": "", "engine/io/Files.h": "",
}


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, files, expected fragments of the problems; empty = passes)
            ("downward includes pass, in any spelling",
             {"game/player/P.cpp": '#include "game/level/L.h"\n#include <game/shared/S.h>\n#include "P.h"\n',
              "game/ui/U.cpp": '#include "../player/P.h"\n#include "engine/core/World.h"\n'}, []),
            ("the program may include anything",
             {"game/main.cpp": '#include "game/flow/GameManager.h"\n'}, []),
            ("an upward include names the file, line and header",
             {"game/level/Block.cpp": '// x\n#include "game/ui/UI_Game.h"\n'},
             ["game/level/Block.cpp:2: includes game/ui/UI_Game.h (level -> ui, a higher layer)"]),
            ("a relative upward include is resolved like the compiler does",
             {"game/level/WinConditionChecker.cpp": '#include "../ui/UI_Game.h"\n'},
             ["game/level/WinConditionChecker.cpp:1: includes game/ui/UI_Game.h (level -> ui"]),
            ("an angle-bracket upward include counts too",
             {"game/level/WinConditionChecker.cpp": '#include <game/flow/GameManager.h>\n'},
             ["game/level/WinConditionChecker.cpp:1: includes game/flow/GameManager.h (level -> flow"]),
            ("an upward include in a header counts too",
             {"game/level/L2.h": '#include "game/player/P.h"\n'}, ["game/level/L2.h:1: includes game/player/P.h"]),
            ("folders of one layer may not include each other in a cycle",
             {"game/audio/A.cpp": '#include "game/progress/P.h"\n', "game/audio/A.h": "",
              "game/progress/P.cpp": '#include "game/audio/A.h"\n', "game/progress/P.h": ""},
             ["folders include each other: audio -> progress -> audio", "game/audio/A.cpp:1"]),
            ("an unknown folder is reported",
             {"game/extras/X.cpp": '#include "game/level/L.h"\n'}, ["folder game/extras has no layer"]),
            ("a file at the game root other than the program is in no layer",
             {"game/Helpers.cpp": '#include "game/ui/UI_Game.h"\n', "game/Helpers.h": ""},
             ["game/Helpers.cpp: sits at the root of game/", "game/Helpers.h: sits at the root of game/"]),
            ("including a file at the game root is reported",
             {"game/level/X.cpp": '#include "game/Helpers.h"\n', "game/Helpers.h": ""},
             ["game/level/X.cpp:1: includes game/Helpers.h, which sits at the root of game/"]),
            ("a header directly in engine/ is reported, not a crash",
             {"engine/Config.h": "", "engine/core/C.cpp": '#include "engine/Config.h"\n'},
             ["engine/Config.h: sits at the root of engine/",
              "engine/core/C.cpp:1: includes engine/Config.h, which sits at the root of engine/"]),
            ("the engine never includes the game",
             {"engine/core/W.cpp": '#include "game/level/L.h"\n'}, ["the engine never includes the game"]),
            ("engine/core may not include engine/render",
             {"engine/core/W.cpp": '#include "engine/render/Mesh.h"\n'},
             ["engine/core/W.cpp:1: includes engine/render/Mesh.h (engine/core -> engine/render, a higher layer)"]),
            ("engine folders of one layer may not form a cycle",
             {"engine/physics/R.cpp": '#include "engine/io/Files.h"\n', "engine/physics/R.h": "",
              "engine/io/Files.cpp": '#include "engine/physics/R.h"\n'},
             ["engine/io -> engine/physics -> engine/io"]),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                problems = "\n".join(check_layers.check(tree({**HEADERS, **files})))
                if not expected:
                    self.assertEqual(problems, "")
                for fragment in expected:
                    self.assertIn(fragment, problems)

    def test_what_the_compiler_read_counts_beyond_the_include_lines(self):
        # A macro include is invisible to a reader of include lines; the
        # compiler's dependencies name the header all the same.
        files = {**HEADERS, "game/level/M.cpp": '#define UP "game/ui/UI_Game.h"\n#include UP\n'}
        root = tree(files)
        self.assertEqual(check_layers.check(root), [])
        problems = check_layers.check(root, {"game/level/M.cpp": {"game/ui/UI_Game.h"}})
        self.assertEqual(problems, ["game/level/M.cpp: (through its includes): includes game/ui/UI_Game.h "
                                    "(level -> ui, a higher layer)"])

    def test_dependency_files_and_the_compiler_are_read(self):
        # One unit with a .d file beside its object, one without, which the
        # compiler is asked about (-MM) with the unit's own command.
        compiler = shutil.which("c++") or shutil.which("g++") or shutil.which("clang++")
        if not compiler:
            self.skipTest("no C++ compiler on PATH")
        files = {**HEADERS,
                 "game/level/A.cpp": '#define UP "game/ui/UI_Game.h"\n#include UP\n',
                 "game/level/B.cpp": '#define UP <game/flow/GameManager.h>\n#include UP\n'}
        root = tree(files)
        build = os.path.join(root, "build")
        os.makedirs(build)
        with open(os.path.join(build, "A.o.d"), "w", encoding="utf-8") as f:
            f.write(f"A.o: {root}/game/level/A.cpp \\\n {root}/game/ui/UI_Game.h\n")
        entries = [
            {"directory": build, "file": f"{root}/game/level/A.cpp", "output": "A.o",
             "command": f"{compiler} -I{root} -c {root}/game/level/A.cpp -o A.o"},
            {"directory": build, "file": f"{root}/game/level/B.cpp", "output": "B.o",
             "command": f"ccache {compiler} -I{root} -MD -MT B.o -MF B.o.d -o B.o -c {root}/game/level/B.cpp"},
        ]
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump(entries, f)
        deps, failed = check_layers.read_dependencies(root, build)
        self.assertEqual(failed, [])
        self.assertEqual(deps, {"game/level/A.cpp": {"game/ui/UI_Game.h"},
                                "game/level/B.cpp": {"game/flow/GameManager.h"}})
        problems = "\n".join(check_layers.check(root, deps))
        self.assertIn("game/level/A.cpp: (through its includes): includes game/ui/UI_Game.h (level -> ui", problems)
        self.assertIn("game/level/B.cpp: (through its includes): includes game/flow/GameManager.h", problems)

    def test_make_dependency_syntax(self):
        text = "o.o: a.cpp b\\ c.h \\\n  d.h\nb\\ c.h:\nd.h:\n"
        self.assertEqual(check_layers.parse_make_deps(text), ["a.cpp", "b c.h", "d.h"])

    def test_the_repository_passes(self):
        build = os.environ.get("LUMORA_BUILD_DIR")
        deps = None
        if build:
            deps, failed = check_layers.read_dependencies(REPO, build)
            self.assertEqual(failed, [])
            # Every unit of the layer libraries was read, not just a few.
            units = sum(1 for d in deps if d.endswith(".cpp"))
            sources = sum(1 for f in check_layers.source_files(REPO) if f.endswith(".cpp"))
            self.assertEqual(units, sources)
        self.assertEqual(check_layers.check(REPO, deps), [])


if __name__ == "__main__":
    unittest.main()
