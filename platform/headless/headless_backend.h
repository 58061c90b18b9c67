#pragma once
// The backend of the headless build: no pixels, sizes by rule, the clock moved by the driver.
#include <cstdint>

#include "platform/clock.h"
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

// Local time = the launch time + virtual time run + every `clock` move.
class VirtualClock : public gameclock::Source {
 public:
  explicit VirtualClock(int64_t launchLocalSeconds) : launch_(launchLocalSeconds) {}
  int64_t now() override;
  double millis() override;
  void move(int64_t seconds) { offset_ += seconds; }
  void set(int64_t localSeconds);

 private:
  int64_t launch_;
  int64_t offset_ = 0;
};

}  // namespace headless
