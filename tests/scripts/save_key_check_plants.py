#!/usr/bin/env python3
"""The save key check catches what it is there to catch: each planted line below, put into a
small tree laid out by the real docs/design.md, must fail it; the clean tree, where keys stand
only in comments, in the record tables and outside the game, must pass."""
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, HERE)
import save_key_check  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))

CLEAN = {
    "core/player_record.cpp": 'std::string k = "player." + name;\n',
    "core/save_keys.cpp": 'constexpr std::string_view kPrefix = "player.";\n',
    "economy/day_change.cpp": ('// saves "player.lastday" with the week\n'
                               "/* and \"player.whichdaysales\" */\n"
                               'batch.set(playerKey(&Player::lastday), today);\n'
                               "char quote = '\"'; int n = 1'000; const char* s = \"a \\\"player.x\\\" b\";\n"),
    "tests/core/keys_test.cpp": 'EXPECT_EQ(playerKey(&Player::money), "player.money");\n',
    "bench/core/store_bench.cpp": 'settings.set("player.money", 1);\n',
}

PLANTS = [
    ("economy/day_change.cpp", 'batch.set("player.lastday", today);\n', "a single key"),
    ("progression/shop.cpp", 'return "player.items[" + std::to_string(i) + "]";\n', "a list key built by hand"),
    ("core/stars.cpp", 'save(listKey("player.starsunlocked", n), 1);\n', "a list named by hand"),
    ("start/m_load.cpp", 'settings.set(R"(player.numruns)", 1);\n', "a raw string"),
    ("frontend/a.h", "/* a comment */ settings.set(\"player.theme\", 1);\n", "a key after a closed comment"),
]


def make_tree(base, extra=None):
    os.makedirs(os.path.join(base, "docs"))
    shutil.copy(os.path.join(ROOT, "docs", "design.md"), os.path.join(base, "docs", "design.md"))
    files = dict(CLEAN)
    if extra:
        path, line = extra
        files[path] = files.get(path, "") + line
    for path, text in files.items():
        full = os.path.join(base, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        clean = os.path.join(tmp, "clean")
        make_tree(clean)
        faults, _ = save_key_check.check(clean)
        if faults:
            print("the clean tree fails:\n" + "\n".join(faults))
            failed += 1
        for n, (path, line, what) in enumerate(PLANTS):
            tree = os.path.join(tmp, f"plant{n}")
            make_tree(tree, (path, line))
            faults, _ = save_key_check.check(tree)
            if len(faults) != 1:
                print(f"{len(faults)} faults, not 1, for {what} ({path}: {line.strip()})")
                failed += 1
    if failed:
        return 1
    print(f"save key check plants: all {len(PLANTS)} caught")
    return 0


if __name__ == "__main__":
    sys.exit(main())
