#include "frontend/new_studio.h"

#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "frontend/devname_rules.h"
#include "platform/clock.h"
#include "platform/player_files.h"

void nameStudio(const std::string& typed) {
  // The field already holds only what the editing rule allows; checking again keeps a paste
  // that skipped the editing event from reaching the save.
  player.name = editDevName(typed, static_cast<size_t>(constants.apptitlelimit)).text;
  player.joined = joinedDate(gameclock::toFields(gameclock::now()));
}

void fundStudio(int64_t amount) {
  player.money += amount;
  player.networth = player.money;
  settings.setMany({{playerKey(&Player::name), player.name},
                    {playerKey(&Player::joined), player.joined},
                    {playerKey(&Player::money), player.money},
                    {playerKey(&Player::networth), player.networth}});
  // Now there is a studio to lose: the device is asked to keep the game's storage for good.
  if (!player.name.empty()) playerfiles::keepStorage();
}
