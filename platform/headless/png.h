#pragma once
// Just enough of PNG for a build without pixels: reading a picture's size from its header, and
// writing a valid picture of a given size (the game saves icons and expects to load them back).
#include <string>

namespace png {

// Width and height of a PNG or JPEG file; false when the file is neither or is cut short.
bool readSize(const std::string& path, int& w, int& h);
// An opaque grey PNG of w x h pixels.
bool writePlain(const std::string& path, int w, int h);

}  // namespace png
