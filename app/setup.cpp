#include "app/setup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/clock.h"
#include "platform/config.h"
#include "platform/device.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/network.h"
#include "platform/random.h"

namespace {

std::string sourceDir() {
#ifdef OVRELUND_SOURCE_DIR
  return OVRELUND_SOURCE_DIR;
#else
  return ".";
#endif
}

}  // namespace

bool setUpPlatform(const LaunchOptions& o, std::string& error) {
  engine::setPlatformName(o.platform);
  files::setResourceFolder(o.assets.empty() ? sourceDir() + "/assets" : o.assets);
  std::string configPath = o.config.empty() ? sourceDir() + "/config/" + o.platform + ".json" : o.config;
  if (!config::load(configPath, error)) {
    error = "cannot read the settings of the build " + configPath + ": " + error;
    return false;
  }
  config::set("platform", o.platform);
  if (!o.board.empty()) {
    config::set("board.address", o.board);
    // A board named on the command line at a plain address on this machine (make board) is
    // spoken to without TLS; the client still refuses plain HTTP to any other host.
    if (o.board.rfind("http://", 0) == 0) config::set("board.secure", 0);
  }
  // The board's codes may come from the environment, over the settings of the build.
  if (const char* pub = std::getenv("OVRELUND_BOARD_PUBLIC_CODE")) config::set("board.publicCode", pub);
  if (const char* priv = std::getenv("OVRELUND_BOARD_PRIVATE_CODE")) config::set("board.privateCode", priv);
  if (o.seed) {
    rnd::seed(*o.seed);
  } else {
    rnd::seedFromEntropy();
  }
  if (o.online) network::forceResult(*o.online);
  if (!o.documents.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.documents, ec);
    files::setDocumentsFolder(o.documents);
  }
  return true;
}
