#include "platform/web/page_commands.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/drive/driver.h"
#include "platform/engine/runtime.h"

extern "C" {
// A data address ("data:image/png;base64,...") of a file in the page's file system; the caller frees it.
char* ovr_file_data_url(const char* path, const char* type);
}

namespace webpage {

void addPageCommands(CanvasBackend& backend) {
  driver::addCommand("shot", [&backend](const std::string& args) -> driver::Answer {
    std::string file = args.empty() ? "/tmp/shot.png" : args;
    if (!backend.saveScreenPng(file)) throw std::runtime_error("cannot write " + file);
    char* url = ovr_file_data_url(file.c_str(), "image/png");
    std::string data = url ? url : "";
    std::free(url);
    return {{"file", file},
            {"width", engine::screenPixelWidth()},
            {"height", engine::screenPixelHeight()},
            {"url", data}};
  });
  // Whether painting only what changed gives the picture painting everything gives.
  driver::addCommand("repaint", [&backend](const std::string&) -> driver::Answer {
    long long pixels = 0;
    int box[4] = {0, 0, 0, 0};
    long long differing = backend.repaintDifference(pixels, box);
    driver::Answer a{{"differing", differing}, {"pixels", pixels}};
    if (differing > 0) a["where"] = {box[0], box[1], box[2], box[3]};
    return a;
  });
}

}  // namespace webpage
