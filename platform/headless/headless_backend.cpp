/*
 * Answers size questions without a screen: picture sizes come from png::readSize and text sizes
 * from character counts, ignoring the font name. Saving an object is handed to the software
 * renderer.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <sstream>

#include "platform/shared/png.h"
#include "platform/shared/soft_picture.h"
#include "platform/utf8.h"

namespace headless {

bool Backend::imageSize(const std::string& path, display::Size& out) {
  int w = 0, h = 0;
  if (!png::readSize(path, w, h)) return false;
  out = {static_cast<double>(w), static_cast<double>(h)};
  return true;
}

display::Size Backend::textSize(const std::string& text, const std::string&, double size, double wrapWidth) {
  const double perChar = size * 0.55, line = size * 1.25;
  if (wrapWidth <= 0) {
    double widest = 0;
    int lines = 0;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
      widest = std::max(widest, utf8::countChars(l) * perChar);
      ++lines;
    }
    // Empty text still takes one line of height.
    return {widest, std::max(1, lines) * line};
  }
  // Greedy word wrap, counting characters.
  int lines = 0;
  std::istringstream in(text);
  std::string para;
  while (std::getline(in, para)) {
    ++lines;
    double x = 0;
    std::istringstream words(para);
    std::string w;
    while (words >> w) {
      double ww = utf8::countChars(w) * perChar;
      // The extra perChar is the space before the word. At size 20 and width 100, "hello world"
      // needs 55 + 11 + 55 = 121 and wraps. The x > 0 test keeps an overlong word whole on its own
      // line instead of adding an empty one before it.
      if (x > 0 && x + perChar + ww > wrapWidth) {
        ++lines;
        x = ww;
      } else {
        x += (x > 0 ? perChar : 0) + ww;
      }
    }
  }
  return {wrapWidth, std::max(1, lines) * line};
}

bool Backend::saveObjectPng(display::Object* object, const std::string& path, int w, int h) {
  return pictures::saveSoftPng(object, path, w, h);
}

}  // namespace headless
