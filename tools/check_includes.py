#!/usr/bin/env python3
"""Checks the direction of the includes under src/ (run by tools/check-includes.sh).

A file in src/DIR may include "DIR/..." and the folders of the libraries its library links,
as the orvel_library(...) lines of the CMakeLists.txt files under src/ name them (and what
those link, and so on down). The host base (ORVEL_HOST_BASE in src/host/CMakeLists.txt)
offers only its own headers. Nothing outside src/host includes a header of the libraries the
host wraps (SDL, GL, assimp, SQLite, stb, sndfile, FreeType), nor the host's own GL header.
Folders that do not exist yet are simply not there to check. The libraries themselves stand
in one order, lowest first (LAYERS): a library that links one above it is reported too.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")

THIRD_PARTY = re.compile(
    r"^(SDL[^/]*\.h|SDL2/|GL/|GLES[0-9]*/|EGL/|KHR/|assimp/|sqlite3\.h|stb/|stb_|sndfile|ft2build\.h|freetype/)")
HOST_GL = {"host/gl.h"}
# The layers, lowest first: the host (its base below it), the maths, the game data, the engine
# binding, the engine services, the application frame, maps, the field, the windows, the
# scripts, the battle and its presentation.
LAYERS = ["host_base", "host", "xna", "data", "binding", "services", "app", "map", "field", "ui", "script",
          "battle", "battleview"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARY = re.compile(r"^\s*orvel_library\(([^)]*)\)", re.M)


def cmake_files():
    for base, _, files in os.walk(SRC):
        if "CMakeLists.txt" in files:
            yield os.path.join(base, "CMakeLists.txt")


def read_graph():
    """Folder -> folders it links directly; and the host base's header names."""
    deps = {"host_base": set(), "host": {"host_base"}}
    base_units = set()
    for path in cmake_files():
        text = open(path, encoding="utf-8").read()
        text = re.sub(r"#.*", "", text)
        for m in LIBRARY.finditer(text):
            words = m.group(1).split()
            if len(words) < 2:
                continue
            folder = words[1]
            linked = set()
            for w in words[2:]:
                if w in ("PRIVATE", "PUBLIC", "INTERFACE"):
                    break
                if w.startswith("orvel_"):
                    linked.add(w[len("orvel_"):])
            deps[folder] = linked
        m = re.search(r"set\(ORVEL_HOST_BASE([^)]*)\)", text)
        if m:
            base_units = set(m.group(1).split())
    return deps, {"host/" + u + ".h" for u in base_units}


def closure(deps, folder):
    seen, todo = set(), [folder]
    while todo:
        f = todo.pop()
        if f in seen:
            continue
        seen.add(f)
        todo.extend(deps.get(f, ()))
    return seen


def main():
    deps, base_headers = read_graph()
    faults = []
    for folder, linked in sorted(deps.items()):
        if folder not in LAYERS:
            continue
        for below in sorted(linked):
            if below in LAYERS and LAYERS.index(below) >= LAYERS.index(folder):
                faults.append(f"src/CMakeLists.txt: {folder} links {below}, which does not lie below it")
    for folder in sorted(os.listdir(SRC)):
        top = os.path.join(SRC, folder)
        if not os.path.isdir(top):
            continue
        for base, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".c")):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, ROOT)
                stem = os.path.splitext(name)[0]
                # Which library the file belongs to: the host base's own units, else its folder.
                owner = folder
                if folder == "host" and base == top and stem in {h[5:-2] for h in base_headers}:
                    owner = "host_base"
                allowed = closure(deps, owner)
                for lineno, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    where = f"{rel}:{lineno}: #include {kind}{target}{'>' if kind == '<' else kind}"
                    if folder != "host" and (THIRD_PARTY.match(target) or target in HOST_GL):
                        faults.append(f"{where}: a host library's header outside src/host")
                        continue
                    if kind != '"' or "/" not in target:
                        continue
                    first = target.split("/", 1)[0]
                    if not os.path.isdir(os.path.join(SRC, first)):
                        continue
                    if first == "host" and "host" not in allowed and "host_base" in allowed:
                        if target not in base_headers:
                            faults.append(f"{where}: {owner} sees only the host base ({', '.join(sorted(base_headers))})")
                        continue
                    if first not in allowed:
                        faults.append(f"{where}: {owner} does not link {first} (it may include "
                                      f"{', '.join(sorted(a for a in allowed if a != 'host_base'))})")
    if faults:
        print("check-includes: includes against the direction of the layers:")
        for f in faults:
            print("  " + f)
        return 1
    print("check-includes: every include under src/ goes down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
