/*
 * Registers two driver commands that take a file name as their argument. A missing name, a refusal
 * or a file failure leaves the handler as a runtime_error with the reason; success returns named
 * fields.
 */
#include "app/studio_commands.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "frontend/studio_transfer.h"
#include "platform/drive/driver.h"
#include "platform/files.h"

void addStudioCommands() {
  driver::addCommand("export", [](const std::string& file) -> driver::Answer {
    if (file.empty()) throw std::runtime_error("export takes a file");
    StudioExport e = studioForExport();
    if (!e.ok) throw std::runtime_error(e.refusal);
    std::string error;
    // The target is touched only after the studio has been accepted for export, so a refusal
    // leaves an existing file as it was.
    if (!files::replaceFile(file, e.bytes, error)) throw std::runtime_error(error);
    return {{"file", file}, {"name", e.name}, {"bytes", e.bytes.size()}};
  });
  driver::addCommand("import", [](const std::string& file) -> driver::Answer {
    if (file.empty()) throw std::runtime_error("import takes a file");
    std::string bytes, error;
    if (!files::fileSystem().readAll(file, bytes, error)) throw std::runtime_error(error);
    StudioCheck check = offerImport(bytes);
    if (!check.ok) throw std::runtime_error(check.refusal);
    return {{"studio", check.name}};
  });
}
