// The app-store stand-in: the review prompt is a small card of our own; whether the device has
// the prompt is the setting "standins.reviewPrompt" (1/0), its system version
// "standins.systemVersion".
#include "platform/storereview.h"

#include "platform/config.h"
#include "platform/engine/calls.h"
#include "platform/services/standin_card.h"

namespace storereview {

bool promptAvailable() {
  return config::number("standins.reviewPrompt", 1) != 0;
}

void showPrompt() {
  calls::record("storereview", "prompt");
  standins::showCard({.id = "review_card",
                      .title = "Enjoying it?",
                      .line = "A rating helps a small studio",
                      .closeId = "review_close",
                      .onClose = [] { calls::record("storereview", "prompt closed"); }});
}

void openStorePage(const std::string& appId) {
  calls::record("storereview", "open store page " + appId);
}

std::string systemVersion() {
  return config::text("standins.systemVersion", "");
}

}  // namespace storereview
