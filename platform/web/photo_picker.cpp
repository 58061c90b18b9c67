// The photo picker in the page: the phone's own, through <input type=file accept=image/*>
// (platform/web/js/photos.js). The chosen picture comes back centre-cropped to a square, never
// squashed, as a PNG in the page's file system; the game shows it and saves app<N>.png from it
// at the size it shows. A browser asks no storage permission: it is granted.
#include <emscripten.h>

#include "platform/engine/calls.h"
#include "platform/photos.h"
#include "platform/tasks.h"

extern "C" void ovr_photo_open();

namespace photos {

namespace {
std::function<void(const Picked&)> g_pending;

void answer(const Picked& picked) {
  auto done = std::move(g_pending);
  g_pending = nullptr;
  if (done) tasks::post([done, picked] { done(picked); });
}
}  // namespace

void start() {}

bool hasAlbum() {
  return true;
}

void pick(std::function<void(const Picked&)> done) {
  calls::record("photos", "pick");
  if (g_pending) answer({false, "", "cancelled"});
  g_pending = std::move(done);
  ovr_photo_open();
}

Permission storagePermission() {
  return Permission::Granted;
}

void requestStoragePermission(std::function<void(bool)> done) {
  if (done) tasks::post([done] { done(true); });
}

void requestStoragePermission(const PermissionTexts&, std::function<void(bool)> done) {
  requestStoragePermission(std::move(done));
}

}  // namespace photos

// `path` is the picture written by the page, or "" (cancelled) / "!" (not a picture).
extern "C" EMSCRIPTEN_KEEPALIVE void ovr_photo_picked(const char* path) {
  std::string p = path ? path : "";
  if (p.empty()) return photos::answer({false, "", "cancelled"});
  if (p == "!") return photos::answer({false, "", "not a picture"});
  photos::answer({true, p, ""});
  tasks::runPending();
}
