#pragma once
// Developer tools behind `ovrelund --decode-save FILE` and `ovrelund --encode-save FILE`: a
// save file as plain JSON (one key per line) and back, with the scramble key of the settings of
// the build (load config first). Both return a process exit code: 0 done, 1 refused.
//
//   ovrelund --decode-save settings.json > plain.json     (edit plain.json)
//   ovrelund --encode-save plain.json > settings.json
#include <iosfwd>
#include <string>

// Prints the save at `path` as JSON. When the file does not decode with the configured key,
// says so on `err` and, so that a damaged save can still be repaired by hand, prints the
// unscrambled text as it stands on `out` (exit code 1).
int decodeSaveFile(const std::string& path, std::ostream& out, std::ostream& err);
int decodeSave(std::istream& in, std::ostream& out, std::ostream& err);

// Reads one flat JSON object (numbers and texts) from `path` and prints it as a save file.
int encodeSaveFile(const std::string& path, std::ostream& out, std::ostream& err);
int encodeSave(std::istream& in, std::ostream& out, std::ostream& err);
