#pragma once
// The photo picker and Android's storage permission. The game may rely on this: pick() answers
// once, later, on the game thread, with a picture file it may load (or an empty name when the
// player cancelled, the picture could not be read, or there is no album).
#include <functional>
#include <string>

namespace photos {

// Prepares the picker once (more calls do nothing); the desktop stand-in also offers the driver
// its commands `album DIR`, `pick NAME` and `storage grant|deny|ask`.
void start();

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

// The same, with the texts the system shows: the rationale when the player refused once, and
// the way to the phone's settings when the player must grant it there.
struct PermissionTexts {
  std::string rationaleTitle, rationaleText;
  std::string settingsTitle, settingsText;
  bool critical = false;
};
void requestStoragePermission(const PermissionTexts& texts, std::function<void(bool granted)> done);

}  // namespace photos
