#pragma once
// The rule every edit of an app title passes through: at most `limit` characters, and only the
// letters A-Z and a-z, the digits and the space. Never trimmed.
#include <string>

struct TitleEdit {
  std::string text;
  bool cut = false;      // it was longer than the limit
  bool removed = false;  // rejected characters were taken out
};

// Cuts to the first `limit` characters (never inside a character), then removes every rejected
// character, wherever it stands.
TitleEdit applyTitleRule(const std::string& text, int limit);
