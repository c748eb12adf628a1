#!/usr/bin/env python3
"""Checks that includes and library links point down the layers.

    include_layers.py SRC_DIR [CMAKELISTS]

Every `#include "folder/..."` in a source under SRC_DIR/<folder>/ must name
its own folder or a lower layer; with CMAKELISTS, every
`korventa_library(name dep...)` must link only lower layers. Exits 1 and
names each offending line when one does not.
"""
import os
import re
import sys

# Low to high. Folders of one layer may not include one another.
LAYERS = [
    {"platform"},
    {"model"},
    {"sorting", "config", "areas"},
    {"collect"},
    {"lists"},
    {"ipf", "filesbbs"},
    {"driver"},
]
# QUENDRIL's date tool stands beside the rest, on the two lowest layers.
BESIDE = {"datetool": {"platform", "model"}}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"')
LIBRARY = re.compile(r"^\s*korventa_library\((\w+)((?:\s+[\w:]+)*)\s*\)?", re.M)


def rank(folder):
    for i, layer in enumerate(LAYERS):
        if folder in layer:
            return i
    return None


def allowed(source, target):
    """Whether code of folder `source` may use folder `target`."""
    if source == target:
        return True
    if source in BESIDE:
        return target in BESIDE[source]
    if target in BESIDE:
        return False
    return rank(target) < rank(source)


def known(folder):
    return folder in BESIDE or rank(folder) is not None


def check_includes(src):
    problems = []
    for folder in sorted(os.listdir(src)):
        top = os.path.join(src, folder)
        if not os.path.isdir(top):
            continue
        if not known(folder):
            problems.append(f"{folder}/: a folder in no layer (add it to {__file__})")
            continue
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".cc")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if not known(target) or not allowed(folder, target):
                            shown = os.path.relpath(path, src)
                            problems.append(f"{shown}:{number}: {folder} includes {line.strip()}")
    return problems


def check_links(cmakelists):
    problems = []
    with open(cmakelists, encoding="utf-8") as f:
        text = f.read()
    for m in LIBRARY.finditer(text):
        name = m.group(1)
        for dep in m.group(2).split():
            if not dep.startswith("kv_"):
                continue  # outside libraries (libarchive)
            target = dep[len("kv_"):]
            if not known(name) or not known(target) or not allowed(name, target):
                problems.append(f"{os.path.basename(cmakelists)}: kv_{name} links {dep}")
    return problems


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    problems = check_includes(argv[1])
    if len(argv) == 3:
        problems += check_links(argv[2])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
