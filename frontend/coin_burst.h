#pragma once
// Spinning coins that pop up around the screen centre and fly into a money figure.
#include "platform/display.h"

// n coins in `layer` (they die with it); each arrival at `target` plays sfx_addxp and bursts there.
void coinBurst(display::Group* layer, display::Object* target, int n);
