/*
 * Looks in the documents folder only for a non-empty name that isPlainName accepts, and takes a
 * null image from there as the cue to load the placeholder instead.
 */
#include "core/app_icon.h"

#include "core/state.h"
#include "platform/files.h"

std::string placeholderIcon() {
  return whichPlatform == Platform::android ? "art/na_btnicon_android.png" : "art/na_btnicon.png";
}

display::Image* newAppIcon(display::Group* parent, const std::string& appicon, double size) {
  if (!appicon.empty() && files::isPlainName(appicon)) {
    if (display::Image* own =
            display::newImageRect(parent, appicon, size, size, display::Folder::Documents)) {
      return own;
    }
  }
  return display::newImageRect(parent, placeholderIcon(), size, size);
}
