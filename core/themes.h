#pragma once
// The six colour palettes. A screen takes role r of theme[player.theme] while it is built.
#include "core/one_based.h"

struct Color {
  double r = 0, g = 0, b = 0, a = 1;  // 0..1
  bool operator==(const Color&) const = default;
};

struct Palette {
  // The same in every palette.
  Color black, white, red, green, halfblack, halfred, halfwhite, halfgreen;
  Color textblack, textwhite, textgreen, textyellow, textcyan, textlightyellow, textblue;
  // Shades of bars, tabs, panels and backgrounds, and their translucent forms.
  Color gray1, gray2, gray3, gray4, gray5;
  Color halfgray1, halfgray2, halfgray3, halfgray4, halfgray5;
  // The coding screen's key colours.
  Color btn1, btn2, btn3, btn4, btn5, btn6, btn7, btn8;
};

// The six palettes, theme 1 first.
OneBased<Palette> buildThemes();

// A role by its name ("gray3", "textcyan"), or nullptr when the palette has no such role.
const Color* paletteRole(const Palette& palette, const char* role);
