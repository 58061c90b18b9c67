#pragma once
// What tests may ask of the game-network stand-in beyond platform/gamenetwork.h.
namespace gamenetwork {

// Signed out, nothing remembered (a fresh game in tests and the driver).
void resetStandIn();

}  // namespace gamenetwork
