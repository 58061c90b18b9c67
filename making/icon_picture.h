#pragma once
// Turning a picked photo into an app icon: the photo is copied into the documents folder (so
// the engine can draw it), cut to its centre square, masked with the platform's icon shape at
// 90 x 90 points, and the masked picture saved as a PNG under the icon's own name, at the
// pixel size those 90 points take on this screen.
#include <string>

#include "platform/display.h"

namespace iconpicture {

// The icon-shape art of the platform.
std::string maskArt();

// Builds the masked photo into `parent` at (x, y) and saves it as `iconName` in the documents
// folder. `scratch` is the plain file name the photo is copied to first. Returns the group
// shown, or nullptr (nothing saved, nothing shown) when the photo cannot be read or the icon
// cannot be written.
display::Group* makeIcon(display::Group* parent, double x, double y, const std::string& photoPath,
                         const std::string& scratch, const std::string& iconName);

}  // namespace iconpicture
