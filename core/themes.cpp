/*
 * Builds the six palettes from tables of 0 to 255 colour numbers and finds a palette's colour by
 * its name. buildThemes passes each table to build, which sets the shared colours, copies the
 * grays and button colours and derives the translucent grays. paletteRole finds a member through a
 * list of names and member pointers. A new role therefore has to be added in three places: the
 * Palette struct, build and that list.
 */
#include "core/themes.h"

#include <cstring>

namespace {

// Dividing by 255.0 keeps the fraction; whole-number division would turn every channel below 255
// into 0. Nothing is clamped, so arguments must lie in 0 to 255.
Color rgba(int r, int g, int b, int a = 255) {
  return Color{r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

struct Rgb {
  // The default makes a table entry of three numbers opaque; a fourth number sets its opacity.
  int r, g, b, a = 255;
};

// The sizes must match the loops and pointer arrays in build. An entry left out of a table would
// become opaque black, with no compile error.
struct PaletteTable {
  Rgb gray[5];
  Rgb btn[8];
};

// Opacity 144 marks each palette's one translucent key colour.
const PaletteTable kTables[6] = {
    {{{9, 64, 87}, {3, 126, 192}, {6, 169, 255}, {5, 78, 115}, {57, 212, 255}},
     {{4, 64, 88},
      {5, 88, 120},
      {6, 106, 146},
      {1, 111, 168},
      {3, 126, 192},
      {0, 152, 231},
      {0, 167, 255},
      {21, 205, 255, 144}}},
    {{{32, 32, 32}, {64, 64, 64}, {96, 96, 96}, {48, 48, 48}, {128, 128, 128}},
     {{32, 32, 32},
      {48, 48, 48},
      {64, 64, 64},
      {80, 80, 80},
      {96, 96, 96},
      {112, 112, 112},
      {128, 128, 128},
      {144, 144, 144, 144}}},
    {{{139, 83, 33}, {181, 124, 60}, {195, 145, 85}, {234, 185, 124}, {245, 201, 145}},
     {{139, 83, 33},
      {181, 124, 60},
      {195, 145, 85},
      {234, 185, 124, 144},
      {245, 201, 145},
      {255, 214, 158},
      {255, 227, 171},
      {255, 240, 184}}},
    {{{117, 95, 79}, {197, 174, 152}, {120, 173, 115}, {198, 242, 148}, {202, 241, 65}},
     {{117, 95, 79},
      {197, 174, 152},
      {120, 173, 115},
      {198, 242, 148},
      {202, 241, 65},
      {173, 115, 126},
      {173, 170, 115},
      {115, 140, 173, 144}}},
    {{{168, 47, 47}, {123, 188, 249}, {252, 14, 52}, {254, 220, 79}, {252, 61, 51}},
     {{168, 47, 47},
      {123, 188, 249},
      {252, 14, 52},
      {254, 220, 79},
      {252, 61, 51},
      {252, 51, 165},
      {12, 213, 129},
      {51, 116, 252, 144}}},
    {{{85, 98, 112}, {78, 205, 196}, {255, 107, 107}, {199, 244, 100}, {196, 77, 88}},
     {{85, 98, 112},
      {78, 205, 196},
      {255, 107, 107},
      {199, 244, 100, 144},
      {196, 77, 88},
      {166, 72, 253},
      {224, 181, 0},
      {71, 140, 202}}},
};

// Keeps the entry's own opacity, which is how the 144 of a key colour reaches the palette.
Color of(const Rgb& c) {
  return rgba(c.r, c.g, c.b, c.a);
}

Palette build(const PaletteTable& t) {
  Palette p;
  p.black = rgba(0, 0, 0);
  p.white = rgba(255, 255, 255);
  p.red = rgba(255, 0, 0);
  p.green = rgba(0, 255, 0);
  // The opacities are also on 0 to 255: 128 is about half and 192 about three quarters.
  p.halfblack = rgba(0, 0, 0, 128);
  p.halfred = rgba(255, 0, 0, 192);
  p.halfwhite = rgba(255, 255, 255, 128);
  p.halfgreen = rgba(0, 255, 0, 192);
  p.textblack = rgba(0, 0, 0);
  p.textwhite = rgba(255, 255, 255);
  p.textgreen = rgba(0, 255, 0);
  p.textyellow = rgba(255, 255, 0);
  p.textcyan = rgba(0, 253, 255);
  p.textlightyellow = rgba(253, 240, 138);
  p.textblue = rgba(0, 0, 255);
  // The pointer arrays let the loops fill numbered members. Their order ties a table position to a
  // role: gray[0] fills gray1 and halfgray1.
  Color* grays[5] = {&p.gray1, &p.gray2, &p.gray3, &p.gray4, &p.gray5};
  Color* halves[5] = {&p.halfgray1, &p.halfgray2, &p.halfgray3, &p.halfgray4, &p.halfgray5};
  // The half form repeats the red, green and blue of its gray with opacity 192. In the first table
  // gray1 is 9, 64, 87 at full opacity, and halfgray1 the same colour at about 0.75.
  for (int i = 0; i < 5; ++i) {
    *grays[i] = of(t.gray[i]);
    *halves[i] = rgba(t.gray[i].r, t.gray[i].g, t.gray[i].b, 192);
  }
  Color* btns[8] = {&p.btn1, &p.btn2, &p.btn3, &p.btn4, &p.btn5, &p.btn6, &p.btn7, &p.btn8};
  // There are no half forms for these, so a translucent key colour has to be marked in the table.
  for (int i = 0; i < 8; ++i) *btns[i] = of(t.btn[i]);
  return p;
}

}  // namespace

OneBased<Palette> buildThemes() {
  OneBased<Palette> palettes;
  // The order of kTables is the theme number: its first table becomes theme 1. Moving a table
  // would change the look of saves that hold a theme number.
  for (const auto& table : kTables) palettes.push_back(build(table));
  return palettes;
}

// The pointer leads into the palette passed in and is valid only as long as that palette lives.
// The role must not be null, since strcmp reads it.
const Color* paletteRole(const Palette& p, const char* role) {
  struct Named {
    const char* name;
    const Color Palette::*member;
  };
  // Member pointers belong to no particular palette, so one list, built once, serves them all.
  static const Named kRoles[] = {
      {"black", &Palette::black},
      {"white", &Palette::white},
      {"red", &Palette::red},
      {"green", &Palette::green},
      {"halfblack", &Palette::halfblack},
      {"halfred", &Palette::halfred},
      {"halfwhite", &Palette::halfwhite},
      {"halfgreen", &Palette::halfgreen},
      {"textblack", &Palette::textblack},
      {"textwhite", &Palette::textwhite},
      {"textgreen", &Palette::textgreen},
      {"textyellow", &Palette::textyellow},
      {"textcyan", &Palette::textcyan},
      {"textlightyellow", &Palette::textlightyellow},
      {"textblue", &Palette::textblue},
      {"gray1", &Palette::gray1},
      {"gray2", &Palette::gray2},
      {"gray3", &Palette::gray3},
      {"gray4", &Palette::gray4},
      {"gray5", &Palette::gray5},
      {"halfgray1", &Palette::halfgray1},
      {"halfgray2", &Palette::halfgray2},
      {"halfgray3", &Palette::halfgray3},
      {"halfgray4", &Palette::halfgray4},
      {"halfgray5", &Palette::halfgray5},
      {"btn1", &Palette::btn1},
      {"btn2", &Palette::btn2},
      {"btn3", &Palette::btn3},
      {"btn4", &Palette::btn4},
      {"btn5", &Palette::btn5},
      {"btn6", &Palette::btn6},
      {"btn7", &Palette::btn7},
      {"btn8", &Palette::btn8},
  };
  for (const auto& r : kRoles) {
    // The whole name must match, capitals included.
    if (std::strcmp(r.name, role) == 0) return &(p.*r.member);
  }
  return nullptr;
}
