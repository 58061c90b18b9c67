#pragma once
// An app's icon as the dashboard and its overlays draw it: the custom picture from the
// documents folder, or the platform's placeholder when the app has none (or it went missing).
#include <string>

#include "platform/display.h"

// "art/na_btnicon_android.png" on Android, "art/na_btnicon.png" elsewhere.
std::string placeholderIcon();

// The icon at `size` x `size` points; nullptr only when not even the placeholder loads.
display::Image* newAppIcon(display::Group* parent, const std::string& appicon, double size);
