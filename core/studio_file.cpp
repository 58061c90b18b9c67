/*
 * Packs a saved studio and its icons into one text, and puts such a text back into the documents
 * folder. Export goes from currentStudio, which gathers the bytes, to encodeStudioFile. Import
 * goes from readStudioFile, which works only in memory, to putStudio, which writes. putStudio does
 * not repeat the checks, so it must be given only a studio whose StudioCheck came back ok. It
 * writes icons first and the save last, and keeps a list of replaced icons to undo them if a later
 * write fails.
 */
#include "core/studio_file.h"

#include <array>
#include <cstdio>
#include <vector>

#include "core/save_keys.h"
#include "core/save_reading.h"
#include "core/settings.h"
#include "platform/files.h"

namespace {

// Written into each file and compared on reading, so a changed name would make files exported
// earlier unreadable.
constexpr const char* kGame = "Ovrelund";
// readStudioFile takes exactly this number. Raising it refuses files of the former number unless
// that check changes too.
constexpr int kFormat = 1;
// The prefix keeps icon members apart from "game", "format", "studio" and "save" in the one flat
// object.
constexpr const char* kIconPrefix = "icon ";
// An array and not a pointer, so that sizeof gives its length: eight signature bytes and the
// closing zero.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// PNG bytes in a JSON text: base64 (RFC 4648, with padding).
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make a 24-bit number, cut into four 6-bit letters. A last group of one byte gets two
// '=' and one of two bytes gets one: "M" becomes "TQ==".
std::string toBase64(const std::string& bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 letters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // char may be signed. Without the cast a byte such as 0x89 would turn negative and spoil the
    // bits above it.
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

bool fromBase64(const std::string& text, std::string& out) {
  std::array<int, 256> value{};
  // -1 marks a byte outside the alphabet, line breaks and spaces included, so wrapped base64 is
  // refused.
  value.fill(-1);
  for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kBase64[i])] = i;
  // Empty text passes and gives empty bytes; the signature check in readStudioFile then refuses it
  // as an icon.
  if (text.size() % 4 != 0) return false;
  out.clear();
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned n = 0;
    int pad = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      // Padding only ends the text, one or two of it.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
        n <<= 6;
        continue;
      }
      int v = value[static_cast<unsigned char>(c)];
      // A letter after padding is refused as well, so "TQ=A" fails at its last character.
      if (v < 0 || pad > 0) return false;
      n = n << 6 | static_cast<unsigned>(v);
    }
    out += static_cast<char>(n >> 16 & 255);
    // Each '=' takes one byte off the group: "TQ==" gives back only the "M".
    if (pad < 2) out += static_cast<char>(n >> 8 & 255);
    if (pad < 1) out += static_cast<char>(n & 255);
  }
  return true;
}

// How many app records a decoded save says it has (a hand-edited count is bounded).
int appCount(const std::map<std::string, Value>& save) {
  auto it = save.find(playerKey(&Player::numapps));
  double n = it == save.end() ? 0 : it->second.number();
  // The range is tested on the double, before the cast, because converting a number that does not
  // fit an int is undefined. NaN fails both tests. A count above kMaxSmall gives 0, not the limit.
  return n >= 1 && n <= kMaxSmall ? static_cast<int>(n) : 0;
}

// An absent key gives an empty Value, so callers can go straight on to text() or number().
Value member(const std::map<std::string, Value>& values, const std::string& key) {
  auto it = values.find(key);
  return it == values.end() ? Value() : it->second;
}

// The icon files the studio's apps show, by the names their records give.
std::vector<std::string> iconNames(const std::map<std::string, Value>& save) {
  std::vector<std::string> names;
  for (int slot = 1, n = appCount(save); slot <= n; ++slot) {
    std::string icon = member(save, appKey(slot, &App::appicon)).text();
    // The name comes from the save and is later used as a file name, so anything but a game icon
    // name is dropped. Names may repeat when apps share an icon.
    if (isGameIconName(icon)) names.push_back(icon);
  }
  return names;
}

// A save that does not decode gives an empty name, just like a studio without one.
std::string studioName(const std::string& saveBytes) {
  std::map<std::string, Value> values;
  return Settings::decode(saveBytes, values) ? titleText(member(values, playerKey(&Player::name))) : "";
}

// What a damaged studio file still shows of itself in its first characters.
bool startsLikeAStudioFile(const std::string& bytes) {
  // Looks for the text without a space after the colon, and no further than 200 characters. It
  // only chooses between two refusal messages and lets nothing through.
  return bytes.substr(0, 200).find(std::string("\"game\":\"") + kGame + "\"") != std::string::npos;
}

// An icon put in place, with what stood under its name before, so that it can be taken back.
struct Replaced {
  std::string name;
  // Tells takeBack whether to write the former bytes back or to remove the file.
  bool existed = false;
  std::string before;
};

void takeBack(const std::vector<Replaced>& replaced) {
  std::string ignored;
  // Goes from the newest write to the oldest. Errors land in a local string, so the caller's error
  // keeps the failure that started the undoing.
  for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
    if (it->existed) {
      files::replaceDocument(it->name, it->before, ignored);
    } else {
      files::removeDocument(it->name, ignored);
    }
  }
}

}  // namespace

