#pragma once
// What the completion and launch overlays share: the dark backdrop and band, the clapping
// figure, the app's icon and the green button along the band's bottom.
// Test ids: band, clap.
#include <functional>
#include <string>

#include "platform/display.h"

namespace celebration {

inline constexpr double kBandHeight = 300;

// The veil and the 300-high band across the middle; returns the band's top edge.
double buildBand(display::Group* parent);
// The four-frame clapping figure at the left of the band, looping every 300 ms.
display::Sprite* clappingFigure(display::Group* parent);
// The app's icon (custom file or the platform's default art), `scale` times 90 x 90.
display::Image* appIcon(display::Group* parent, const std::string& appicon, double x, double y, double scale);
// The green button with `icon` along the bottom of the band.
display::Rect* bandButton(display::Group* parent, double bandTop, const std::string& id,
                          const std::string& icon, std::function<void()> onRelease);

}  // namespace celebration
