#!/usr/bin/env python3
"""The save key check catches what it is there to catch: each planted line below, put into a
small tree laid out by the real docs/design.md, must fail it; the clean tree, where keys stand
only in comments, in the record tables and outside the game, must pass."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import save_key_check  # noqa: E402
import planted_trees  # noqa: E402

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


def main():
    return planted_trees.run("save key check", save_key_check.check, CLEAN, PLANTS, exactly_one=True)


if __name__ == "__main__":
    sys.exit(main())
