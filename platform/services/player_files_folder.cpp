// Files for the player on a desktop (the window and the headless driver): what the game gives is
// written into the documents folder, where the player finds it, and what it takes is the file
// named kDesktopImportName there. A desktop's storage is the player's own: nothing to ask.
#include "platform/engine/calls.h"
#include "platform/files.h"
#include "platform/player_files.h"
#include "platform/tasks.h"

namespace playerfiles {

void give(const std::string& name, const std::string& bytes, std::function<void(const Given&)> done) {
  calls::record("files", "give " + name + " (" + std::to_string(bytes.size()) + " bytes)");
  Given given;
  given.way = Given::Way::Written;
  given.where = files::documentPath(name);
  std::string error;
  given.ok = !given.where.empty() && files::replaceDocument(name, bytes, error);
  if (!given.ok) given.reason = given.where.empty() ? "not a file name: " + name : error;
  if (done) tasks::post([done, given] { done(given); });
}

void take(std::size_t maxBytes, std::function<void(const Taken&)> done) {
  calls::record("files", std::string("take ") + kDesktopImportName);
  Taken taken;
  taken.name = kDesktopImportName;
  std::string error;
  if (!files::documentExists(kDesktopImportName)) {
    taken.reason = "missing";
  } else if (!files::readDocument(kDesktopImportName, taken.bytes, error)) {
    taken.reason = error.find("too large") != std::string::npos ? "too large" : error;
  } else if (taken.bytes.size() > maxBytes) {
    taken.bytes.clear();
    taken.reason = "too large";
  } else {
    taken.ok = true;
  }
  if (done) tasks::post([done, taken = std::move(taken)] { done(taken); });
}

void keepStorage() {}

}  // namespace playerfiles
