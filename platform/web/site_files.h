#pragma once
// The site's files while most of them are still on their way to the page (site/loader.js fetches
// them as the game runs): which exist, a picture's size before it arrives, and screens waiting
// until their pictures can be drawn.
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace webpage {

// True when `path` (a full path) is one of the site's files, there or on its way, or a file in
// the page's file system.
bool siteHasFile(const std::string& path);
// A site picture's size in pixels from the site's list, known before the picture arrives.
bool sitePictureSize(const std::string& path, display::Size& out);
// Whether the picture can be drawn now; asks for it (fetched first, then decoded) if not.
bool pictureReady(const std::string& path);
// Calls `ready` once every picture can be drawn, with the page's spinner up meanwhile.
void whenPicturesReady(std::vector<std::string> paths, std::function<void()> ready);

}  // namespace webpage
