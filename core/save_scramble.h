#pragma once
// The save file's scramble: every character is shifted within the printable range 32..126 by
// one of four amounts used in turn, and a run of random filler characters follows. The amounts
// and the filler count are a setting of the build, "save": {"shifts": [a, b, c, d], "filler": n}.
#include <array>
#include <optional>
#include <string>

struct SaveKey {
  std::array<int, 4> shifts{};
  int filler = 0;
};

// The key from the settings of the build, or nothing when it is missing or malformed.
std::optional<SaveKey> saveKeyFromConfig();

// Character i (from 1) uses shift number (i mod 4) + 1: positions 1, 5, 9 the second amount,
// 4, 8, 12 the first.
std::string scramble(const std::string& text, const SaveKey& key);
std::string unscramble(const std::string& text, const SaveKey& key);

// Scrambled text plus fresh filler, drawn from the random source's side stream so that saves
// never shift the game's own draws.
std::string sealSave(const std::string& json, const SaveKey& key);
// The JSON text inside a save file: filler dropped, then unscrambled. A file shorter than the
// filler gives "".
std::string openSave(const std::string& file, const SaveKey& key);
