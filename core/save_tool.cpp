/*
 * Runs the two save conversions over streams, with thin wrappers that open a path first. Each
 * conversion gets the build's key, reads its whole input and parses it into a map before printing
 * the result. Decoding unscrambles ahead of the parse; encoding parses first, so input that is not
 * a flat object is never sealed.
 */
#include "core/save_tool.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "core/save_scramble.h"
#include "platform/files.h"

namespace {

bool readStream(std::istream& in, std::string& text) {
  // Stream buffer iterators take whitespace too, which >> would skip; a lost byte would put every
  // later character on the wrong shift.
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The build's save key, or nothing with the reason said on `err`.
std::optional<SaveKey> buildSaveKey(std::ostream& err) {
  auto key = saveKeyFromConfig();
  if (!key)
    err << "no save key in the settings of the build (\"save\": {\"shifts\": [...], \"filler\": n})\n";
  return key;
}

template <class Tool>
int withFile(const std::string& path, std::ostream& out, std::ostream& err, Tool tool) {
  // Binary mode keeps line-ending bytes as they are. The stream closes when this function returns,
  // so a tool must not hold on to it.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "cannot open " << path << "\n";
    return 1;
  }
  return tool(in, out, err);
}

}  // namespace

int decodeSave(std::istream& in, std::ostream& out, std::ostream& err) {
  auto key = buildSaveKey(err);
  if (!key) return 1;
  std::string file;
  if (!readStream(in, file)) {
    err << "cannot read the save\n";
    return 1;
  }
  std::string text = openSave(file, *key);
  std::map<std::string, Value> values;
  if (!json::decodeFlat(text, values)) {
    err << "not a save written with this key, or damaged; the unscrambled text follows\n";
    out << text << "\n";
    return 1;
  }
  out << json::encodeFlatPretty(values);
  return 0;
}

int encodeSave(std::istream& in, std::ostream& out, std::ostream& err) {
  auto key = buildSaveKey(err);
  if (!key) return 1;
  std::string text;
  if (!readStream(in, text)) {
    err << "cannot read the JSON\n";
    return 1;
  }
  std::map<std::string, Value> values;
  if (!json::decodeFlat(text, values)) {
    err << "not one JSON object\n";
    return 1;
  }
  // Encoding from the map drops the line breaks and spacing between the entries of a hand-edited
  // input.
  out << sealSave(json::encodeFlat(values), *key);
  return out.good() ? 0 : 1;
}

int decodeSaveFile(const std::string& path, std::ostream& out, std::ostream& err) {
  return withFile(path, out, err, decodeSave);
}

int encodeSaveFile(const std::string& path, std::ostream& out, std::ostream& err) {
  return withFile(path, out, err, encodeSave);
}
