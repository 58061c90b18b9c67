/*
 * Builds the small question panel and, as a separate function, the row of bars that the studio
 * panel uses as well. The panel's pieces are added from back to front: veil, panel, head, the two
 * lines and last the bars. Nothing here closes the panel; that is up to the onRelease handlers the
 * caller passes in.
 */
#include "frontend/talk_panel.h"

#include "core/ui.h"

void buildTalkPanel(display::Group* parent, const TalkLine& first, const TalkLine& second,
                    const std::vector<TalkBar>& bars) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  display::Rect* veil = ui::veil(parent, ui::colour(p.halfblack));
  veil->id = "veil";

  double panelW = w - 40, panelH = 150, cy = h / 2;
  display::Rect* panel = display::newRoundedRect(parent, w / 2, cy, panelW, panelH, 10);
  panel->fill = ui::bandColour(p.gray1);  // dark enough for its white and yellow lines
  panel->id = "panel";
  double left = w / 2 - panelW / 2;

  if (display::Image* head = display::newImage(parent, "art/sprite_head4.png")) {
    head->id = "head";
    head->x = left + 50;
    head->y = cy - 20;
    head->xScale = -0.7;  // mirrored, facing the text
    head->yScale = 0.7;
    head->rotation = -5;
  }
  // Centres the lines in the part of the panel right of the head: at width 320 the panel runs from
  // 20 to 300 and the text centres on 210.
  double textX = left + 100 + (panelW - 100) / 2;
  display::Text* a = ui::text(parent, first.text, textX, cy - 36, first.size, first.colour);
  a->id = "line1";
  display::Text* b = ui::text(parent, second.text, textX, cy - 6, second.size, second.colour);
  b->id = "line2";

  double barH = 44, barY = cy + panelH / 2 - barH / 2;
  buildTalkBars(parent, bars, left, barY, panelW, barH);
}

void buildTalkBars(display::Group* parent, const std::vector<TalkBar>& bars, double left, double centreY,
                   double width, double height) {
  // Counting an empty list as one avoids a division by zero; the loop then adds no bars.
  double barW = width / static_cast<double>(bars.empty() ? 1 : bars.size());
  for (size_t i = 0; i < bars.size(); ++i) {
    // The half step gives each bar's centre: two bars over 280 points from 20 are 140 wide and
    // centre on 90 and 230.
    double x = left + barW * (static_cast<double>(i) + 0.5);
    display::Rect* bar = display::newRect(parent, x, centreY, barW, height);
    bar->fill = ui::colour(bars[i].fill);
    bar->id = bars[i].id;
    // The button is made on the bar and not on the icon, so a bar whose icon is missing still
    // works.
    if (display::Image* icon = display::newImage(parent, bars[i].icon)) {
      icon->x = x;
      icon->y = centreY;
    }
    ui::makeButton(bar, {.onRelease = bars[i].onRelease});
  }
}
