#include "making/icon_picture.h"

#include <algorithm>
#include <cmath>

#include "core/state.h"
#include "platform/files.h"

namespace iconpicture {

namespace {

// A phone photo is a few megabytes; anything far beyond that is not one we want in memory.
constexpr size_t kMaxPhotoBytes = 32u << 20;
constexpr double kIconSide = 90;

// Rewrites `scratch` as the centre square of the photo, `px` pixels a side, so that a wide or
// tall photo keeps its proportions in the icon instead of being squeezed. A list clips what it
// holds: the photo, scaled so that its shorter side fills the square, overhangs it.
bool cropToSquare(display::Group* parent, const std::string& scratch, const display::Size& size, int px) {
  display::ScrollList* frame = display::newScrollList(parent, 0, 0, kIconSide, kIconSide);
  double scale = kIconSide / std::min(size.w, size.h);
  display::Image* photo = display::newImageRect(frame->content(), scratch, size.w * scale, size.h * scale,
                                                display::Folder::Documents);
  bool ok = false;
  if (photo) {
    photo->x = kIconSide / 2;
    photo->y = kIconSide / 2;
    ok = display::saveToDocuments(frame, scratch, px, px);
  }
  frame->removeSelf();
  return ok;
}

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
  // The icon is kept as sharp as it is drawn: 90 points in the screen's own pixels.
  const int px = std::max(1, static_cast<int>(std::lround(kIconSide * display::contentScale())));
  if (!cropToSquare(parent, scratch, size, px)) {
    files::removeDocument(scratch, error);
    return nullptr;
  }
  display::Group* g = display::newGroup(parent);
  g->x = x;
  g->y = y;
  display::Image* photo = display::newImageRect(g, scratch, kIconSide, kIconSide, display::Folder::Documents);
  if (!photo) {
    g->removeSelf();
    files::removeDocument(scratch, error);
    return nullptr;
  }
  photo->setMask(maskArt());
  if (!display::saveToDocuments(g, iconName, px, px)) {
    g->removeSelf();
    files::removeDocument(scratch, error);
    return nullptr;
  }
  return g;
}

}  // namespace iconpicture
