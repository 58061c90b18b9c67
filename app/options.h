#pragma once
// The program's command line.
#include <cstdint>
#include <optional>
#include <string>

struct LaunchOptions {
  bool headless = false;               // --headless: the driver on the virtual clock, no window
  bool drive = false;                  // --drive: the driver in the window build
  std::string demo;                    // --demo taps or bench: an engine test scene instead of the game
  std::string documents;               // --documents DIR
  std::string platform = "android";    // --platform android|ios
  std::optional<uint64_t> seed;        // --seed N
  std::string now;                     // --now YYYY-MM-DDTHH:MM:SS
  std::optional<bool> online;          // --offline / --online
  int screenW = 640, screenH = 960;    // --screen WxH
  double pixelRatio = 2;               // --pixel-ratio R: device pixels per CSS pixel (headless)
  std::string config;                  // --config FILE
  std::string board;                   // --board URL
  std::string assets;                  // --assets DIR
  std::string decodeSave, encodeSave;  // --decode-save FILE, --encode-save FILE
};

// Parses argv; on a bad option fills `error` and returns false.
bool parseOptions(int argc, char** argv, LaunchOptions& out, std::string& error);
const char* usage();
