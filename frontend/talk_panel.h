#pragma once
// The small modal panel of the pause and quit questions: a veil, a panel with the developer's
// head and two lines, and bars along its bottom.
#include <functional>
#include <string>
#include <vector>

#include "core/themes.h"
#include "platform/display.h"

struct TalkLine {
  std::string text;
  double size;
  Color colour;
};

struct TalkBar {
  std::string id;
  std::string icon;  // "art/icon_okay.png"
  Color fill;
  std::function<void()> onRelease;
};

// Bars share the panel's width in the order given (left to right).
void buildTalkPanel(display::Group* parent, const TalkLine& first, const TalkLine& second,
                    const std::vector<TalkBar>& bars);
