#pragma once
// A fingerprint of everything the display tree would draw now. When two frames have the same
// one, the second need not be drawn: an idle screen then costs almost nothing.
#include <cstdint>

namespace display {
class Object;
}

namespace pictures {

uint64_t frameSignature(const display::Object& root);

}  // namespace pictures
