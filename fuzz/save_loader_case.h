#pragma once
// One fuzz case of loading a saved game: any bytes as "settings.json", then what the start-up
// does with it (the fresh game, then both readings of the save). Besides not crashing, the game
// must end with a store that it can save and load back unchanged and that a second start-up
// leaves as it is (so whatever it refused is normalised in the file), touch no file but its own
// save and the copies it keeps aside, hold an install key the board's client has too, and send
// the board only entries it accepts.
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "core/load_data.h"
#include "core/load_order.h"
#include "core/save_scramble.h"
#include "core/settings.h"
#include "core/state.h"
#include "fuzz/sandbox.h"
#include "platform/leaderboard.h"
#include "platform/random.h"
#include "platform/services/leaderboard_rules.h"
#include "start/startup.h"

namespace fuzzing {

// Empty input: no file at all, a first start. Otherwise the first byte says what the rest is:
// even, the file's bytes as they stand; odd, the JSON text inside the file, scrambled and padded
// here, so that the fuzzer reaches the loader's rules without having to learn the scramble.
inline void placeSave(Sandbox& box, const uint8_t* data, std::size_t size) {
  if (size == 0) return;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 1) {
    if (auto key = saveKeyFromConfig()) rest = sealSave(rest, *key);
  }
  box.memory.files[files::documentPath(Settings::kFileName)] = rest;
}

inline void startUp() {
  freshGame(startOptions());
  readSave();
  rereadSave();
}

// "" when the case held, else what went wrong.
inline std::string runSaveLoader(Sandbox& box, const uint8_t* data, std::size_t size) {
  box.clear();
  rnd::seed(1);
  placeSave(box, data, size);
  startUp();

  std::ostringstream fault;
  if (!settings.loaded() || !settings.inSync()) fault << "the store is not on disk after the start-up; ";
  // Any id is kept that the board takes in the longest entry name the game can make with it.
  const std::string longest(static_cast<std::size_t>(constants.apptitlelimit), 'A');
  if (player.uid.empty() || !leaderboard::rules::validName(longest + player.uid + "XXXX" + longest)) {
    fault << "player id \"" << player.uid << "\"; ";
  }
  if (player.installkey.size() != 64 ||
      player.installkey.find_first_not_of("0123456789abcdef") != std::string::npos ||
      leaderboard::installKey() != player.installkey) {
    fault << "install key of " << player.installkey.size() << " characters, the client's of "
          << leaderboard::installKey().size() << "; ";
  }
  if (player.numapps < 0 || player.numapps > kMaxAppSlots || player.apps.size() != player.numapps) {
    fault << "numapps " << player.numapps << " with " << player.apps.size() << " app records; ";
  }
  for (const auto& sent : box.board.added) {
    if (!leaderboard::rules::validName(sent.name) || !leaderboard::rules::validScore(sent.score)) {
      fault << "sent the board \"" << sent.name << "\" with " << sent.score << "; ";
    }
  }

  const std::map<std::string, Value> started = settings.values();
  if (!settings.save()) fault << "the store does not save; ";
  settings.reset();
  settings.load();
  if (settings.values() != started) fault << "the store reads back different from what was saved; ";
  startUp();
  if (settings.values() != started) fault << "a second start-up changes the store; ";

  const std::string save = files::documentPath(Settings::kFileName);
  const std::string copies[] = {files::documentPath(Settings::kUnreadableCopy),
                                files::documentPath(Settings::kBeforeRepairCopy)};
  for (const auto& path : box.memory.touched) {
    bool ours = path == save || path.rfind(save + ".tmp-", 0) == 0;
    for (const std::string& copy : copies) ours = ours || path == copy || path.rfind(copy + ".tmp-", 0) == 0;
    if (!ours) fault << "touched " << path << "; ";
  }
  return fault.str();
}

}  // namespace fuzzing
