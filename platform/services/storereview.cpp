// The app-store stand-in: the review prompt is a small card of our own; whether the device has
// the prompt is the setting "standins.reviewPrompt" (1/0), its system version
// "standins.systemVersion". Without the stand-ins (the window, the page) there is no store on
// the device: no prompt, and the game's store page is the web address "store.page" of the
// settings, opened in the browser, where the build sets one.
#include "platform/storereview.h"

#include "platform/config.h"
#include "platform/device.h"
#include "platform/engine/calls.h"
#include "platform/services/standin_card.h"
#include "platform/services/standins.h"

namespace storereview {

bool promptAvailable() {
  return standins::present() && config::number("standins.reviewPrompt", 1) != 0;
}

void showPrompt() {
  calls::record("storereview", "prompt");
  if (!standins::present()) return;
  standins::showCard({.id = "review_card",
                      .title = "Enjoying it?",
                      .line = "A rating helps a small studio",
                      .closeId = "review_close",
                      .onClose = [] { calls::record("storereview", "prompt closed"); }});
}

bool hasStorePage() {
  return standins::present() || !config::address("store.page").empty();
}

void openStorePage(const std::string& appId) {
  calls::record("storereview", "open store page " + appId);
  if (standins::present()) return;
  std::string page = config::address("store.page");
  if (!page.empty()) device::openUrl(page);
}

std::string systemVersion() {
  return config::text("standins.systemVersion", "");
}

}  // namespace storereview
