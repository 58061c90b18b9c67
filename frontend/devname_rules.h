#pragma once
// What the developer-name field accepts, and how the joining date is written.
#include <string>

#include "platform/clock.h"

struct DevNameEdit {
  std::string text;       // what the field should now hold
  bool rejected = false;  // a character other than a letter, digit or space was removed
};

// Cuts the text to `limit` characters (whole UTF-8 characters), then drops every character that
// is not an ASCII letter, digit or space.
DevNameEdit editDevName(const std::string& text, size_t limit);

// "7 4, 2020" for the 4th of July 2020: month, day, ", ", year, no leading zeros.
std::string joinedDate(const gameclock::Fields& date);
