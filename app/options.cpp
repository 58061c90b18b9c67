/*
 * Turns the command line into a LaunchOptions in one pass from left to right, and holds the usage
 * text. An option left out keeps the default already in the struct, and a repeated one overwrites
 * the earlier value. Parsing stops at the first problem, with the fields set so far left as they
 * are. The --now text is stored unparsed for the caller to check.
 */
#include "app/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* usage() {
  return "usage: ovrelund [--headless | --drive] [--documents DIR] [--platform android|ios] [--seed N]\n"
         "                [--now YYYY-MM-DDTHH:MM:SS] [--offline | --online] [--screen WxH]\n"
         "                [--pixel-ratio R] [--config FILE] [--board URL] [--assets DIR]\n"
         "                [--demo taps|bench]\n"
         "       ovrelund --decode-save FILE | --encode-save FILE [--config FILE] [--platform P]\n";
}

bool parseOptions(int argc, char** argv, LaunchOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value of option `a` and moves `i` past it, so that the loop
    // does not read the value as an option.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--drive") {
      o.drive = true;
    } else if (a == "--demo") {
      if (!value(o.demo)) return false;
      if (o.demo != "taps" && o.demo != "bench") {
        error = "--demo takes taps or bench";
        return false;
      }
    } else if (a == "--offline") {
      // With neither flag given `online` stays unset, and setUpPlatform then forces no network
      // answer.
      o.online = false;
    } else if (a == "--online") {
      o.online = true;
    } else if (a == "--documents") {
      if (!value(o.documents)) return false;
    } else if (a == "--platform") {
      if (!value(o.platform)) return false;
      if (o.platform != "android" && o.platform != "ios") {
        error = "--platform takes android or ios";
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      // strtoull stops at the first character it cannot use, so "12x" leaves `end` on the x and is
      // refused. Empty text leaves nothing over, hence its own test.
      if (!end || *end || v.empty()) {
        error = "--seed takes a whole number";
        return false;
      }
      o.seed = n;
    } else if (a == "--now") {
      if (!value(o.now)) return false;
    } else if (a == "--screen") {
      if (!value(v)) return false;
      int w = 0, h = 0;
      char x = 0, extra = 0;
      // The last %c catches leftovers: 640x960 fills three fields, while 640x960p fills four and
      // is refused.
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 100 || h < 100 ||
          w > 10000 || h > 10000) {
        error = "--screen takes WxH in pixels, e.g. 640x960";
        return false;
      }
      o.screenW = w;
      o.screenH = h;
    } else if (a == "--pixel-ratio") {
      if (!value(v)) return false;
      char* end = nullptr;
      double r = std::strtod(v.c_str(), &end);
      // Written as a negated range so that NaN, which strtod reads from "nan", is refused too: it
      // fails both comparisons.
      if (!end || *end || v.empty() || !(r >= 1 && r <= 8)) {
        error = "--pixel-ratio takes device pixels per CSS pixel, 1 to 8";
        return false;
      }
      o.pixelRatio = r;
    } else if (a == "--config") {
      if (!value(o.config)) return false;
    } else if (a == "--board") {
      if (!value(o.board)) return false;
    } else if (a == "--assets") {
      if (!value(o.assets)) return false;
    } else if (a == "--decode-save") {
      if (!value(o.decodeSave)) return false;
    } else if (a == "--encode-save") {
      if (!value(o.encodeSave)) return false;
    } else if (a == "--help" || a == "-h") {
      // False with an empty error means help was asked for: the desktop main then prints the usage
      // alone and returns 0, not 2.
      error = "";
      return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}
