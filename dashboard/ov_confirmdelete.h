#pragma once
// ov_confirmdelete: asks before an app is deleted. Parameters `appID` (the slot) and `appIcon`.
// Once hidden it sets ovID to ovid::kNone and calls deleteApp (OK) or deleteCancelled (Cancel, the back
// key) on the dashboard below.
#include "platform/scene.h"

class ConfirmDeleteOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override;
  void hide(scene::Phase phase) override;

 private:
  void choose(bool ok);
  bool confirmed_ = false;
  bool closing_ = false;
};

void registerConfirmDelete();
