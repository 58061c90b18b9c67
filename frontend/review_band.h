#pragma once
// The look the two review prompts share: a veil that takes no taps, a band across the middle
// with the developer's head at its left, and room for buttons along the band's bottom.
#include "platform/display.h"

struct ReviewBand {
  double top = 0, bottom = 0;  // of the band, in content points
  double textX = 0;            // centre of the text beside the head
};

ReviewBand buildReviewBand(display::Group* parent);
