#pragma once
// The driver's commands that only the page has: `shot [FILE]` (a PNG of the screen, written in
// the page's file system and handed back as a data address).
#include "platform/web/canvas_backend.h"

namespace webpage {

void addPageCommands(CanvasBackend& backend);

}  // namespace webpage
