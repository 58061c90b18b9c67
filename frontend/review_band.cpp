/*
 * Draws the veil, the band and the head, and returns the band's edges and text centre so that the
 * caller can place its own lines and buttons.
 */
#include "frontend/review_band.h"

#include "core/ui.h"

ReviewBand buildReviewBand(display::Group* parent) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  ui::veil(parent, ui::colour(p.halfblack))->id = "veil";
  ReviewBand b;
  double bandH = 180;
  b.top = h / 2 - bandH / 2;
  b.bottom = h / 2 + bandH / 2;
  display::Rect* band = display::newRect(parent, w / 2, h / 2, w, bandH);
  band->fill = ui::bandColour(p.gray1);  // dark enough for its white lines
  band->id = "band";
  if (display::Image* head = display::newImage(parent, "art/sprite_head4.png")) {
    head->id = "head";
    head->x = 48;
    head->y = b.top + 60;
    head->xScale = head->yScale = 0.6;
  }
  // Centres text in the space right of the first 100 points: at width 320 that is 210.
  b.textX = 100 + (w - 100) / 2;
  return b;
}
