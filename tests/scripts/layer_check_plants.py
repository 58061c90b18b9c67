#!/usr/bin/env python3
"""The layer check catches what it is there to catch: each planted include below, put into a
small tree laid out by the real docs/design.md, must fail it, and the clean tree must pass."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import layer_check  # noqa: E402
import planted_trees  # noqa: E402

CLEAN = {
    "core/state.h": '#include <string>\n#include "platform/value.h"\n',
    "economy/tick.cpp": '#include "core/state.h"\n#include "tick.h"\n',
    "economy/tick.h": "",
    "dashboard/m_menu.cpp": '#include "economy/tick.h"\n#include "frontend/tutorial.h"\n',
    "frontend/tutorial.h": "",
    "start/screens.cpp": '#include "dashboard/m_menu.h"\n#include "core/state.h"\n',
    "dashboard/m_menu.h": "",
    "platform/value.h": "",
    "platform/engine/scenes.cpp": '#include "platform/value.h"\n',
    "platform/shared/png.h": '#include "platform/engine/backend.h"\n',
    "platform/engine/backend.h": "",
    "platform/sdl/window.cpp": '#include "platform/shared/png.h"\n#include <SDL.h>\n',
    "platform/web/page.cpp": '#include "platform/services/leaderboard_rules.h"\n',
    "platform/services/leaderboard_rules.h": "",
    "app/main.cpp": '#include "start/screens.h"\n#include "platform/sdl/window.h"\n',
    "start/screens.h": "",
    "platform/sdl/window.h": "",
    "tests/any_test.cpp": '#include "start/screens.h"\n#include "platform/sdl/window.h"\n',
}

PLANTS = [
    ("core/state.h", '#include "start/screens.h"\n', "core reaches up to the composition"),
    ("economy/tick.cpp", '#include "dashboard/m_menu.h"\n', "a feature reaches up to the hub"),
    ("frontend/tutorial.h", '#include "dashboard/m_menu.h"\n', "two features include each other"),
    ("dashboard/m_menu.cpp", '#include "platform/engine/backend.h"\n', "game code reaches into the engine"),
    ("dashboard/m_menu.cpp", '#include "platform/sdl/window.h"\n', "game code reaches into a backend"),
    ("core/state.h", "#include <nlohmann/json.hpp>\n", "game code includes a library"),
    ("platform/sdl/window.cpp", '#include "app/options.h"\n', "a backend includes app/"),
    ("platform/web/page.cpp", '#include "core/state.h"\n', "a backend includes the game"),
    ("platform/web/page.cpp", '#include "platform/sdl/window.h"\n', "a backend includes another"),
    ("platform/services/leaderboard_rules.h", '#include "platform/sdl/window.h"\n', "a service includes a backend"),
    ("platform/engine/scenes.cpp", '#include "platform/shared/png.h"\n', "the engine includes a backend folder"),
    ("platform/value.h", '#include "platform/engine/backend.h"\n', "an interface header includes the engine"),
    ("platform/sdl/window.cpp", '#include "../../core/state.h"\n', "a backend reaches the game by a relative path"),
    ("newfolder/thing.cpp", "", "a folder with C++ and no row in the table"),
]


def main():
    return planted_trees.run("layer check", layer_check.check, CLEAN, PLANTS)


if __name__ == "__main__":
    sys.exit(main())
