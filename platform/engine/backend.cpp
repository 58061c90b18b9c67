#include "platform/engine/backend.h"

#include "platform/files.h"

namespace engine {

namespace {

// Until a real backend is set (unit tests of the engine alone), measure by rule and draw nothing.
class NullBackend : public Backend {
 public:
  bool imageSize(const std::string&, display::Size& out) override {
    out = {1, 1};
    return true;
  }
  display::Size textSize(const std::string& text, const std::string&, double size, double) override {
    return {text.size() * size * 0.6, size * 1.2};
  }
  bool saveObjectPng(display::Object*, const std::string&, int, int) override { return false; }
};

Backend* g_backend = nullptr;

}  // namespace

bool Backend::hasResource(const std::string& path) {
  return files::fileSystem().exists(path);
}

void setBackend(Backend* b) {
  g_backend = b;
}

Backend& backend() {
  static NullBackend fallback;
  return g_backend ? *g_backend : fallback;
}

}  // namespace engine
