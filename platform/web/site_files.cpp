#include "platform/web/site_files.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/files.h"

extern "C" {
// site_files.js: 2 here, 1 on its way, 0 not a site file; `size` gets the picture's pixels.
int ovr_site_file(const char* path, int* size);
int ovr_picture_ready(const char* path);
void ovr_waiting(int on);
}

namespace webpage {

namespace {

struct Wait {
  std::vector<std::string> paths;
  std::function<void()> ready;
};
std::vector<Wait> g_waits;

// Runs the waits whose pictures are all in; the spinner stays while any other waits.
void settle() {
  std::vector<std::function<void()>> done;
  for (auto it = g_waits.begin(); it != g_waits.end();) {
    if (std::all_of(it->paths.begin(), it->paths.end(),
                    [](const std::string& p) { return pictureReady(p); })) {
      done.push_back(std::move(it->ready));
      it = g_waits.erase(it);
    } else {
      ++it;
    }
  }
  if (g_waits.empty()) ovr_waiting(0);
  for (auto& fn : done) fn();
}

}  // namespace

bool siteHasFile(const std::string& path) {
  return ovr_site_file(path.c_str(), nullptr) != 0 || files::fileSystem().exists(path);
}

bool sitePictureSize(const std::string& path, display::Size& out) {
  int size[2] = {0, 0};
  if (ovr_site_file(path.c_str(), size) == 0 || size[0] <= 0 || size[1] <= 0) return false;
  out = {static_cast<double>(size[0]), static_cast<double>(size[1])};
  return true;
}

bool pictureReady(const std::string& path) {
  return ovr_picture_ready(path.c_str()) != 0;
}

void whenPicturesReady(std::vector<std::string> paths, std::function<void()> ready) {
  g_waits.push_back({std::move(paths), std::move(ready)});
  ovr_waiting(1);
  settle();  // one may have come in since it was asked for
}

}  // namespace webpage

// The page decoded a picture or gave up on one: a waiting screen may go on.
extern "C" EMSCRIPTEN_KEEPALIVE void ovr_pictures_settled() {
  if (!webpage::g_waits.empty()) webpage::settle();
}
