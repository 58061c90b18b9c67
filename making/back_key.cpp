#include "making/back_key.h"

#include "frontend/keyhandler.h"

// Weak, so a build without the front end's handler links and the key simply does nothing.
[[gnu::weak]] void installKeyHandler();
[[gnu::weak]] void removeKeyHandler();

void listenToBackKey() {
  if (installKeyHandler) installKeyHandler();
}

void stopListeningToBackKey() {
  if (removeKeyHandler) removeKeyHandler();
}
