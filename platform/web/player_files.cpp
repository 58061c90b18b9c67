// Files for the player in the page (platform/web/js/studio_file.js): given through the phone's
// share sheet or as a download, taken through the phone's file picker; the browser is asked to
// keep the site's storage for good (platform/web/js/storage.js).
#include "platform/player_files.h"

#include <emscripten.h>

#include "platform/engine/calls.h"
#include "platform/files.h"
#include "platform/tasks.h"
#include "platform/web/page_js.h"

extern "C" {
void ovr_files_give(const char* name, const char* data, std::size_t size);
void ovr_files_take(std::size_t maxBytes);
}

namespace playerfiles {

namespace {
std::function<void(const Given&)> g_giving;
std::function<void(const Taken&)> g_taking;
}  // namespace

void give(const std::string& name, const std::string& bytes, std::function<void(const Given&)> done) {
  calls::record("files", "give " + name + " (" + std::to_string(bytes.size()) + " bytes)");
  if (g_giving) g_giving({false, Given::Way::Downloaded, "", "cancelled"});
  g_giving = std::move(done);
  ovr_files_give(name.c_str(), bytes.data(), bytes.size());
}

void take(std::size_t maxBytes, std::function<void(const Taken&)> done) {
  calls::record("files", "take");
  if (g_taking) g_taking({false, "", "", "cancelled"});
  g_taking = std::move(done);
  ovr_files_take(maxBytes);
}

void keepStorage() {
  ovr_storage_keep_for_good();
}

// The page's answers.
void given(const Given& g) {
  auto done = std::move(g_giving);
  g_giving = nullptr;
  if (done) tasks::post([done, g] { done(g); });
  tasks::runPending();
}

void taken(const Taken& t) {
  auto done = std::move(g_taking);
  g_taking = nullptr;
  if (done) tasks::post([done, t] { done(t); });
  tasks::runPending();
}

}  // namespace playerfiles

// way: 0 shared, 1 downloaded.
extern "C" EMSCRIPTEN_KEEPALIVE void ovr_files_given(int ok, int way, const char* reason) {
  using playerfiles::Given;
  playerfiles::given(
      {ok != 0, way == 0 ? Given::Way::Shared : Given::Way::Downloaded, "", reason ? reason : ""});
}

// `path` is the file the page wrote into its file system, or "" with the reason.
extern "C" EMSCRIPTEN_KEEPALIVE void ovr_files_taken(const char* path, const char* name, const char* reason) {
  playerfiles::Taken t;
  t.name = name ? name : "";
  std::string p = path ? path : "";
  if (p.empty()) {
    t.reason = reason ? reason : "";
  } else {
    std::string error;
    t.ok = files::fileSystem().readAll(p, t.bytes, error);
    if (!t.ok) t.reason = error;
    files::fileSystem().remove(p, error);
  }
  playerfiles::taken(t);
}
