#pragma once
// The panel of the studio file's questions and notices: a veil, a panel with a heading and a
// message that wraps (a folder's path may be long), and bars along its bottom.
#include <string>
#include <vector>

#include "frontend/talk_panel.h"
#include "platform/display.h"

void buildStudioPanel(display::Group* parent, const std::string& heading, const std::string& message,
                      const std::vector<TalkBar>& bars);
