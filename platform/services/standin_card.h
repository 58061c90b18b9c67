#pragma once
// The full-screen card the service stand-ins draw in place of a platform's own screen (an
// advert, the store's review prompt): a veil that swallows every touch, a panel, a title, a line
// of text and a close control. It lives on the stage above every scene, and the back key closes
// it as its close control does.
#include <functional>
#include <string>

#include "platform/display.h"

namespace standins {

struct CardLook {
  std::string id;                 // test id of the card's group ("" for none)
  std::string title;              // "Advert"
  std::string line;               // one line under the title
  std::string closeId;            // test id of the close control
  std::function<void()> onClose;  // runs once, after the card has gone
};

// Shows the card; returns its group (owned by the stage; gone once closed). Where the stand-ins
// are not present (the window, the page) nothing is shown and the group is empty.
display::Weak<display::Group> showCard(CardLook look);

}  // namespace standins
