#pragma once
// ov_ovrelund: the one-time celebration when all ten stars are won. The OK bar answers from
// 2000 ms after it opens.
#include "platform/scene.h"

class OvrelundOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override;

 private:
  bool active_ = false;
  bool closing_ = false;
};

void registerOvrelundOverlay();
