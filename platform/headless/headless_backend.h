#pragma once
// The backend of the headless build: no screen, sizes by rule (the driver moves its clock,
// platform/shared/virtual_clock.h). A picture the game saves (a custom icon) is drawn in software
// (platform/shared/soft_picture.h), as the phone would draw it.
#include "platform/engine/backend.h"

namespace headless {

class Backend : public engine::Backend {
 public:
  bool imageSize(const std::string& path, display::Size& out) override;
  // Text: 0.55 of the font size per character, 1.25 per line; wrapped by whole words.
  display::Size textSize(const std::string& text, const std::string& font, double size,
                         double wrapWidth) override;
  bool saveObjectPng(display::Object* object, const std::string& path, int w, int h) override;
};

}  // namespace headless
