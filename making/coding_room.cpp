/*
 * Lays the room out from back to front, as later children cover earlier ones: wall, view, window,
 * wall items, desk, floor, monitor and last the front group. Which pieces appear depends on the
 * shop rows owned. Most heights hang from the desk's top edge, and the result hands the positions
 * and colour on to whatever is built above the room.
 */
#include "making/coding_room.h"

#include <string>

#include "core/catalogue.h"
#include "core/state.h"
#include "core/ui.h"

namespace {

// Adds nothing when the row is not owned or the image cannot be made, so callers need no checks.
// The id carries the shop row, so row 7 would become item7.
void place(display::Group* g, int row, const char* file, double x, double y) {
  if (!owns(row)) return;
  if (display::Image* i = display::newImage(g, file)) {
    i->x = x;
    i->y = y;
    i->id = "item" + std::to_string(row);
  }
}

}  // namespace

const char* bestMonitor() {
  if (owns(shoprow::kFourthMonitor)) return "art/monitor4.png";
  if (owns(shoprow::kThirdMonitor)) return "art/monitor3.png";
  if (owns(shoprow::kSecondMonitor)) return "art/monitor2.png";
  return "art/monitor1.png";
}

CodingRoom buildCodingRoom(display::Group* parent) {
  CodingRoom r;
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  r.deskTop = h - 210;
  r.monitorX = w / 2;
  // The art is 200 high, so a centre 96 above the desk's edge lets the monitor overlap the desk by
  // 4.
  r.monitorY = r.deskTop - 96;

  if (display::Image* bg = ui::background(parent)) {
    bg->id = "room_bg";
    // The beach view paints the room pale yellow instead of the city's light teal.
    if (owns(shoprow::kBeachView)) {
      bg->tint = {0.988, 0.992, 0.561, 1};
    } else if (owns(shoprow::kCityView)) {
      bg->tint = {0.541, 0.812, 0.824, 1};
    }
  }
  if (owns(shoprow::kWallpaper)) {
    if (display::Image* lines = display::newImageRect(parent, "art/bg_lines2.png", w, r.deskTop)) {
      lines->x = w / 2;
      lines->y = r.deskTop / 2;
      lines->id = "item" + std::to_string(shoprow::kWallpaper);
    }
  }

  // The view sits behind the window's opening.
  double winX = 76, winY = 66;
  // Beach wins over city, in the same order as the tint above, so an owner of both gets a wall and
  // a view that match.
  const char* view = owns(shoprow::kBeachView)  ? "art/item_beach.png"
                     : owns(shoprow::kCityView) ? "art/item_city.png"
                                                : nullptr;
  if (view) {
    if (display::Image* v = display::newImage(parent, view)) {
      v->x = winX;
      v->y = winY;
      v->id = "room_view";
    }
  }
  if (display::Image* win = display::newImage(parent, "art/item_window.png")) {
    win->x = winX;
    win->y = winY;
    win->id = "room_window";
  }
  place(parent, shoprow::kOfficePlant, "art/item_plant.png", 34, r.deskTop - 40);
  place(parent, shoprow::kPetIguana, "art/item_iguana.png", 186, 24);
  place(parent, shoprow::kWallBadge, "art/item_badge.png", 244, 36);
  place(parent, shoprow::kMarketingCourse, "art/item_badge_onlinemktg.png", 292, 48);

  display::Rect* desk = display::newRect(parent, w / 2, h - 105, w, 210);
  desk->fill = ui::colour(p.gray2);
  desk->id = "desk";
  r.keyGround = desk->fill;
  if (owns(shoprow::kFloorPaint)) {
    // Reaches from h - 248 to the bottom, covering the whole desk and 38 above it. deskTop stays
    // at h - 210, so nothing else moves.
    display::Rect* floor = display::newRect(parent, w / 2, h - 124, w, 248);
    floor->fill = {1, 0.714, 0.561, 1};
    floor->id = "item" + std::to_string(shoprow::kFloorPaint);
    r.keyGround = floor->fill;
  }

  r.monitor = display::newImage(parent, bestMonitor());
  // The position is already in the result, so it holds even when the image is null.
  if (r.monitor) {
    r.monitor->x = r.monitorX;
    r.monitor->y = r.monitorY;
    r.monitor->id = "monitor";
  }
  // monitorY - 100 is the monitor's top edge; the robot's centre goes 27 above that.
  place(parent, shoprow::kDeskRobot, "art/item_robot.png", r.monitorX + 50, r.monitorY - 100 - 27);

  // Made even when none of its items is owned. The books have fixed places 26 apart, so a missing
  // one leaves a gap.
  r.front = display::newGroup(parent);
  place(r.front, shoprow::kPetTurtle, "art/item_pet_turtle.png", 36, r.deskTop - 10);
  place(r.front, shoprow::kBookCpp, "art/item_book_cplus.png", w - 14, r.deskTop - 12);
  place(r.front, shoprow::kBookUx, "art/item_book_ux.png", w - 40, r.deskTop - 12);
  place(r.front, shoprow::kBookMeditation, "art/item_book_meditation.png", w - 66, r.deskTop - 12);
  return r;
}
