#!/usr/bin/env python3
"""Checks that includes inside game/ point one way, lowest layer first.

Every folder of game/ belongs to a layer. A file may include headers of its own
folder, of folders in its own layer (as long as folders do not form a cycle),
and of lower layers; never of a higher one. The engine never includes the game,
and the folders of engine/ do not include each other in a cycle.
Prints each offending include as "file:line: includes header (a -> b)" and
exits 1 when there is any; exits 0 and prints a one-line summary otherwise.

    python3 tools/check_layers.py [ROOT]
"""
import os
import re
import sys

# Lowest first. Folders in one entry form one layer.
LAYERS = [
    ["shared"],
    ["progress", "platform", "audio", "effects", "analytics"],
    ["level"],
    ["player"],
    ["camera"],
    ["ui"],
    ["flow", "debug"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:game|engine)/[^"]+)"')


def layer_of(folder):
    for i, names in enumerate(LAYERS):
        if folder in names:
            return i
    return None


def folder_of(path):
    """game/level/X.h -> level; game/main.cpp -> None (the program, above all)."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else None


def scan(root):
    """Yields (file, line number, included path) for every project include."""
    for top in ("game", "engine"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8") as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            yield rel, n, m.group(1)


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


def check(root):
    problems = []
    edges = {}
    engine_edges = {}
    witness = {}
    for rel, n, inc in scan(root):
        if rel.startswith("engine/"):
            if inc.startswith("game/"):
                problems.append(f"{rel}:{n}: includes {inc} (the engine never includes the game)")
            elif folder_of(rel) != folder_of(inc):
                key = ("engine/" + folder_of(rel), "engine/" + folder_of(inc))
                engine_edges.setdefault(key[0], set()).add(key[1])
                witness.setdefault(key, f"{rel}:{n}: includes {inc}")
            continue
        if not inc.startswith("game/"):
            continue
        src, dst = folder_of(rel), folder_of(inc)
        if src is None or src == dst:
            continue
        ls, ld = layer_of(src), layer_of(dst)
        if ls is None:
            problems.append(f"{rel}:{n}: folder game/{src} has no layer (add it to tools/check_layers.py)")
            continue
        if ld is None:
            problems.append(f"{rel}:{n}: includes {inc}, whose folder game/{dst} has no layer")
            continue
        if ld > ls:
            problems.append(f"{rel}:{n}: includes {inc} ({src} -> {dst}, a higher layer)")
            continue
        edges.setdefault(src, set()).add(dst)
        witness.setdefault((src, dst), f"{rel}:{n}: includes {inc}")
    for graph in (edges, engine_edges):
        cycle = find_cycle(graph)
        if cycle:
            steps = [witness[(a, b)] for a, b in zip(cycle, cycle[1:])]
            problems.append("folders include each other: " + " -> ".join(cycle) + "\n    " + "\n    ".join(steps))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"layer check failed: {len(problems)} problem(s)")
        return 1
    print("layer check passed: " + " -> ".join("/".join(l) for l in LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
