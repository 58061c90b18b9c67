#pragma once
// The new studio as the save sees it: its name, join date, starting money and net worth arrive
// in one rewrite when the funds are chosen. Written as each screen finished, a game killed on the
// funds screen kept a named studio with no money, which the title screen never offers the new
// studio screens for again.
#include <cstdint>
#include <string>

// The typed name (cut to the editing rule) and today's date, in memory only.
void nameStudio(const std::string& typed);
// Adds the chosen funds and saves the whole new studio at once.
void fundStudio(int64_t amount);
