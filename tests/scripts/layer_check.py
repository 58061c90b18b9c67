#!/usr/bin/env python3
"""Every #include in the tree keeps to the layers of docs/design.md.

The folders and their layers come from the table under "Who may include whom" in
docs/design.md, so the map and the check are one thing. What each kind of layer may include is
written below and in the rules under that table. A folder with C++ in it that the table does not
name fails the check: a new folder gets its place on the map first.

Usage: layer_check.py [SOURCE_DIR]   (exit 0 when every include keeps to its layer)
"""
import os
import re
import sys

CPP = (".h", ".hpp", ".cpp", ".cc")
SKIP_DIRS = {".git", "node_modules", "third_party"}
TABLE_TITLE = "Who may include whom"

# What each kind of layer may include besides itself. A game layer also sees the game layers
# below it; a backend sees no other backend.
MAY_INCLUDE = {
    "interface": {"interface"},
    "engine": {"interface", "engine"},
    "shared": {"interface", "engine", "shared"},
    "backend": {"interface", "engine", "shared", "services"},
    "services": {"interface", "engine", "shared", "services"},
    "program": {"game", "interface", "engine", "shared", "backend", "services", "program"},
    "test": None,  # anything
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Layer:
    def __init__(self, folder, kind, rank):
        self.folder, self.kind, self.rank = folder, kind, rank

    def __str__(self):
        return self.folder


def read_table(root):
    """The rows of the table in docs/design.md: (folder, kind, rank)."""
    path = os.path.join(root, "docs", "design.md")
    layers, in_table = [], False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                in_table = TABLE_TITLE in line
                continue
            if not in_table or not line.startswith("|"):
                continue
            cells = [c.strip().strip("`") for c in line.strip().strip("|").split("|")]
            if len(cells) < 2 or cells[0] in ("folder", "") or set(cells[0]) <= {"-"}:
                continue
            words = cells[1].split()
            kind = words[0] if words else ""
            if kind == "game":
                if len(words) < 2 or not words[1].isdigit():
                    sys.exit(f"docs/design.md: game layer {cells[0]} needs a number (game 1, game 2, ...)")
                rank = int(words[1])
            elif kind in MAY_INCLUDE:
                rank = 0
            else:
                sys.exit(f"docs/design.md: {cells[0]} has the unknown layer '{cells[1]}'")
            layers.append(Layer(cells[0], kind, rank))
    if not any(l.kind == "game" for l in layers):
        sys.exit(f"docs/design.md: no table under a heading '{TABLE_TITLE}'")
    return layers


def layer_of(path, layers):
    """The table's row for a path from the source root, or None. "platform/*.h" is a folder's
    own headers; other rows are folders, and the longest match wins."""
    best = None
    for l in layers:
        if l.folder.endswith("/*.h"):
            base = l.folder[: -len("*.h")]
            if path.startswith(base) and "/" not in path[len(base):]:
                return l
        elif path.startswith(l.folder.rstrip("/") + "/"):
            if best is None or len(l.folder) > len(best.folder):
                best = l
    return best


def allowed(src, dst):
    if src is dst:
        return True
    if src.kind == "game":
        return dst.kind == "interface" or (dst.kind == "game" and dst.rank < src.rank)
    kinds = MAY_INCLUDE[src.kind]
    if kinds is None:
        return True
    if src.kind == "backend" and dst.kind == "backend":
        return False
    return dst.kind in kinds


def standard_header(name):
    # The C++ standard library's headers have neither an extension nor a folder.
    return "/" not in name and "." not in name


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS and not d.startswith("build")
                       and not (rel_dir == "." and d.startswith("."))]
        for name in filenames:
            if name.endswith(CPP):
                yield os.path.normpath(os.path.join(rel_dir, name))


def check(root):
    layers = read_table(root)
    faults, unmapped, count = [], set(), 0
    for rel in sorted(sources(root)):
        src = layer_of(rel, layers)
        if src is None:
            unmapped.add(os.path.dirname(rel) or rel)
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                count += 1
                bracket, name = m.groups()
                where = f"{rel}:{number}: {line.strip()}"
                if bracket == "<":
                    if src.kind == "game" and not standard_header(name):
                        faults.append(f"{where}\n    game code reaches libraries only through platform/*.h")
                    continue
                # Quoted names are from the source root; a bare name or one that starts with a dot
                # is from the including folder.
                relative = "/" not in name or name.startswith(".")
                target = os.path.join(os.path.dirname(rel), name) if relative else name
                dst = layer_of(os.path.normpath(target), layers)
                if dst is None:
                    if src.kind == "game":
                        faults.append(f"{where}\n    {target} lies in no layer of docs/design.md")
                    continue
                if not allowed(src, dst):
                    faults.append(f"{where}\n    {src} ({describe(src)}) may not include {dst} ({describe(dst)})")
    faults += build_folders_fault(root, layers)
    for folder in sorted(unmapped):
        faults.append(f"{folder}/ holds C++ but has no row in docs/design.md's table '{TABLE_TITLE}'")
    return faults, count


def build_folders_fault(root, layers):
    """The build compiles the game from the folders CMakeLists.txt names; they are the table's
    game layers, in the same order."""
    path = os.path.join(root, "CMakeLists.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        m = re.search(r"set\(OVRELUND_GAME_FOLDERS([^)]*)\)", f.read())
    if not m:
        return ["CMakeLists.txt: no set(OVRELUND_GAME_FOLDERS ...) to compare with docs/design.md"]
    built = m.group(1).split()
    mapped = [l.folder.rstrip("/") for l in sorted((l for l in layers if l.kind == "game"), key=lambda l: l.rank)]
    if built != mapped:
        return [f"CMakeLists.txt builds the game from {' '.join(built)}; docs/design.md's game layers are "
                f"{' '.join(mapped)}"]
    return []


def describe(l):
    return f"game layer {l.rank}" if l.kind == "game" else l.kind


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    faults, count = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"layers: {len(faults)} fault(s) against the layers of docs/design.md")
        return 1
    print(f"layers: ok ({count} includes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
