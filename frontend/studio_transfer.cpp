/*
 * Carries the studio out to the player as a file and back in again. Export collects the saved
 * state, encodes it, hands it to the platform and reports the result in a notice. Import runs in
 * stages: offerImport() checks the bytes and parks the accepted studio in g_waiting while the
 * question is open, and confirmImport() or cancelImport() empties that slot. A successful import
 * ends in a restart, a failed one in a notice with the game still running.
 */
#include "frontend/studio_transfer.h"

#include <optional>

#include "core/state.h"
#include "core/ui.h"
#include "economy/lifecycle.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/player_files.h"
#include "platform/scene.h"

namespace {

// The studio checked and waiting for the player's answer.
std::optional<StudioFile> g_waiting;

void tell(const std::string& heading, const std::string& message) {
  scene::showOverlay(
      "ov_studionotice",
      ui::overlayOpening(nullptr, scene::Params().set("heading", heading).set("message", message)));
}

void refused(const std::string& why) {
  tell("Import refused", why + " Your studio is unchanged.");
}

void given(const std::string& name, const playerfiles::Given& g) {
  using Way = playerfiles::Given::Way;
  if (!g.ok) {
    // Cancelling was the player's own choice, so it passes without a notice; other failures are
    // told with their reason.
    if (g.reason != "cancelled") tell("Export failed", "Couldn't hand over the studio file: " + g.reason);
    return;
  }
  if (g.way == Way::Shared) return tell("Studio exported", "Sent as " + name + ".");
  if (g.way == Way::Downloaded) return tell("Studio exported", "Saved in your downloads as " + name + ".");
  tell("Studio exported", "Saved as " + g.where);
}

void taken(const playerfiles::Taken& t) {
  if (t.ok) {
    StudioCheck check = offerImport(t.bytes);
    // Only a refusal needs telling here, because on success offerImport() has already opened the
    // question.
    if (!check.ok) refused(check.refusal);
  } else if (t.reason == "missing") {
    tell("Nothing to import", std::string("Put a studio file in ") + files::documentsFolder() + " named " +
                                  playerfiles::kDesktopImportName + ", then tap Import again.");
  } else if (t.reason == "too large") {
    refused("This file is too large to be an Ovrelund studio.");
  } else if (t.reason != "cancelled") {
    tell("Import failed", "Couldn't read the file: " + t.reason);
  }
}

}  // namespace

StudioExport studioForExport() {
  StudioExport out;
  if (player.name.empty()) {
    out.refusal = "Name your studio first: there is nothing to export yet.";
    return out;
  }
  saveTickCounters();
  StudioFile studio;
  std::string error;
  if (!currentStudio(studio, error)) {
    out.refusal = "Couldn't read the saved studio: " + error;
    return out;
  }
  out.name = studioFileName(player.name, gameclock::toFields(gameclock::now()));
  out.bytes = encodeStudioFile(studio, player.name);
  out.ok = true;
  return out;
}

void exportStudio() {
  ui::logItem("Export studio");
  StudioExport e = studioForExport();
  if (!e.ok) return tell("Nothing to export", e.refusal);
  // The name is captured by value so that the callback does not depend on e, which ends with this
  // function.
  playerfiles::give(e.name, e.bytes, [name = e.name](const playerfiles::Given& g) { given(name, g); });
}

void importStudio() {
  ui::logItem("Import studio");
  playerfiles::take(kMaxStudioFileBytes, taken);
}

StudioCheck offerImport(const std::string& bytes) {
  StudioCheck check = readStudioFile(bytes);
  if (!check.ok) {
    debuglog::print("Refused a studio file: " + check.refusal);
    return check;
  }
  // The studio is parked before the question opens, so that an answer finds it. A new offer
  // replaces whatever was still waiting.
  g_waiting = std::move(check.studio);
  // A moved-from value need not be empty, so it is reset before the check goes back to the caller.
  check.studio = {};
  scene::showOverlay("ov_confirmimport",
                     ui::overlayOpening(nullptr, scene::Params().set("name", check.name)));
  return check;
}

void confirmImport() {
  // A confirmation with nothing waiting, such as a repeated one, does nothing.
  if (!g_waiting) return;
  StudioFile studio = std::move(*g_waiting);
  // The slot is emptied before the import is tried, so a failure leaves nothing behind and the
  // player has to offer the file again.
  g_waiting.reset();
  std::string error;
  if (!putStudio(studio, error)) {
    debuglog::print("Couldn't import the studio: " + error);
    tell("Import failed", "Couldn't put the studio in place: " + error + ". Your studio is unchanged.");
    return;
  }
  debuglog::print(std::string("Imported a studio; the one before is kept as ") + kStudioBeforeImport);
  // Reached only when putStudio() has succeeded.
  device::restart();
}

void cancelImport() {
  g_waiting.reset();
}
