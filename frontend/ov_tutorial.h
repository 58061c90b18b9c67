#pragma once
// ov_tutorial: a talking head slides in from the right and pops a numbered balloon (the words
// are in the art). Touches count only once the balloon has popped; balloon 1 gives way to
// balloon 2 on the first touch. Parameters `whichpart`: the balloon number; `main`: 1 for a step
// of the dashboard's main tutorial.
#include <functional>
#include <string>

#include "platform/display.h"
#include "platform/scene.h"

// The head-and-balloon piece that ov_tutorial and ov_mktgcampaign share. It waits beyond the
// right edge, moves in 500 ms after it is built and pops the balloon; `popped` runs then.
struct TalkingHead {
  display::Weak<display::Image> head;
  display::Weak<display::Image> balloon;
  bool ready = false;  // the balloon has popped: touches count from now on

  void build(scene::Scene& owner, int headNumber, int balloonNumber);
  // Puts balloon `n` in the current balloon's place and pops it from 1 % to full size.
  void swapBalloon(int n);
};

class TutorialOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override;
  void destroy() override;

 private:
  void touched();
  int part_ = 0;
  bool main_ = false;  // a step of the main tutorial: it holds tutorialactive until it goes
  TalkingHead talker_;
};

void registerTutorialOverlay();
