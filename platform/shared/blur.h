#pragma once
// A Gaussian blur of 32-bit pixels, made of three box blurs in each direction (close to a true
// Gaussian, and linear in the picture's size whatever the blur's).
#include <cstdint>

namespace pictures {

// Blurs `pixels` (w x h, 4 bytes a pixel, `pitch` bytes a row) in place. `sigmaX`, `sigmaY` in
// pixels; 0 leaves that direction alone.
void gaussianBlur(uint8_t* pixels, int w, int h, int pitch, double sigmaX, double sigmaY);

}  // namespace pictures
