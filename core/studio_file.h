#pragma once
// A studio as one file the player keeps, or takes to another phone: the save exactly as it is
// stored (scrambled with the build's key, every key in it, the install's leaderboard key too)
// and the custom icons its apps show. The file is one flat JSON object of texts, so that it
// travels as plain text (a phone's share sheet takes it as a .txt):
//
//   {"game": "Ovrelund", "format": 1, "studio": "Quick Works", "save": "<settings.json>",
//    "icon " + an icon's file name: "<the PNG in base64>", ...}
//
// Reading one runs its save through the loader's own decoding (Settings::decode), and nothing is
// written until the whole file has passed.
#include <cstddef>
#include <map>
#include <string>

#include "platform/clock.h"

struct StudioFile {
  std::string save;                          // the bytes of settings.json
  std::map<std::string, std::string> icons;  // an icon's file name (app3 and so on) -> its PNG bytes
};

// Far above a whole studio of large icons: a bigger file is refused before it is read.
inline constexpr std::size_t kMaxStudioFileBytes = 16u << 20;
// Where putStudio keeps the studio it replaces: a studio file like any other, to import back.
inline constexpr const char* kStudioBeforeImport = "studio-before-import.txt";

// The studio of the documents folder as it is saved: the save file and the icons its apps name.
// False (with the reason) when there is no save or it cannot be read.
bool currentStudio(StudioFile& out, std::string& error);

// The file's text. `studioName` is written beside the save for a person reading the file.
std::string encodeStudioFile(const StudioFile& studio, const std::string& studioName);

// The name the player gets the file under: "Ovrelund Quick Works 2024-05-01.txt".
std::string studioFileName(const std::string& studioName, const gameclock::Fields& date);

struct StudioCheck {
  bool ok = false;
  std::string refusal;  // for the player: why the file cannot be taken
  StudioFile studio;
  std::string name;  // the studio's name, read from its save as the game reads it
};
// Every check an import needs, on the file's bytes as the player handed them in.
StudioCheck readStudioFile(const std::string& bytes);

// Puts a checked studio in the place of the one in the documents folder, which is kept aside
// first as kStudioBeforeImport. Either all of it is in place, or (with the reason in `error`) the
// folder holds the studio it held before. Once it is in place the save store is emptied and not
// loaded, so that nothing of the old studio can be written over it: the game must start again.
bool putStudio(const StudioFile& studio, std::string& error);
