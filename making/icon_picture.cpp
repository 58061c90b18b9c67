#include "making/icon_picture.h"

#include "core/state.h"
#include "platform/files.h"

namespace iconpicture {

namespace {

// A phone photo is a few megabytes; anything far beyond that is not one we want in memory.
constexpr size_t kMaxPhotoBytes = 32u << 20;

}  // namespace

std::string maskArt() {
  return whichPlatform == Platform::android ? "art/na_iconmask_android.png" : "art/na_iconmask.png";
}

display::Group* makeIcon(display::Group* parent, double x, double y, const std::string& photoPath,
                         const std::string& scratch, const std::string& iconName) {
  std::string bytes, error;
  if (photoPath.empty() || !files::fileSystem().readAll(photoPath, bytes, error) || bytes.empty() ||
      bytes.size() > kMaxPhotoBytes)
    return nullptr;
  if (!files::replaceDocument(scratch, bytes, error)) return nullptr;
  display::Size size;
  if (!display::imageSize(scratch, display::Folder::Documents, size) || size.w <= 0 || size.h <= 0) {
    files::removeDocument(scratch, error);
    return nullptr;
  }
  display::Group* g = display::newGroup(parent);
  g->x = x;
  g->y = y;
  display::Image* photo = display::newImageRect(g, scratch, 90, 90, display::Folder::Documents);
  if (!photo) {
    g->removeSelf();
    files::removeDocument(scratch, error);
    return nullptr;
  }
  photo->setMask(maskArt());
  if (!display::saveToDocuments(g, iconName, 90, 90)) {
    g->removeSelf();
    files::removeDocument(scratch, error);
    return nullptr;
  }
  return g;
}

}  // namespace iconpicture
