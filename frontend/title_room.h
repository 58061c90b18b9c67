#pragma once
// The studio room of the title screen: carpet, shadow, desk, laptop, mug, trash bin and the
// typing developer. The title screen animates it in; the credits show it small and at rest.
#include "platform/display.h"

struct TitleRoom {
  display::Group* group = nullptr;
  display::Image* carpet = nullptr;
  display::Image* shadow = nullptr;
  display::Image* desk = nullptr;
  display::Image* laptop = nullptr;
  display::Image* mug = nullptr;
  display::Image* trash = nullptr;
  display::Sprite* developer = nullptr;
  // Where each piece rests (the title screen drops them onto these).
  double deskY = 0, laptopY = 0, mugY = 0, developerX = 0;
};

// Builds the room at rest in a new group inside `parent`, the carpet centred on (cx, floorY)
// of the group. Missing art leaves that piece out (its pointer null).
TitleRoom buildTitleRoom(display::Group* parent, double cx, double floorY);
