// The photo picker on the desktop: the pictures of an album folder (the setting "photos.album",
// else the user's Pictures folder) offered on a card of our own. The driver can point it at
// another folder and pick a file by name; the storage permission is a switch the driver sets.
#include "platform/services/photos_standin.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/config.h"
#include "platform/display.h"
#include "platform/drive/driver.h"
#include "platform/engine/backend.h"
#include "platform/engine/calls.h"
#include "platform/engine/runtime.h"
#include "platform/photos.h"
#include "platform/tasks.h"

namespace photos {

namespace {

namespace fs = std::filesystem;

// Four rows of three; pictures later in the sorted list get no tile, though the driver can still
// pick them by name.
constexpr size_t kMaxShown = 12;

// At most one request is open at a time, and a non-empty `pending` is what marks it as open.
struct State {
  std::optional<std::string> album;  // set by the driver; otherwise the setting or Pictures
  Permission permission = Permission::NotAsked;
  bool grantOnRequest = true;
  std::function<void(const Picked&)> pending;
  display::Weak<display::Group> card;
  bool started = false;
};

State& state() {
  static State s;
  return s;
}

std::string albumFolder() {
  State& s = state();
  // An album set by the driver wins even when it is the empty string, which then means no album at
  // all.
  if (s.album) return *s.album;
  std::string set = config::text("photos.album", "");
  if (!set.empty()) return set;
  const char* home = std::getenv("HOME");
  return home && *home ? (fs::path(home) / "Pictures").string() : "";
}

bool isPictureName(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::vector<std::string> pictureNames() {
  std::vector<std::string> names;
  std::error_code ec;
  // With error codes in place of exceptions, a folder that is missing or cannot be opened gives an
  // empty list.
  for (fs::directory_iterator it(albumFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && isPictureName(it->path())) names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting keeps the tile numbers the same from one showing to
  // the next.
  std::sort(names.begin(), names.end());
  return names;
}

void closeCard() {
  if (display::Group* c = state().card.get()) c->removeSelf();
  state().card.reset();
}

// Answers the open request once, later, on the game thread.
void answer(Picked picked) {
  // The request is taken out of the state before anything else, so a second answer finds none and
  // only closes the card, and the posted callback is free to open a new request.
  auto done = std::move(state().pending);
  state().pending = nullptr;
  closeCard();
  if (!done) return;
  calls::record("photos", picked.ok ? "picked " + fs::path(picked.file).filename().string() : picked.reason);
  tasks::post([done, picked] { done(picked); });
}

// A plain name inside the album that the backend can read as a picture.
Picked choose(const std::string& name) {
  Picked p;
  // Separators and dot names are refused so that the joined path stays directly in the album
  // folder: "../a.png" fails on its slash. The extension is not checked here; what counts is
  // whether the backend can measure the file.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..") {
    p.reason = "not a picture";
    return p;
  }
  std::string path = (fs::path(albumFolder()) / name).string();
  display::Size size;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || !engine::backend().imageSize(path, size) || size.w <= 0 ||
      size.h <= 0) {
    p.reason = "not a picture";
    return p;
  }
  p.ok = true;
  p.file = path;
  return p;
}

void showCard() {
  closeCard();
  double w = display::contentWidth(), h = display::contentHeight();
  display::Group* card = display::newGroup(nullptr);
  card->id = "photo_picker";
  display::Rect* veil = display::newRect(card, w / 2, h / 2, w, h);
  veil->fill = {0, 0, 0, 0.6};
  veil->isHitTestable = true;
  veil->addTouchListener([](const display::Touch&) { return true; });
  display::Rect* panel = display::newRoundedRect(card, w / 2, h / 2, w - 40, h - 120, 10);
  panel->fill = {0.96, 0.96, 0.96, 1};
  display::Text* title = display::newText(card, "Photos", w / 2, 80, "", 20);
  title->fill = {0.1, 0.1, 0.1, 1};
  std::vector<std::string> names = pictureNames();
  size_t shown = std::min(names.size(), kMaxShown);
  // A grid of the album's pictures, three to a row, each with its name under it.
  const double cell = (w - 60) / 3;
  for (size_t i = 0; i < shown; ++i) {
    // With a content width of 360 a cell is 100 wide, so the fifth picture (i = 4, column 1, row
    // 1) is centred at x = 30 + 150 = 180 and y = 110 + 50 + 114 = 274. The extra 14 per row
    // leaves room for the name.
    double cx = 30 + cell * (static_cast<double>(i % 3) + 0.5);
    double cy = 110 + cell * 0.5 + (cell + 14) * static_cast<double>(i / 3);
    std::string name = names[i];
    display::Object* tile = nullptr;
    std::string path = (fs::path(albumFolder()) / name).string();
    if (display::Image* thumb =
            display::newImageRect(card, path, cell - 8, cell - 8, display::Folder::Outside)) {
      thumb->x = cx;
      thumb->y = cy;
      tile = thumb;
    } else {
      // A picture that will not load still gets a tile, so the numbering and the grid have no
      // gaps.
      display::Rect* blank = display::newRoundedRect(card, cx, cy, cell - 8, cell - 8, 6);
      blank->fill = {0.8, 0.8, 0.8, 1};
      tile = blank;
    }
    tile->id = "photo" + std::to_string(i + 1);
    display::Text* label = display::newText(card, name, cx, cy + cell / 2 + 2, "", 10);
    label->fill = {0.1, 0.2, 0.6, 1};
    // The tile and its label share this listener. It holds its own copy of the name because the
    // list is gone by the time of a touch, and it acts only when the touch ends.
    auto pickThis = [name](const display::Touch& t) {
      if (t.phase == display::Touch::Phase::Ended) {
        Picked p = choose(name);
        if (!p.ok) p.reason = "not a picture";
        answer(p);
      }
      return true;
    };
    tile->addTouchListener(pickThis);
    label->addTouchListener(pickThis);
  }
  display::Text* cancel = display::newText(card, "Cancel", w / 2, h - 80, "", 16);
  cancel->fill = {0.7, 0.1, 0.1, 1};
  cancel->id = "photo_cancel";
  cancel->addTouchListener([](const display::Touch& t) {
    if (t.phase == display::Touch::Phase::Ended) answer({false, "", "cancelled"});
    return true;
  });
  engine::closeOnBackKey(card, [] { answer({false, "", "cancelled"}); });
  state().card = card;
}

void addDriverCommands() {
  driver::addCommand("album", [](const std::string& dir) -> driver::Answer {
    state().album = dir;
    return {{"album", hasAlbum()}};
  });
  // A refused name still answers the open request before the error is thrown, so the game has to
  // ask again before another pick can work.
  driver::addCommand("pick", [](const std::string& name) -> driver::Answer {
    if (!state().pending) throw std::runtime_error("the photo picker is not open");
    Picked p = choose(name);
    answer(p);
    if (!p.ok) throw std::runtime_error("not a picture: " + name);
    return {};
  });
  driver::addCommand("storage", [](const std::string& how) -> driver::Answer {
    State& s = state();
    if (how == "grant") {
      s.permission = Permission::Granted;
    } else if (how == "deny") {
      // Denying also turns off the switch, so a later request by the game is refused too; "ask"
      // turns it back on, while "grant" leaves it as it was.
      s.permission = Permission::Denied;
      s.grantOnRequest = false;
    } else if (how == "ask") {
      s.permission = Permission::NotAsked;
      s.grantOnRequest = true;
    } else {
      throw std::runtime_error("storage takes grant, deny or ask");
    }
    return {};
  });
}

}  // namespace

void start() {
  State& s = state();
  // A second start would add the commands again and overwrite a grant switch the driver may have
  // changed since.
  if (s.started) return;
  s.started = true;
  s.grantOnRequest = config::number("standins.storageGrant", 1) != 0;
  addDriverCommands();
}

bool hasAlbum() {
  std::string dir = albumFolder();
  std::error_code ec;
  // An empty folder counts as an album: the card then opens with no tiles, only its Cancel
  // control.
  return !dir.empty() && fs::is_directory(dir, ec);
}

void pick(std::function<void(const Picked&)> done) {
  calls::record("photos", "pick");
  // The earlier request is answered first, because answer() clears `pending` and would otherwise
  // take the new callback with it.
  if (state().pending) answer({false, "", "cancelled"});
  state().pending = std::move(done);
  if (!hasAlbum()) {
    answer({false, "", "no album"});
    return;
  }
  showCard();
}

Permission storagePermission() {
  return state().permission;
}

void requestStoragePermission(std::function<void(bool granted)> done) {
  requestStoragePermission(PermissionTexts{}, std::move(done));
}

void requestStoragePermission(const PermissionTexts& texts, std::function<void(bool granted)> done) {
  State& s = state();
  calls::record("permission", std::string("Storage") + (texts.critical ? " critical" : "") +
                                  (texts.rationaleTitle.empty() ? "" : ": " + texts.rationaleTitle));
  // A permission already granted stays so; otherwise the switch decides at once, even after an
  // earlier denial. The result is copied into the task, so a later driver command does not change
  // what this caller hears.
  if (s.permission != Permission::Granted)
    s.permission = s.grantOnRequest ? Permission::Granted : Permission::Denied;
  bool granted = s.permission == Permission::Granted;
  tasks::post([done = std::move(done), granted] {
    if (done) done(granted);
  });
}

void resetStandIn() {
  // The card has to close before the state is replaced, since the state holds the handle used to
  // remove it. An open request is dropped without an answer.
  closeCard();
  state() = State{};
}

}  // namespace photos
