#!/usr/bin/env python3
"""Checks that includes point down: a library's sources include only headers of their own
folder or of libraries below them, never one of a library that depends on it.

The libraries are the morvel_library() calls of src/**/CMakeLists.txt: a source belongs to the
library that lists it, a header to the libraries of its folder. Usage: include_arrows.py SRC_DIR
"""
import pathlib
import re
import sys

LIBRARY = re.compile(r"morvel_library\(\s*(\w+)(.*?)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def libraries(src):
    """Each library's folder, its sources and what it lists after DEPENDS."""
    found = {}
    for cmake in sorted(src.rglob("CMakeLists.txt")):
        for name, body in LIBRARY.findall(cmake.read_text()):
            words = body.split()
            split = words.index("DEPENDS") if "DEPENDS" in words else len(words)
            sources = [w for w in words[:split] if w != "SOURCES"]
            found[name] = {
                "folder": cmake.parent,
                "sources": {(cmake.parent / s).resolve() for s in sources},
                "depends": set(words[split + 1 :]),
            }
    return found


def below(libs, name, seen=None):
    """Every library that name depends on, directly or not."""
    seen = set() if seen is None else seen
    for dep in libs[name]["depends"]:
        if dep in libs and dep not in seen:
            seen.add(dep)
            below(libs, dep, seen)
    return seen


def main():
    src = pathlib.Path(sys.argv[1]).resolve()
    libs = libraries(src)
    closure = {name: below(libs, name) for name in libs}
    folder_libs = {}
    for name, lib in libs.items():
        folder_libs.setdefault(lib["folder"], set()).add(name)

    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        owners = {n for n, lib in libs.items() if path.resolve() in lib["sources"]}
        if not owners and path.suffix == ".h":
            owners = folder_libs.get(path.parent, set())
        for owner in owners:
            for included in INCLUDE.findall(path.read_text(errors="replace")):
                targets = folder_libs.get((src / included).parent, set())
                if not targets or owner in targets:
                    continue
                above = sorted(t for t in targets if owner in closure[t])
                if above:
                    faults.append(f"{path.relative_to(src)} ({owner}) includes {included} of {', '.join(above)}, "
                                  f"which depends on {owner}")
                elif not targets & closure[owner]:
                    faults.append(f"{path.relative_to(src)} ({owner}) includes {included} of "
                                  f"{', '.join(sorted(targets))}, which {owner} does not depend on")
    for fault in faults:
        print(fault)
    print(f"{len(libs)} libraries, {len(faults)} includes against their arrows")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
