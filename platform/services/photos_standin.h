#pragma once
// What tests may ask of the photo picker stand-in beyond platform/photos.h.
namespace photos {

// No album chosen, the storage permission not asked, no request open, no card, not started (a
// fresh game in tests).
void resetStandIn();

}  // namespace photos
