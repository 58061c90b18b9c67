#pragma once
// The options screen's symbols (speaker, note, buzzing phone, lock, a tray with an arrow out of
// it or into it), drawn from shapes so that one fill colours the whole symbol.
#include <vector>

#include "platform/display.h"

struct ShapeIcon {
  display::Group* group = nullptr;
  std::vector<display::Rect*> parts;
  void setColour(const display::Color& c);
};

enum class OptionSymbol { Sound, Music, Vibrate, Lock, Export, Import };

ShapeIcon drawOptionSymbol(display::Group* parent, OptionSymbol symbol, double x, double y);
