/*
 * Builds a veil and a rounded panel whose height follows its message, with a heading above and
 * bars below. The order matters: the message is wrapped and measured first, and only then is the
 * panel made and moved behind it.
 */
#include "frontend/studio_panel.h"

#include <algorithm>

#include "core/ui.h"

void buildStudioPanel(display::Group* parent, const std::string& heading, const std::string& message,
                      const std::vector<TalkBar>& bars) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  display::Rect* veil = ui::veil(parent, ui::colour(p.halfblack));
  veil->id = "veil";

  double panelW = w - 40, textW = panelW - 30, barH = 44;
  display::Text* body = ui::text(parent, message, w / 2, 0, 15, p.textwhite);
  body->setWrapWidth(textW);
  body->id = "message";
  // Adds up the space above the message, the message, a gap and the bars: a 60-point message gives
  // 172. The cap keeps 20 points free above and below the panel.
  double panelH = std::min(h - 40, 24 + 26 + body->height() + 18 + barH);
  double top = (h - panelH) / 2;
  display::Rect* panel = display::newRoundedRect(parent, w / 2, h / 2, panelW, panelH, 10);
  panel->fill = ui::bandColour(p.gray1);
  panel->id = "panel";
  panel->moveBelow(body);

  display::Text* head = ui::text(parent, heading, w / 2, top + 24, 18, p.textyellow);
  head->id = "heading";
  // The message had y 0 until its height was known; now its upper edge sits 50 points below the
  // panel's.
  body->y = top + 50 + body->height() / 2;

  double barY = top + panelH - barH / 2, left = w / 2 - panelW / 2;
  buildTalkBars(parent, bars, left, barY, panelW, barH);
}
