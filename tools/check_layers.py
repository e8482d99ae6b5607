#!/usr/bin/env python3
"""Checks that includes inside engine/ and game/ point one way, lowest layer first.

The layers are listed in cmake/layers.txt, which the build also reads to make one
library per layer. A file may include headers of its own folder, of folders in
its own layer (as long as folders do not form a cycle) and of lower layers; never
of a higher one. The engine never includes the game. Every file sits in a folder
that has a layer; game/main.cpp, the program, alone sits at a root and may
include anything.

What a file includes is taken from two places:
  - its include lines, each resolved as the compiler would (next to the file
    first for quoted names, then from the source root), whatever the spelling:
    "game/ui/X.h", "../ui/X.h", <game/ui/X.h>, "X.h";
  - with --build, what the compiler actually read for each translation unit of
    that build: its dependency file (the .d beside the object), or the
    compiler's -MM output where there is none. This catches includes made
    through macros, and headers reached through other headers.
Prints each offending include as "file:line: includes header (a -> b, ...)" and
exits 1 when there is any; exits 0 and prints a one-line summary otherwise.

    python3 tools/check_layers.py [ROOT] [--build BUILD_DIR]
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys

TREES = ("engine", "game")
PROGRAM = "game/main.cpp"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
LAYER_LINE = re.compile(r"^([a-z]+) ([a-z]+):\s*(.*)$")


def read_layers(root):
    """{tree: [[folder, ...] per layer, lowest first]} from cmake/layers.txt."""
    layers = {tree: [] for tree in TREES}
    with open(os.path.join(root, "cmake", "layers.txt"), encoding="utf-8") as f:
        for line in f:
            m = LAYER_LINE.match(line.strip())
            if m and m.group(1) in layers:
                layers[m.group(1)].append(m.group(3).split())
    return layers


def source_files(root):
    """Every .h and .cpp under engine/ and game/, as root-relative paths."""
    for top in TREES:
        for dirpath, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def include_lines(root, rel):
    """(line number, resolved root-relative path or None, spelling) per include line."""
    here = os.path.dirname(os.path.join(root, rel))
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, name = m.groups()
            candidates = ([os.path.join(here, name)] if quote == '"' else []) + [os.path.join(root, name)]
            resolved = None
            for c in candidates:
                if os.path.isfile(c):
                    resolved = os.path.relpath(os.path.realpath(c), os.path.realpath(root)).replace(os.sep, "/")
                    break
            yield n, resolved, name


def parse_make_deps(text):
    """The prerequisites of the first rule of a make-style dependency file."""
    text = text.replace("\\\r\n", " ").replace("\\\n", " ")
    deps, first = [], True
    for line in text.splitlines():
        m = re.match(r"^((?:[^:\\]|\\.)+?):(?:\s|$)(.*)$", line)
        if not m:
            continue
        if not first:
            break
        first = False
        for token in re.findall(r"(?:\\.|[^\s\\])+", m.group(2)):
            deps.append(re.sub(r"\\(.)", r"\1", token).replace("$$", "$"))
    return deps


def command_of(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def output_of(entry):
    """The object file an entry writes: its "output" field, or what follows -o."""
    if entry.get("output"):
        return entry["output"]
    args = command_of(entry)
    for a, b in zip(args, args[1:]):
        if a == "-o":
            return b
    return None


def compiler_deps(entry):
    """Runs the entry's compile command with -MM instead of compiling."""
    args = command_of(entry)
    if os.path.basename(args[0]).startswith("ccache"):
        args = args[1:]
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a.startswith(("-o", "-MF")):
            continue
        out.append(a)
    run = subprocess.run(out + ["-MM"], cwd=entry["directory"], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(run.stderr.strip().splitlines()[0] if run.stderr.strip() else "compiler failed")
    return parse_make_deps(run.stdout)


def read_dependencies(root, build):
    """{translation unit: [root-relative files it read]} for the build's units in
    engine/ and game/, and a list of units whose dependencies could not be read."""
    real_root = os.path.realpath(root)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    found, failed = {}, []
    for entry in entries:
        src = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(src, real_root).replace(os.sep, "/")
        if rel.startswith("..") or rel.split("/")[0] not in TREES:
            continue
        deps = None
        output = output_of(entry)
        if output:
            dfile = os.path.join(entry["directory"], output + ".d")
            if os.path.isfile(dfile) and os.path.getmtime(dfile) >= os.path.getmtime(src):
                with open(dfile, encoding="utf-8", errors="replace") as f:
                    deps = parse_make_deps(f.read())
        if deps is None:
            try:
                deps = compiler_deps(entry)
            except (OSError, RuntimeError) as e:
                failed.append(f"{rel}: could not read what it includes ({e})")
                continue
        files = set()
        for d in deps:
            full = os.path.realpath(os.path.join(entry["directory"], d))
            drel = os.path.relpath(full, real_root).replace(os.sep, "/")
            if not drel.startswith("..") and drel.split("/")[0] in TREES and drel != rel:
                files.add(drel)
        found.setdefault(rel, set()).update(files)
    return found, failed


class Layers:
    def __init__(self, layers):
        self.index = {}
        for tree, levels in layers.items():
            for i, folders in enumerate(levels):
                for folder in folders:
                    self.index[(tree, folder)] = i

    @staticmethod
    def place(rel):
        """(tree, folder or None) of a root-relative path."""
        parts = rel.split("/")
        return parts[0], (parts[1] if len(parts) > 2 else None)

    def name(self, tree, folder):
        return folder if tree == "game" else f"{tree}/{folder}"


def find_cycle(edges):
    """A cycle among folders as a list [a, b, ..., a], or None."""
    state = {}

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, stack)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def check(root, deps=None):
    """The problems of the tree at root; deps is {unit: files it read} from a build."""
    layers = Layers(read_layers(root))
    problems, seen = [], set()
    edges = {tree: {} for tree in TREES}
    witness = {}

    def report(text):
        if text not in seen:
            seen.add(text)
            problems.append(text)

    lines_of = {}
    files = list(source_files(root))
    for rel in files:
        tree, folder = layers.place(rel)
        if folder is None and rel != PROGRAM:
            report(f"{rel}: sits at the root of {tree}/, in no layer (move it into a folder)")
        elif folder is not None and (tree, folder) not in layers.index:
            report(f"{rel}: folder {tree}/{folder} has no layer (add it to cmake/layers.txt)")
        lines_of[rel] = list(include_lines(root, rel))

    def edge(rel, where, inc):
        src_tree, src = layers.place(rel)
        dst_tree, dst = layers.place(inc)
        if rel == PROGRAM or src is None or (src_tree, src) not in layers.index:
            return
        if src_tree == "engine" and dst_tree == "game":
            report(f"{where}: includes {inc} (the engine never includes the game)")
            return
        if src_tree != dst_tree or src == dst:
            return
        if dst is None:
            report(f"{where}: includes {inc}, which sits at the root of {dst_tree}/ in no layer")
            return
        if (dst_tree, dst) not in layers.index:
            report(f"{where}: includes {inc}, whose folder {dst_tree}/{dst} has no layer")
            return
        ls, ld = layers.index[(src_tree, src)], layers.index[(dst_tree, dst)]
        a, b = layers.name(src_tree, src), layers.name(dst_tree, dst)
        if ld > ls:
            report(f"{where}: includes {inc} ({a} -> {b}, a higher layer)")
        elif ld == ls:
            edges[src_tree].setdefault(a, set()).add(b)
            witness.setdefault((a, b), f"{where}: includes {inc}")

    for rel in files:
        for n, resolved, _ in lines_of[rel]:
            if resolved:
                edge(rel, f"{rel}:{n}", resolved)
    for unit, reached in sorted((deps or {}).items()):
        direct = {resolved: n for n, resolved, _ in lines_of.get(unit, []) if resolved}
        for inc in sorted(reached):
            if inc in direct:
                edge(unit, f"{unit}:{direct[inc]}", inc)
            else:
                edge(unit, f"{unit}: (through its includes)", inc)

    for tree in TREES:
        cycle = find_cycle(edges[tree])
        if cycle:
            steps = [witness[(a, b)] for a, b in zip(cycle, cycle[1:])]
            report("folders include each other: " + " -> ".join(cycle) + "\n    " + "\n    ".join(steps))
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Checks that includes point down the layers of cmake/layers.txt.")
    parser.add_argument("root", nargs="?", default=os.path.join(here, ".."))
    parser.add_argument("--build", help="a configured and built tree whose dependency files to read")
    args = parser.parse_args()
    deps, failed = (None, [])
    if args.build:
        deps, failed = read_dependencies(args.root, args.build)
    problems = failed + check(args.root, deps)
    for p in problems:
        print(p)
    if problems:
        print(f"layer check failed: {len(problems)} problem(s)")
        return 1
    layers = read_layers(args.root)
    read = f", {len(deps)} units' dependencies read" if deps is not None else ""
    print("layer check passed: " + "; ".join(
        " -> ".join("/".join(level) for level in layers[tree]) for tree in TREES) + read)
    return 0


if __name__ == "__main__":
    sys.exit(main())
