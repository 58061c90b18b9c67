// ovrelund in a browser tab: the page (platform/web/site/boot.js) fills the file system with the
// assets and the save, then calls main with the options the address asked for.
#include <iostream>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/setup.h"
#include "app/studio_commands.h"
#include "core/settings.h"
#include "core/state_lookup.h"
#include "platform/drive/clock_commands.h"
#include "platform/drive/driver.h"
#include "platform/scene.h"
#include "platform/tasks.h"
#include "platform/web/page_main.h"
#include "start/startup.h"

int main(int argc, char** argv) {
  LaunchOptions o;
  std::string error;
  if (!parseOptions(argc, argv, o, error)) {
    std::cerr << "ovrelund: " << (error.empty() ? "bad options" : error) << "\n";
    return 2;
  }
  // Where the page put things (boot.js): the assets, the settings of the web build, and the
  // documents folder kept in IndexedDB.
  if (o.assets.empty()) o.assets = "/assets";
  if (o.config.empty()) o.config = "/config/web.json";
  if (o.documents.empty()) o.documents = "/documents";
  if (!setUpPlatform(o, error)) {
    std::cerr << "ovrelund: " << error << "\n";
    return 1;
  }
  driver::setStateReader(lookupState);
  driver::setSavedReader([](const std::string& key) { return std::optional<Value>(settings.get(key)); });
  addStudioCommands();

  webpage::PageOptions page;
  page.drive = o.drive;
  page.screenW = o.screenW;
  page.screenH = o.screenH;
  if (!o.now.empty()) {
    long long t = 0;
    if (!driver::parseLocalTime(o.now, t)) {
      std::cerr << "--now takes YYYY-MM-DDTHH:MM:SS\n";
      return 2;
    }
    page.launchLocalTime = t;
  }
  return webpage::run(page, [] {
    startGame();
    tasks::runPending();
  });
}
