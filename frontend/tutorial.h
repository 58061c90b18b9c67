#pragma once
// The main tutorial on the dashboard: the counter player.tutorial runs 0, 1, 3, 4, 5, 6 across
// the first app, one balloon per step. The dashboard sets tutorialactive before each call; the
// balloon clears it when it closes.
#include <functional>

// Advances the counter (saved), wins star 1 and achievement 1 at step 5 (then runs
// `redrawStars`), and opens ov_tutorial with the balloon of the new step.
void nextTutorial(const std::function<void()>& redrawStars);
