#include "dashboard/remove_app.h"

#include <string>

#include "core/app_record.h"
#include "core/leaderboard_logic.h"
#include "core/save_keys.h"
#include "core/save_reading.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/files.h"

void removeApp(int d) {
  if (d < 1 || d > player.numapps || !player.apps.has(player.numapps)) return;
  int last = player.numapps;
  std::string keptIcon = player.apps[d].appicon;
  std::string keptTitle = player.apps[d].title;

  SaveChanges changes;
  for (int i = d; i < last; ++i) {
    player.apps[i] = player.apps[i + 1];
    appendAppRecord(i, player.apps[i], changes);
  }
  // The last slot's keys read back as an empty app; its rank is reset too, so a new app made in
  // this slot later never shows the deleted one's chart place.
  appendAppRecord(last, App{}, changes);
  player.apps.resize(last - 1);
  player.numapps = last - 1;
  changes.emplace_back(playerKey(&Player::numapps), player.numapps);
  // One write: a crash mid-deletion leaves the old list or the new one, never half of each.
  settings.setMany(changes);

  removeAppEntry(keptTitle);
  if (isGameIconName(keptIcon)) {
    std::string error;
    files::removeDocument(keptIcon, error);  // a missing file does not stop the deletion
  }
  ui::logItem("Delete app");
}
