#pragma once
// The documents folder of a scripted run that names none: made empty when the run starts and
// removed when it ends, so scripts never touch a player's save and leave nothing behind.
#include <string>

namespace files {

// Makes the folder and makes it the documents folder; "" when it cannot be made.
std::string useScratchDocuments();
// Removes the folder made above, if any (also safe to call twice).
void removeScratchDocuments();

}  // namespace files
