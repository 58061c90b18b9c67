#include "platform/services/standin_card.h"

#include <memory>

#include "platform/config.h"
#include "platform/engine/runtime.h"
#include "platform/services/standins.h"
#include "platform/tasks.h"

namespace standins {

namespace {

display::Color grey(double v, double a = 1) {
  return {v, v, v, a};
}

}  // namespace

display::Weak<display::Group> showCard(CardLook look) {
  // A stand-in's card is for the driver and the tests: a player never sees one.
  if (!present()) return {};
  const double w = display::contentWidth(), h = display::contentHeight();
  // The stand-ins belong to no game: they draw in the font the build names, or the engine's.
  const std::string font = config::text("standins.font", "chava.regular.ttf");

  display::Group* card = display::newGroup(nullptr);
  card->id = look.id;
  display::Rect* veil = display::newRect(card, w / 2, h / 2, w, h);
  veil->fill = grey(0, 0.85);
  veil->isHitTestable = true;
  veil->addTouchListener([](const display::Touch&) { return true; });

  display::Rect* panel = display::newRoundedRect(card, w / 2, h / 2, w - 40, 220, 12);
  panel->fill = grey(0.96);
  display::Text* title = display::newText(card, look.title, w / 2, h / 2 - 70, font, 28);
  title->fill = grey(0.15);
  title->id = look.id.empty() ? "" : look.id + "_title";
  display::Text* line = display::newText(card, look.line, w / 2, h / 2 - 20, font, 14);
  line->fill = grey(0.35);

  display::Rect* close = display::newRoundedRect(card, w / 2, h / 2 + 60, 140, 44, 8);
  close->fill = {0.2, 0.55, 0.95, 1};
  close->id = look.closeId;
  display::Text* label = display::newText(card, "Close", close->x, close->y, font, 16);
  label->fill = grey(1);

  display::Weak<display::Group> self(card);
  auto closed = std::make_shared<bool>(false);
  auto closeCard = [self, closed, onClose = std::move(look.onClose)] {
    if (*closed) return;
    *closed = true;
    // Removing the card deletes the listener that may be asking: leave that to the next frame.
    tasks::post([self, onClose] {
      if (display::Group* g = self.get()) g->removeSelf();
      if (onClose) onClose();
    });
  };
  close->addTouchListener([closeCard](const display::Touch& t) {
    if (t.phase == display::Touch::Phase::Ended) closeCard();
    return true;
  });
  engine::closeOnBackKey(card, closeCard);
  return self;
}

}  // namespace standins
