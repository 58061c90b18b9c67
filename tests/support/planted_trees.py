"""The harness of the tree checks' own tests (tests/scripts/*_plants.py): a check must pass a
small clean tree laid out by the real docs/design.md, and fail each tree with one planted line."""
import os
import shutil
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def make_tree(base, clean, extra=None):
    """`clean` (path -> text) under `base`, the real docs/design.md beside it, and `extra` (path,
    line) added to its file."""
    os.makedirs(os.path.join(base, "docs"))
    shutil.copy(os.path.join(ROOT, "docs", "design.md"), os.path.join(base, "docs", "design.md"))
    files = dict(clean)
    if extra:
        path, line = extra
        files[path] = files.get(path, "") + line
    for path, text in files.items():
        full = os.path.join(base, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def run(name, check, clean, plants, exactly_one=False):
    """`check(tree)` gives (faults, ...); `plants` are (path, line, what). With `exactly_one`, a
    plant must give one fault, no more (the check names each fault once). Returns the exit code."""
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, "clean")
        make_tree(tree, clean)
        faults = check(tree)[0]
        if faults:
            print("the clean tree fails:\n" + "\n".join(faults))
            failed += 1
        for n, (path, line, what) in enumerate(plants):
            tree = os.path.join(tmp, f"plant{n}")
            make_tree(tree, clean, (path, line))
            faults = check(tree)[0]
            if not faults or (exactly_one and len(faults) != 1):
                print(f"{len(faults)} faults, not {'1' if exactly_one else 'any'}, for {what} ({path}: {line.strip()})")
                failed += 1
    if failed:
        return 1
    print(f"{name} plants: all {len(plants)} caught")
    return 0
