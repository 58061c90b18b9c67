/*
 * Places the art of the studio room in one group, so that it can be moved or scaled as a whole.
 * Pieces are added from back to front, the carpet first and the developer last, and are measured
 * from the centre line and the floor height.
 */
#include "frontend/title_room.h"

namespace {

display::Image* piece(display::Group* g, const char* file, const char* id, double x, double y) {
  display::Image* img = display::newImage(g, file);
  if (!img) return nullptr;
  img->id = id;
  img->x = x;
  img->y = y;
  return img;
}

}  // namespace

TitleRoom buildTitleRoom(display::Group* parent, double cx, double floorY) {
  TitleRoom r;
  r.group = display::newGroup(parent);
  // The resting places are set whether or not the art loads. With the floor at 400 the desk rests
  // at 360, the laptop at 282 and the mug at 294.
  r.deskY = floorY - 40;
  r.laptopY = floorY - 118;
  r.mugY = floorY - 106;
  r.developerX = cx - 95;
  r.carpet = piece(r.group, "art/title_carpet.png", "carpet", cx, floorY);
  r.shadow = piece(r.group, "art/title_shadow.png", "shadow", cx + 10, floorY - 4);
  if (r.shadow) {
    r.shadow->alpha = 0.5;
    r.shadow->xScale = r.shadow->yScale = 0.9;
  }
  r.desk = piece(r.group, "art/title_desk.png", "desk", cx + 10, r.deskY);
  r.laptop = piece(r.group, "art/title_laptop.png", "laptop", cx - 30, r.laptopY);
  r.mug = piece(r.group, "art/title_mug.png", "mug", cx + 80, r.mugY);
  r.trash = piece(r.group, "art/title_trash.png", "trash", cx + 135, floorY - 14);
  // Eight frames of 90 x 120, one typing cycle a second.
  r.developer = display::newSprite(r.group, "art/sprite_typing.png", 90, 120, 8, 1000);
  if (r.developer) {
    r.developer->id = "developer";
    r.developer->x = r.developerX;
    r.developer->y = floorY - 52;
  }
  return r;
}
