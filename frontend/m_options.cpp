/*
 * Builds the settings page as a stack of full-width bands: three switch rows, a strip of theme
 * swatches, two rows that export or import the studio, and the way back. A tap on a switch flips
 * the matching global, repaints that row's icon and writes the value to settings. A tap on a
 * swatch stores the player's theme, or opens an overlay when the theme is locked. The rows, icons
 * and swatches made in create are kept in fields, because later taps recolour or look them up in
 * place.
 */
#include "frontend/m_options.h"

#include <memory>

#include "core/keyhandler.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "frontend/option_icons.h"
#include "frontend/studio_transfer.h"
#include "platform/scene.h"

namespace {

class OptionsScene : public BackKeyScene {
 public:
  void create(const scene::Params&) override;

 private:
  void buildSwatches(double top, double height);
  void buildStudioRows(double top, double height);
  void paintSwitch(int row);
  void toggle(int row);
  void chooseTheme(int t);
  // Theme 1 counts as owned without an entry in the save. Another theme needs a stored 1, so a
  // missing entry and a stored 0 both mean locked.
  static bool owned(int t) { return t == 1 || (player.themes.has(t) && player.themes[t] == 1); }

  display::Rect* rows_[3] = {nullptr, nullptr, nullptr};
  ShapeIcon icons_[3];
  // Indexed by theme number, so slot 0 stays null and 6 is the last usable index; buildSwatches
  // caps its count to match.
  display::Rect* swatches_[7] = {};
  display::Image* okay_ = nullptr;
  double swatchY_ = 0;
};

// Hands out the global itself, not a copy, so toggle can write through the result.
int& switchOf(int row) {
  return row == 0 ? sfx : row == 1 ? music : vibrate;
}

void OptionsScene::create(const scene::Params&) {
  double w = display::contentWidth(), h = display::contentHeight();
  double top = goffsetY;
  double backH = 60, swatchH = 70, studioH = 44;
  // The switch rows share what the fixed bands leave: with h = 480 and top = 0 that is 480 - 60 -
  // 70 - 88 = 262, about 87 each.
  double rowH = (h - top - backH - swatchH - 2 * studioH) / 3;
  const Palette& p = ui::palette();
  const Color shades[3] = {p.gray1, p.gray2, p.gray3};
  const char* ids[3] = {"sound", "music", "vibrate"};
  const OptionSymbol symbols[3] = {OptionSymbol::Sound, OptionSymbol::Music, OptionSymbol::Vibrate};
  for (int i = 0; i < 3; ++i) {
    double cy = top + rowH * i + rowH / 2;
    rows_[i] = display::newRect(view(), w / 2, cy, w, rowH);
    rows_[i]->fill = ui::bandColour(shades[i]);
    rows_[i]->id = ids[i];
    icons_[i] = drawOptionSymbol(view(), symbols[i], w / 2, cy);
    icons_[i].group->id = std::string(ids[i]) + "_icon";
    // Colours icons_[i], so the icon has to be drawn before this call.
    paintSwitch(i);
    ui::makeButton(rows_[i], {.onRelease = [this, i] { toggle(i); }});
  }
  buildSwatches(top + rowH * 3, swatchH);
  buildStudioRows(top + rowH * 3 + swatchH, studioH);

  display::Rect* back = display::newRect(view(), w / 2, h - backH / 2, w, backH);
  back->fill = ui::colour(p.green);
  back->id = "back";
  if (display::Image* arrow = display::newImage(view(), "art/icon_arrow.png")) {
    arrow->x = w / 2;
    arrow->y = h - backH / 2;
    arrow->rotation = 180;
  }
  ui::makeButton(back, {.onRelease = [] {
                   scene::gotoScene("m_title",
                                    {.effect = scene::Effect::FromLeft, .time = 200, .params = {}});
                 }});
}

void OptionsScene::buildSwatches(double top, double height) {
  double w = display::contentWidth();
  int n = std::min(constants.numthemes, theme.size());
  n = std::min(n, 6);
  // With no themes the divisor is 1 instead of 0. Four themes on a width of 320 get 80 each, and
  // theme 2 is centred at 80 * 1.5 = 120.
  double sw = w / std::max(n, 1);
  swatchY_ = top + height / 2;
  for (int t = 1; t <= n; ++t) {
    double cx = sw * (t - 0.5);
    display::Rect* s = display::newRect(view(), cx, swatchY_, sw, height);
    s->fill = ui::colour(theme[t].gray3);
    s->id = "theme" + std::to_string(t);
    swatches_[t] = s;
    if (!owned(t)) {
      ShapeIcon lock = drawOptionSymbol(view(), OptionSymbol::Lock, cx, swatchY_);
      lock.group->id = "theme" + std::to_string(t) + "_lock";
    }
    ui::makeButton(s, {.onRelease = [this, t] { chooseTheme(t); }});
  }
  okay_ = display::newImage(view(), "art/icon_okay.png");
  if (okay_) {
    okay_->id = "theme_current";
    // A saved theme that is not in the table, or lies beyond the swatches shown, puts the mark on
    // swatch 1; player.theme itself is left alone.
    int cur = theme.has(player.theme) && player.theme <= n ? player.theme : 1;
    okay_->x = sw * (cur - 0.5);
    okay_->y = swatchY_;
  }
}

// The studio as a file: given to the player, or taken from one (frontend/studio_transfer.h).
void OptionsScene::buildStudioRows(double top, double height) {
  double w = display::contentWidth();
  const char* ids[2] = {"export", "import"};
  const char* labels[2] = {"Export studio", "Import studio"};
  const OptionSymbol symbols[2] = {OptionSymbol::Export, OptionSymbol::Import};
  const Color shades[2] = {ui::palette().gray2, ui::palette().gray1};
  void (*actions[2])() = {exportStudio, importStudio};
  for (int i = 0; i < 2; ++i) {
    double cy = top + height * i + height / 2;
    display::Rect* row = display::newRect(view(), w / 2, cy, w, height);
    row->fill = ui::bandColour(shades[i]);
    row->id = ids[i];
    ShapeIcon icon = drawOptionSymbol(view(), symbols[i], w / 2 - 66, cy);
    icon.group->id = std::string(ids[i]) + "_icon";
    ui::text(view(), labels[i], w / 2 - 44, cy, 18, ui::palette().textwhite, display::Align::Left)->id =
        std::string(ids[i]) + "_label";
    ui::makeButton(row, {.onRelease = actions[i]});
  }
}

void OptionsScene::paintSwitch(int row) {
  icons_[row].setColour(ui::colour(switchOf(row) == 1 ? ui::palette().white : ui::palette().red));
}

void OptionsScene::toggle(int row) {
  int& value = switchOf(row);
  // Any value other than 1 counts as off, here and in paintSwitch, so the first tap on such a
  // value turns the switch on.
  value = value == 1 ? 0 : 1;
  paintSwitch(row);
  if (row == 0) {
    settings.set("sfx", sfx);
    ui::logItem("Toggle sound");
  } else if (row == 1) {
    // The flag has already been flipped, so 1 means the music was switched on by this tap.
    if (music == 1)
      ui::playMusic("mus_main");
    else
      ui::stopMusic();
    settings.set("music", music);
    ui::logItem("Toggle music");
  } else {
    // A sample buzz, so the player feels what was switched on.
    ui::vibrateOnce();
    settings.set("vibrate", vibrate);
    ui::logItem("Toggle vibrate");
  }
}

void OptionsScene::chooseTheme(int t) {
  // A locked theme leaves the current choice and the save untouched.
  if (!owned(t)) {
    scene::showOverlay(
        "ov_tutorial",
        {.effect = scene::Effect::ZoomFade, .time = 100, .params = scene::Params().set("whichpart", 13)});
    return;
  }
  player.theme = t;
  settings.set(playerKey(&Player::theme), player.theme);
  // The mark is null when its image could not be loaded; the choice is saved all the same.
  if (okay_ && swatches_[t]) okay_->x = swatches_[t]->x;
  const Palette& p = theme[t];
  const Color shades[3] = {p.gray1, p.gray2, p.gray3};
  for (int i = 0; i < 3; ++i) {
    rows_[i]->fill = ui::bandColour(shades[i]);
    ui::burst(view(), rows_[i]->x, rows_[i]->y, "pop.json");
  }
}

}  // namespace

namespace {

// The back key returns to the title; a question or notice of the studio rows it closes first, as
// the shop's purchase question is closed.
void onBack() {
  const std::string shown = scene::overlayName();
  if (shown == "ov_confirmimport" || shown == "ov_studionotice") {
    // The import is cancelled before its overlay closes; neither step leaves the options screen.
    cancelImport();
    backkey::closeOverlay();
    return;
  }
  backkey::goBack("m_title");
}

}  // namespace

void registerOptions() {
  scene::registerScene("m_options", [] { return std::make_unique<OptionsScene>(); });
  answerBackKey("m_options", onBack);
}
