#!/usr/bin/env python3
"""Save keys are spelled in one place: a game file names a saved value of player through
core/save_keys.h (playerKey(&Player::money), listKey(&Player::items, 3), appKey(3, &App::title)),
never as a text of its own. A string literal that starts with "player." in the game's code fails
the check, outside core/save_keys.* and the record tables, which are where keys come from.
Comments may quote keys.

The game folders are the game layers of docs/design.md's table (read by layer_check.py).

Usage: save_key_check.py [SOURCE_DIR]   (exit 0 when no game file spells a key by hand)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, HERE)
import layer_check  # noqa: E402

KEY_PREFIX = "player."
# Where keys are spelled: the key functions and the tables they read the names from.
SPELLERS = {
    "core/save_keys.h",
    "core/save_keys.cpp",
    "core/player_record.h",
    "core/player_record.cpp",
    "core/app_record.h",
    "core/app_record.cpp",
}


def string_literals(text):
    """(line, contents) of every string literal in C++ source, comments and character literals
    passed over. Raw strings (R"(...)") are read whole."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            if open_paren < 0:
                return
            closing = ")" + text[i + 2:open_paren] + '"'
            end = text.find(closing, open_paren)
            end = n if end < 0 else end
            yield line, text[open_paren + 1:end]
            line += text.count("\n", i, end)
            i = end + len(closing)
        elif c in "\"'":
            start, j = i + 1, i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                yield line, text[start:j]
            i = j + 1
        else:
            i += 1


def check(root):
    layers = layer_check.read_table(root)
    faults, count = [], 0
    for rel in sorted(layer_check.sources(root)):
        layer = layer_check.layer_of(rel, layers)
        if layer is None or layer.kind != "game":
            continue
        count += 1
        if rel.replace(os.sep, "/") in SPELLERS:
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, literal in string_literals(text):
            if literal.startswith(KEY_PREFIX):
                faults.append(f'{rel}:{line}: "{literal}"\n    spell a save key through core/save_keys.h '
                              f"(playerKey(&Player::...), listKey, appKey)")
    return faults, count


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", ".."))
    faults, count = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"save keys: {len(faults)} key(s) spelled by hand in game files")
        return 1
    print(f"save keys: ok ({count} game files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
