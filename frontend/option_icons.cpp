/*
 * Draws each symbol as a group of plain and rounded rectangles and colours them together. The
 * group carries the position and tilt, while the part list tells setColour which shapes to paint.
 */
#include "frontend/option_icons.h"

// A part with an outline takes the colour on its stroke and keeps its fill, so a hollow shape
// stays hollow.
void ShapeIcon::setColour(const display::Color& c) {
  for (display::Rect* r : parts) {
    if (r->strokeWidth > 0) {
      r->stroke = c;
    } else {
      r->fill = c;
    }
  }
}

namespace {

// Coordinates are relative to the group's centre. Each shape must be added through here, or
// setColour would miss it.
display::Rect* part(ShapeIcon& icon, double x, double y, double w, double h, double radius = 0,
                    double rotation = 0) {
  display::Rect* r = radius > 0 ? display::newRoundedRect(icon.group, x, y, w, h, radius)
                                : display::newRect(icon.group, x, y, w, h);
  r->rotation = rotation;
  icon.parts.push_back(r);
  return r;
}

}  // namespace

ShapeIcon drawOptionSymbol(display::Group* parent, OptionSymbol symbol, double x, double y) {
  ShapeIcon icon;
  icon.group = display::newGroup(parent);
  icon.group->x = x;
  icon.group->y = y;
  switch (symbol) {
    case OptionSymbol::Sound:
      part(icon, -12, 0, 10, 14, 2);
      part(icon, -3, 0, 12, 26, 3);
      part(icon, 10, 0, 3, 12, 1.5);
      part(icon, 17, 0, 3, 22, 1.5);
      break;
    case OptionSymbol::Music:
      part(icon, -5, 10, 14, 11, 5.5, -20);
      part(icon, 1, -4, 3, 28);
      part(icon, 7, -15, 12, 4, 2, 35);
      break;
    case OptionSymbol::Vibrate:
      part(icon, 0, 0, 16, 28, 3);
      part(icon, -14, 0, 3, 14, 1.5);
      part(icon, 14, 0, 3, 14, 1.5);
      part(icon, -20, 0, 3, 8, 1.5);
      part(icon, 20, 0, 3, 8, 1.5);
      break;
    case OptionSymbol::Lock: {
      display::Rect* shackle = part(icon, 0, -8, 14, 18, 7);
      // The clear fill and the stroke width are set before the final setColour, which would
      // otherwise fill the shackle solid.
      shackle->fill = {0, 0, 0, 0};
      shackle->strokeWidth = 3;
      part(icon, 0, 5, 22, 16, 3);
      icon.group->rotation = -15;
      break;
    }
    case OptionSymbol::Export:
    case OptionSymbol::Import: {
      // The tray, then the arrow: up and out of it, or down into it.
      bool out = symbol == OptionSymbol::Export;
      part(icon, 0, 10, 24, 3, 1.5);
      part(icon, -10.5, 5, 3, 12, 1.5);
      part(icon, 10.5, 5, 3, 12, 1.5);
      part(icon, 0, -4, 3, 18, 1.5);
      // The shaft runs from -13 to 5, so -9.5 puts the head at its upper end and 1.5 at its lower
      // end; the sign of the slant turns the point.
      double headY = out ? -9.5 : 1.5, slant = out ? 45 : -45;
      part(icon, -3.5, headY, 3, 10, 1.5, slant);
      part(icon, 3.5, headY, 3, 10, 1.5, -slant);
      break;
    }
  }
  icon.setColour({1, 1, 1, 1});
  return icon;
}
