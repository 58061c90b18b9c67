#pragma once
// The photo picker and Android's storage permission. The game may rely on this: pick() answers
// once, later, on the game thread, with a picture file it may load (or an empty name when the
// player cancelled, the picture could not be read, or there is no album).
#include <functional>
#include <string>

namespace photos {

struct Picked {
  bool ok = false;
  std::string file;    // a full path of a readable picture
  std::string reason;  // "no album", "cancelled", "not a picture"
};

bool hasAlbum();
void pick(std::function<void(const Picked&)> done);

enum class Permission { Granted, Denied, NotAsked };
Permission storagePermission();
void requestStoragePermission(std::function<void(bool granted)> done);

}  // namespace photos
