// The main start-up routine. Until the start-up sequence lands this only says so.
#include "core/startup.h"

#include "platform/log.h"

void startGame() {
  debuglog::print("start-up sequence not built yet");
}
