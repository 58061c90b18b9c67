// A new screen whose pictures have not reached the device waits for them with the game's time
// standing still, so that no screen ever draws a hole where a picture belongs and no timer or
// transition loses the time it waited (the web page fetches most pictures while the game runs).
#include <set>

#include "platform/engine/backend.h"
#include "platform/engine/internal.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"

namespace engine::internal {

namespace {

int g_holds = 0;
double g_heldSince = 0;

void collect(display::Object* o, std::set<std::string>& into) {
  auto picture = [&](const std::string& file) {
    if (!file.empty()) into.insert(files::resourcePath(display::imageFileFor(file)));
  };
  picture(o->mask());
  switch (o->kind()) {
    case display::Kind::Image: {
      auto* img = static_cast<display::Image*>(o);
      if (img->folder == display::Folder::Resources) picture(img->file);
      break;
    }
    case display::Kind::Sprite:
      picture(static_cast<display::Sprite*>(o)->file);
      break;
    case display::Kind::Emitter:
      picture(static_cast<display::Emitter*>(o)->texture);
      break;
    case display::Kind::Group:
    case display::Kind::ScrollList: {
      auto* g = static_cast<display::Group*>(o);
      for (std::size_t i = 0; i < g->numChildren(); ++i) collect(g->child(i), into);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void holdGameTime() {
  if (g_holds++ == 0) g_heldSince = engine::frameTime();
}

void releaseGameTime() {
  if (g_holds == 0 || --g_holds > 0) return;
  const double held = engine::frameTime() - g_heldSince;
  if (held > 0) {
    shiftTimers(held);
    shiftTransitions(held);
  }
}

bool gameTimeHeld() {
  return g_holds > 0;
}

std::vector<std::string> picturesNotReady(display::Object* root) {
  std::set<std::string> used;
  if (root) collect(root, used);
  std::vector<std::string> missing;
  for (const auto& path : used) {
    if (!engine::backend().pictureReady(path)) missing.push_back(path);
  }
  return missing;
}

}  // namespace engine::internal
