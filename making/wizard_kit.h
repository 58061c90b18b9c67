#pragma once
// What the three wizard steps share: the status bar, the step dots, the two bottom buttons and
// the short red flash of a refused element.
// Test ids: wiz_money, wiz_energy, wiz_level, wiz_xp, dot1..dot3 (dotN_filled on the current one).
#include <functional>
#include <string>

#include "platform/display.h"
#include "platform/scene.h"

namespace wizard {

// Background, status bar and the dots with `step` (1..3) filled. Values are read once.
void buildFrame(display::Group* parent, int step);

struct ButtonSpec {
  std::string id;
  std::string icon;
  bool mirrored = false;
  std::function<void()> onRelease;
};
// The see-through red button (halfred) at the left and the green one (halfgreen) at the right,
// half the width each.
void bottomButtons(display::Group* parent, const ButtonSpec& left, const ButtonSpec& right);

// The mirrored back button of steps two and three: it slides back to the step `previous` with the
// app in `slot`, unless `stay` (when given) says the player must stay.
ButtonSpec backButton(const std::string& previous, int slot, std::function<bool()> stay = {});

// Fills `object` red and, 500 ms later (a timer of `owner`), white again. Images, rects and texts.
void flashRed(scene::Scene& owner, display::Object* object);

// The platform's default app icon art.
std::string defaultIconArt();

// The back key on `step` returns to the step before (`previous`) with the app in hand.
void backKeyToStep(const std::string& step, const std::string& previous);

// A square arrow (icon_continue, mirrored for the left one) that lights while pressed.
display::Image* arrowButton(display::Group* parent, const std::string& id, double x, double y, bool left,
                            std::function<void()> onRelease);

}  // namespace wizard
