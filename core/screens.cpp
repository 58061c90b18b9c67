// Every screen and overlay of the game, registered under its game name. One line per screen
// module; the start-up calls registerScreens() once before the first scene.
#include "core/screens.h"

// Screen headers (one include per screen module, in any order).

void registerScreens() {
  // One call per screen module.
}
