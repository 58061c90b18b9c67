#pragma once
// Export and import of the studio, as the options screen offers them: the studio handed to the
// player as one file, and a studio file taken from the player, checked as the loader reads a
// save, confirmed ("Replace this studio with <name>?") and put in place of this studio, which is
// kept aside, after which the game starts again on it. Every outcome the player should know of
// is told in ov_studionotice.
#include <string>

#include "core/studio_file.h"

// The studio file the player would get now and the name it goes by; `refusal` when there is no
// studio to give yet. The sales tick's counters are saved first, so that the file holds them.
struct StudioExport {
  bool ok = false;
  std::string name, bytes, refusal;
};
StudioExport studioForExport();

// The options screen's rows.
void exportStudio();
void importStudio();

// A file the player handed in: when it passes every check the question is shown (the studio
// waits for the answer), else the refusal is for the player and nothing has changed. Answers the
// check's outcome without the studio itself.
StudioCheck offerImport(const std::string& bytes);
// The question's answers: OK puts the studio in place and starts the game again on it.
void confirmImport();
void cancelImport();
