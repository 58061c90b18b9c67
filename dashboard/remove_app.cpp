#include "dashboard/remove_app.h"

#include <string>
#include <utility>
#include <vector>

#include "core/leaderboard_logic.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/files.h"
#include "platform/value.h"

namespace {

using Change = std::pair<std::string, Value>;

std::string key(int slot, const char* field) {
  return "player.apps[" + std::to_string(slot) + "]." + field;
}

// Every saved field of an app, in the order a deletion moves them.
void recordOf(int slot, const App& a, std::vector<Change>& out) {
  out.emplace_back(key(slot, "title"), a.title);
  out.emplace_back(key(slot, "appicon"), a.appicon);
  out.emplace_back(key(slot, "category"), a.category);
  out.emplace_back(key(slot, "bugs"), a.bugs);
  out.emplace_back(key(slot, "progress"), a.progress);
  out.emplace_back(key(slot, "complexity"), a.complexity);
  out.emplace_back(key(slot, "rating"), static_cast<double>(a.rating));
  out.emplace_back(key(slot, "numratings"), static_cast<double>(a.numratings));
  out.emplace_back(key(slot, "sales"), static_cast<double>(a.sales));
  out.emplace_back(key(slot, "adrevenue"), static_cast<double>(a.adrevenue));
  out.emplace_back(key(slot, "downloads"), static_cast<double>(a.downloads));
  out.emplace_back(key(slot, "price"), a.price);
  out.emplace_back(key(slot, "cost"), static_cast<double>(a.cost));
  out.emplace_back(key(slot, "conversionrate"), a.conversionrate);
  out.emplace_back(key(slot, "lastconversionrate"), a.lastconversionrate);
  out.emplace_back(key(slot, "toprank"), a.toprank);
  out.emplace_back(key(slot, "ads"), a.ads);
  out.emplace_back(key(slot, "iap"), a.iap);
  out.emplace_back(key(slot, "lifectr"), a.lifectr);
  out.emplace_back(key(slot, "lifespan"), a.lifespan);
  for (std::size_t f = 1; f <= 10; ++f) {
    int v = a.feature.has(static_cast<long long>(f)) ? a.feature[f] : 0;
    out.emplace_back(key(slot, "feature[") + std::to_string(f) + "]", v);
  }
}

// Only the game's own icon files ("app" + number + ".png") are ever removed.
bool isGameIcon(const std::string& name) {
  if (name.size() < 8 || name.rfind("app", 0) != 0 || name.substr(name.size() - 4) != ".png") return false;
  std::string digits = name.substr(3, name.size() - 7);
  if (digits.empty()) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

void removeApp(int d) {
  if (d < 1 || d > player.numapps || !player.apps.has(player.numapps)) return;
  int last = player.numapps;
  std::string keptIcon = player.apps[static_cast<std::size_t>(d)].appicon;
  std::string keptTitle = player.apps[static_cast<std::size_t>(d)].title;

  std::vector<Change> changes;
  for (int i = d; i < last; ++i) {
    player.apps[static_cast<std::size_t>(i)] = player.apps[static_cast<std::size_t>(i + 1)];
    recordOf(i, player.apps[static_cast<std::size_t>(i)], changes);
  }
  // The last slot's keys read back as an empty app; its rank is reset too, so a new app made in
  // this slot later never shows the deleted one's chart place.
  App empty;
  recordOf(last, empty, changes);
  player.apps.resize(static_cast<std::size_t>(last - 1));
  player.numapps = last - 1;
  changes.emplace_back("player.numapps", player.numapps);
  // One write: a crash mid-deletion leaves the old list or the new one, never half of each.
  settings.setMany(changes);

  removeAppEntry(keptTitle);
  if (isGameIcon(keptIcon)) {
    std::string error;
    files::removeDocument(keptIcon, error);  // a missing file does not stop the deletion
  }
  ui::logItem("Delete app");
}
