#pragma once
// The driver's commands that only the page has: `shot [FILE]` (a PNG of the screen, written in
// the page's file system and handed back as a data address) and `repaint` (the pixels where the
// canvas, painted change by change, differs from the whole screen painted afresh).
#include "platform/web/canvas_backend.h"

namespace webpage {

void addPageCommands(CanvasBackend& backend);

}  // namespace webpage
