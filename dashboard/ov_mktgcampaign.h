#pragma once
// ov_mktgcampaign: a talking head explains the campaign mark of a boosted app (balloon 12).
#include "frontend/ov_tutorial.h"
#include "platform/scene.h"

class CampaignOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override;

 private:
  TalkingHead talker_;
  bool closing_ = false;
};

void registerCampaignOverlay();
