/*
 * Creates a uniquely named temporary folder for documents and remembers its path for the later
 * removal.
 */
#include "platform/shared/scratch_folder.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/files.h"

namespace files {

namespace {
std::string g_scratch;
}

std::string useScratchDocuments() {
  std::string base = (std::filesystem::temp_directory_path() / "ovrelund-XXXXXX").string();
  // mkdtemp fills in the X's within base itself, which then holds the real name.
  if (!mkdtemp(base.data())) return "";
  g_scratch = base;
  setDocumentsFolder(base);
  return base;
}

void removeScratchDocuments() {
  if (g_scratch.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_scratch, ec);
  g_scratch.clear();
}

}  // namespace files
