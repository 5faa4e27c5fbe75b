#!/usr/bin/env python3
"""The include check: every project header a file includes belongs to a library its target may
use, that is the target itself, a library it links, or one that such a library passes on to
whatever links it (linked PUBLIC, or INTERFACE). A library linked PRIVATE is passed on for the
link only: whoever includes its headers links it itself.

Usage: check_includes.py GRAPH ROOT
  GRAPH  the build's library graph (written by graph.cmake at configure time)
  ROOT   the project folder; quoted includes are looked up beside the including file, then in
         ROOT/src, ROOT and ROOT/tests, as the build's include folders find them

Every header under ROOT/src must be listed in the sources of a library. Exits 1 and names each
file, line and header when a rule is broken.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_graph(path):
    targets = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("\t")
            if key == "target":
                current = targets.setdefault(value, {"dir": "", "SOURCES": [], "LINK_LIBRARIES": [],
                                                     "INTERFACE_LINK_LIBRARIES": [],
                                                     "BRELIN_HEADER_USES": []})
            elif key == "dir":
                current["dir"] = value
            elif current is not None and key in current:
                current[key].append(value)
    return targets


def link_name(entry):
    """The target an entry of a link line names, and whether it is passed on for the link only."""
    link_only = False
    m = re.fullmatch(r"\$<LINK_ONLY:(.*)>", entry)
    if m:
        entry, link_only = m.group(1), True
    # A link made from another folder carries that folder's marker: "name::@(0x...)".
    entry = re.sub(r"::@\(.*\)$", "", entry)
    if entry.startswith("::@") or entry.startswith("$<"):
        return None, link_only
    return entry, link_only


def passed_on(targets, name, seen):
    """The libraries whose headers whoever links `name` may include."""
    if name in seen or name not in targets:
        return
    seen.add(name)
    for entry in targets[name]["INTERFACE_LINK_LIBRARIES"]:
        dep, link_only = link_name(entry)
        if dep and not link_only:
            passed_on(targets, dep, seen)


def usable(targets, name):
    seen = {name}
    for entry in targets[name]["LINK_LIBRARIES"] + targets[name]["BRELIN_HEADER_USES"]:
        dep, _ = link_name(entry)
        if dep:
            passed_on(targets, dep, seen)
    return seen


def resolve(root, including, header):
    for base in (os.path.dirname(including), os.path.join(root, "src"), root, os.path.join(root, "tests")):
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(candidate):
            return candidate
    return None


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    targets = read_graph(argv[1])
    root = os.path.realpath(argv[2])
    owners = {}   # file -> the targets listing it
    for name, t in targets.items():
        for source in t["SOURCES"]:
            if source.startswith("$<"):
                continue
            path = os.path.realpath(os.path.join(root, t["dir"], source))   # a relative folder: in ROOT
            owners.setdefault(path, set()).add(name)

    faults = []
    for dirpath, _, files in os.walk(os.path.join(root, "src")):
        for f in files:
            path = os.path.realpath(os.path.join(dirpath, f))
            if f.endswith(".h") and path not in owners:
                faults.append(f"{os.path.relpath(path, root)}: a header that no library lists in its sources")

    for path, names in sorted(owners.items()):
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            continue
        allowed = set()
        for name in names:
            allowed |= usable(targets, name)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = resolve(root, path, m.group(1))
                if header is None or header not in owners:
                    continue   # generated, or a test's own helper beside it
                if owners[header] & allowed:
                    continue
                faults.append(f"{os.path.relpath(path, root)}:{number}: includes {m.group(1)} of "
                              f"{' / '.join(sorted(owners[header]))}, which {' / '.join(sorted(names))} "
                              f"does not link")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) outside the declared dependencies")
        return 1
    print(f"include check: {len(owners)} files of {len(targets)} targets, every include declared")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
