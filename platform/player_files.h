#pragma once
// Files that leave the game for the player's hands, or come from them. The game may rely on this:
// - give() hands the player a file: on a phone the share sheet where it takes files, else a
//   download; on a desktop a file written into the documents folder. It answers once, later,
//   on the game thread, saying where the file went.
// - take() asks the player for a file: on a phone its own file picker; on a desktop the file
//   named kDesktopImportName in the documents folder. It answers once, later, on the game thread,
//   with the file's bytes, or why there are none; a file over `maxBytes` is refused unread.
// - keepStorage() tells the device the player now has something worth keeping: a browser is
//   asked, once and after a touch of the player's, to keep the site's storage for good.
#include <cstddef>
#include <functional>
#include <string>

namespace playerfiles {

// The file a desktop's take() reads, in the documents folder.
inline constexpr const char* kDesktopImportName = "studio-import.txt";

struct Given {
  bool ok = false;
  enum class Way { Shared, Downloaded, Written } way = Way::Written;
  std::string where;   // Written: the file's full path
  std::string reason;  // when not ok: "cancelled", or what failed
};
void give(const std::string& name, const std::string& bytes, std::function<void(const Given&)> done);

struct Taken {
  bool ok = false;
  std::string bytes;
  std::string name;    // the file's own name, as the player's system gave it
  std::string reason;  // when not ok: "cancelled", "missing", "too large", or what failed
};
void take(std::size_t maxBytes, std::function<void(const Taken&)> done);

void keepStorage();

}  // namespace playerfiles