bool currentStudio(StudioFile& out, std::string& error) {
  // Clears icons left by an earlier use of the same object, which would otherwise be exported with
  // this studio.
  out = {};
  if (!files::readDocument(Settings::kFileName, out.save, error)) return false;
  std::map<std::string, Value> values;
  if (!Settings::decode(out.save, values)) {
    error = "the save does not read";
    return false;
  }
  for (const std::string& name : iconNames(values)) {
    std::string bytes, ignored;
    // An icon that is gone shows the stand-in picture in the game too: the studio goes without it.
    if (files::documentExists(name) && files::readDocument(name, bytes, ignored)) out.icons[name] = bytes;
  }
  return true;
}

std::string encodeStudioFile(const StudioFile& studio, const std::string& name) {
  // The name here is for display only; readStudioFile takes the studio's name from the save
  // instead.
  std::map<std::string, Value> members{
      {"game", kGame}, {"format", kFormat}, {"studio", name}, {"save", studio.save}};
  for (const auto& [icon, bytes] : studio.icons) members[kIconPrefix + icon] = toBase64(bytes);
  return json::encodeFlat(members);
}

std::string studioFileName(const std::string& name, const gameclock::Fields& date) {
  char day[16];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year, date.month, date.day);
  // An unnamed studio gives, for example, "Ovrelund studio 2024-05-01.txt".
  return std::string(kGame) + " " + (name.empty() ? "studio" : name) + " " + day + ".txt";
}

StudioCheck readStudioFile(const std::string& bytes) {
  StudioCheck check;
  // Returns a copy of check with ok still false. Parts of the studio may be filled in by then, so
  // callers must look at ok first.
  auto refuse = [&check](const char* why) {
    check.refusal = why;
    return check;
  };
  // The size is tested before any parsing, so an oversized file costs no decoding.
  if (bytes.size() > kMaxStudioFileBytes) return refuse("This file is too large to be an Ovrelund studio.");
  std::map<std::string, Value> members;
  if (!json::decodeFlat(bytes, members)) {
    return refuse(startsLikeAStudioFile(bytes) ? "This studio file is damaged or cut short."
                                               : "This is not an Ovrelund studio file.");
  }
  if (member(members, "game").text() != kGame) return refuse("This is not an Ovrelund studio file.");
  Value format = member(members, "format");
  // A higher number is caught before the plain mismatch below, so format 2 asks for an update
  // while format 0 is called no studio file.
  if (format.isNumber() && format.number() > kFormat) {
    return refuse("This studio comes from a newer Ovrelund: update the game first.");
  }
  if (format.number() != kFormat) return refuse("This is not an Ovrelund studio file.");

  check.studio.save = member(members, "save").text();
  std::map<std::string, Value> save;
  if (!Settings::decode(check.studio.save, save))
    return refuse("This studio file is damaged: its save does not read.");
  check.name = titleText(member(save, playerKey(&Player::name)));
  if (check.name.empty()) return refuse("This file holds no studio yet.");

  const std::string prefix = kIconPrefix;
  for (const auto& [key, value] : members) {
    // Members with other names are passed over without a refusal.
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    std::string name = key.substr(prefix.size()), png;
    // Only the game's own icon names: a file may never put anything else into the folder.
    if (!isGameIconName(name))
      return refuse("This studio file is damaged: it holds a file that is not an icon.");
    // The - 1 leaves out the closing zero. Bytes shorter than the signature compare as unequal and
    // are refused.
    if (!fromBase64(value.text(), png) || png.compare(0, sizeof kPngSignature - 1, kPngSignature) != 0) {
      return refuse("This studio file is damaged: an icon does not read.");
    }
    check.studio.icons[name] = std::move(png);
  }
  // Set only here, after the last icon has passed.
  check.ok = true;
  return check;
}

bool putStudio(const StudioFile& studio, std::string& error) {
  StudioFile before;
  std::string reason;
  // The reason is kept out of error, because an unreadable old save does not stop the import. With
  // no save file at all, neither branch runs and nothing is kept aside.
  if (currentStudio(before, reason)) {
    if (!files::replaceDocument(kStudioBeforeImport, encodeStudioFile(before, studioName(before.save)),
                                error)) {
      // Nothing of the old studio has been touched yet, so there is nothing to take back.
      return false;
    }
  } else if (files::documentExists(Settings::kFileName)) {
    // A save that is there but does not read is kept aside as it stands.
    if (!files::readDocument(Settings::kFileName, before.save, error) ||
        !files::replaceDocument(Settings::kUnreadableCopy, before.save, error)) {
      return false;
    }
  }

  std::vector<Replaced> replaced;
  for (const auto& [name, bytes] : studio.icons) {
    Replaced r{name, files::documentExists(name), ""};
    std::string ignored;
    if (r.existed) files::readDocument(name, r.before, ignored);
    if (!files::replaceDocument(name, bytes, error)) {
      takeBack(replaced);
      return false;
    }
    // Listed only once its write has succeeded, so takeBack handles just the icons that were
    // really replaced.
    replaced.push_back(std::move(r));
  }
  // The save goes last: until this write the folder still has the old save, and taking back the
  // icons is enough to undo the import.
  if (!files::replaceDocument(Settings::kFileName, studio.save, error)) {
    takeBack(replaced);
    return false;
  }
  settings.reset();

  // The old studio's own icons are in the file kept aside.
  std::string ignored;
  // Runs only after the new save is in place, and spares names the new studio uses. When the old
  // save did not decode, before.icons is empty and no icon is removed.
  for (const auto& [name, bytes] : before.icons) {
    if (!studio.icons.count(name)) files::removeDocument(name, ignored);
  }
  return true;
}
