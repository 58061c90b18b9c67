#pragma once
// The settings of the build: config/<platform>.json, read once at start-up. Everything that
// names an outside service, and the save file's scramble key, lives there and not in code.
// Keys are paths: "save.shifts[0]", "ads.android.rewarded", "board.address".
// A secret may be overridden from the environment (see app start-up) and is never logged.
#include <string>

#include "platform/value.h"

namespace config {

// Loads a JSON file; false (and nothing changed) when it cannot be read or parsed.
bool load(const std::string& path, std::string& error);
// Replaces the whole configuration from JSON text (tests).
bool loadText(const std::string& text, std::string& error);
// A number or text at `path`, or nothing.
Value get(const std::string& path);
double number(const std::string& path, double fallback);
std::string text(const std::string& path, const std::string& fallback);
// The web address the build sets at `path`, or "" where it sets none: the text is missing or
// empty, or its host lies under ".invalid", the domain that never resolves and that a settings
// file holds as the place of an address still to come. Whatever opens an address, and whatever
// offers to, asks this.
std::string address(const std::string& path);
// Overrides one value (command-line options, environment).
void set(const std::string& path, const Value& value);

}  // namespace config
