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

// The bars along a panel's bottom edge, from `left` over `width`, centred on `centreY`: they share
// the width in the order given (left to right).
void buildTalkBars(display::Group* parent, const std::vector<TalkBar>& bars, double left, double centreY,
                   double width, double height);

// Bars share the panel's width in the order given (left to right).
void buildTalkPanel(display::Group* parent, const TalkLine& first, const TalkLine& second,
                    const std::vector<TalkBar>& bars);
