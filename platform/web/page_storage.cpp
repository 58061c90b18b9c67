#include "platform/web/page_storage.h"

#include "platform/files.h"
#include "platform/web/page_js.h"

namespace webpage {

namespace {

// The real file steps, with the copy to IndexedDB after the step that completes a change: the
// folder sync that ends a replacement, and a removal. A file moved into place is complete: the
// page keeps the save at once (before the save returns) in localStorage.
class BrowserFileSystem : public files::FileSystem {
 public:
  bool syncFolder(const std::string& folder, std::string& error) override {
    bool ok = FileSystem::syncFolder(folder, error);
    ovr_storage_sync();
    return ok;
  }
  bool remove(const std::string& path, std::string& error) override {
    bool ok = FileSystem::remove(path, error);
    if (ok) ovr_storage_sync();
    return ok;
  }
  bool rename(const std::string& from, const std::string& to, std::string& error) override {
    bool ok = FileSystem::rename(from, to, error);
    if (ok) ovr_storage_keep(to.c_str());
    // A picture is complete once it is moved into place (nothing syncs a folder after it).
    if (ok && to.size() > 4 && to.compare(to.size() - 4, 4, ".png") == 0) ovr_storage_sync();
    return ok;
  }
};

}  // namespace

void useBrowserStorage() {
  static BrowserFileSystem fs;
  files::setFileSystem(&fs);
}

}  // namespace webpage
