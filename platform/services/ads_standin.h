#pragma once
// What tests may ask of the advert stand-in beyond platform/ads.h.
namespace ads {

// Forgets the listener and every loaded advert (a fresh game in tests and the driver).
void resetStandIn();
// True while an advert card is on the screen.
bool isShowing();

}  // namespace ads
