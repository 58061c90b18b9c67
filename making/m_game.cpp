// The coding screen: a stint of symbol puzzles in the studio room; a full bar finishes it.
// Test ids: monitor, bug_icon, bugs, bar, bar_frame, sym1.. (the sequence), cell1.. (the
// odd-one-out grid, row by row), key1..keyN with keyN_symbol, letters, complete_words,
// continue, bug_free, bug_plus (the rising "+1"), and those of coding_room.h.
#include "making/m_game.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/keyhandler.h"
#include "core/leaderboard_logic.h"
#include "core/one_time_balloon.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "making/coding_room.h"
#include "making/coding_rules.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/config.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

const char* kWords = "CODE COMPLETE!";
constexpr int kLetterTicks = 14;
constexpr double kKeyContrast = 3.0;

// The monitor's picture is 300 by 200 points around its centre; what the stint shows sits on
// its screen, inside a 12-point bezel, and is placed from the screen's top left corner.
constexpr double kMonitorHalfW = 150, kMonitorHalfH = 100, kBezel = 12;
// The bug counter's row: the icon (drawn at half its size while at rest) and the count beside it.
constexpr double kBugRowY = 12, kBugIconX = 14, kBugCountX = 26, kBugIconSize = 28, kBugIconRest = 0.5;
// The progress bar along the screen's foot, and its height.
constexpr double kBarFoot = 146, kBarHeight = 16;
// The typed words, with "continue" and the bug-free line under them.
constexpr double kWordsY = 56, kWordsSize = 28, kContinueBelow = 30, kBugFreeBelow = 56;
// The puzzle in the middle of the screen: the sequence's symbols in a row, or the odd-one-out
// grid, its pitch shrinking to fit its rows into the grid's height.
constexpr double kSequenceY = 60, kSymbolSize = 40, kSymbolGap = 6;
constexpr double kGridY = 62, kGridHeight = 112, kGridPitchMax = 22, kCellSize = 20;
// The key pad under the desk's top: a margin round it, a gap between keys, rounded corners.
constexpr double kPadBelowDesk = 14, kPadMargin = 4, kKeyGap = 6, kKeyRadius = 8;

// Timings in ms: the pause after a solved sequence or odd one out before the next puzzle, and
// after the last before the words; one typed letter; the words' blink; the one-time balloons'
// wait; the bug icon's pop.
constexpr double kNextSequenceMs = 300, kNextOddOneOutMs = 500, kWordsAfterMs = 500;
constexpr double kLetterMs = 100, kBlinkMs = 500, kBalloonWaitMs = 500, kBugPopMs = 300;
// The advert after a stint waits for the screen to settle.
constexpr double kAdvertWaitMs = 500;

std::string symbolArt(int n) {
  return "art/symbol" + std::to_string(n) + ".png";
}

void showTutorial(int part) {
  scene::showOverlay("ov_tutorial", {.effect = scene::Effect::ZoomFade,
                                     .time = ui::kSlideMs,
                                     .params = scene::Params().set("whichpart", part)});
}

class CodingScene : public BackKeyScene {
 public:
  void create(const scene::Params& params) override {
    appID_ = static_cast<int>(params.number("appID", player.curappID));
    complexity_ = std::max(1, static_cast<int>(params.number("complexity", 1)));
    bugs_ = std::max(0, static_cast<int>(params.number("bugs", 0)));
    update_ = params.number("update", 0) != 0;
    newapp.update = update_;

    band_ = coding::bandOf(complexity_);
    keys_ = coding::keyCount(band_);
    first_ = rnd::between(1, 10);
    step_ = coding::barStep(player.skill_code);
    oddMode_ = update_ && bugs_ > 0;

    buildScreen();
    player.appcomplete = false;
    if (!player.apps.has(appID_) || appID_ > player.numapps) {
      // Nothing to code: no puzzle, and the monitor leads straight back.
      finished_ = true;
      return;
    }
    nextPuzzle();
    ads::load(ads::Kind::Interstitial, config::text("ads.interstitial", ""));
    if (music == 1) ui::playMusic("mus_game");

    if (player.tutorial4 == 0) {
      after(kBalloonWaitMs, [] { showOneTimeBalloon(9, &Player::tutorial4); });
    } else if (update_ && bugs_ > 0 && player.tutorial8 == 0) {
      after(kBalloonWaitMs, [] { showOneTimeBalloon(25, &Player::tutorial8); });
    }
  }

 private:
  void buildScreen() {
    display::Group* v = view();
    const Palette& p = ui::palette();
    room_ = buildCodingRoom(v);
    double left = room_.monitorX - kMonitorHalfW + kBezel, top = room_.monitorY - kMonitorHalfH + kBezel;
    screenLeft_ = left;
    screenTop_ = top;

    bugIcon_ = display::newImageRect(v, "art/icon_bug.png", kBugIconSize, kBugIconSize);
    if (bugIcon_) {
      bugIcon_->x = left + kBugIconX;
      bugIcon_->y = top + kBugRowY;
      bugIcon_->xScale = bugIcon_->yScale = kBugIconRest;
      bugIcon_->id = "bug_icon";
    }
    bugText_ = ui::text(v, std::to_string(bugs_), left + kBugCountX, top + kBugRowY, 14, p.textgreen,
                        display::Align::Left);
    bugText_->id = "bugs";

    double barY = top + kBarFoot - kBarHeight;
    bar_ = display::newRect(v, room_.monitorX - coding::kBarFull / 2.0, barY, 0, kBarHeight);
    bar_->anchorX = 0;
    bar_->fill = ui::colour(p.green);
    bar_->id = "bar";
    barFrame_ = display::newImage(v, "art/pbar_mask.png");
    if (barFrame_) {
      barFrame_->x = room_.monitorX;
      barFrame_->y = barY;
      barFrame_->id = "bar_frame";
    }
    puzzle_ = display::newGroup(v);

    double wordsY = top + kWordsY;
    letters_ = ui::text(v, "", room_.monitorX, wordsY, kWordsSize, p.textgreen);
    letters_->id = "letters";
    letters_->isVisible = false;
    words_ = ui::text(v, kWords, room_.monitorX, wordsY, kWordsSize, p.textwhite);
    words_->id = "complete_words";
    words_->isVisible = false;
    continue_ = ui::text(v, "TAP HERE TO CONTINUE", room_.monitorX, wordsY + kContinueBelow, 13, p.textwhite);
    continue_->id = "continue";
    continue_->isVisible = false;
    bugFree_ = ui::text(v, "BUG FREE! +" + std::to_string(complexity_) + "XP", room_.monitorX,
                        wordsY + kBugFreeBelow, 14, p.textyellow);
    bugFree_->id = "bug_free";
    bugFree_->isVisible = false;

    if (room_.monitor) {
      room_.monitor->addTouchListener([this](const display::Touch& t) { return onMonitor(t); });
    }
    buildKeys();
  }

  void buildKeys() {
    const Palette& p = ui::palette();
    static const Color Palette::*order4[4] = {&Palette::btn7, &Palette::btn5, &Palette::btn3, &Palette::btn1};
    static const Color Palette::*order8[8] = {&Palette::btn8, &Palette::btn7, &Palette::btn6, &Palette::btn5,
                                              &Palette::btn4, &Palette::btn3, &Palette::btn2, &Palette::btn1};
    double w = display::contentWidth(), h = display::contentHeight();
    int perRow = keys_ / 2;
    double padTop = room_.deskTop + kPadBelowDesk, padH = h - 2 * kPadMargin - padTop;
    double kw = (w - 2 * kPadMargin) / perRow, kh = padH / 2;
    for (int i = 1; i <= keys_; ++i) {
      int row = (i - 1) / perRow, col = (i - 1) % perRow;
      const Color& c = keys_ == 4 ? p.*order4[i - 1] : keys_ == 6 ? p.*order8[i] : p.*order8[i - 1];
      display::Rect* key =
          display::newRoundedRect(view(), kPadMargin + kw * col + kw / 2, padTop + kh * row + kh / 2,
                                  kw - kKeyGap, kh - kKeyGap, kKeyRadius);
      key->fill = ui::colour(c);
      key->id = "key" + std::to_string(i);
      // Some button colours are the desk's own shade (or see-through over it): such a key gets
      // an edge that stands out from what it stands on, as controls must (3:1).
      if (ui::contrastRatio(key->fill, room_.keyGround) < kKeyContrast) {
        const display::Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
        key->stroke = ui::contrastRatio(white, room_.keyGround) >= ui::contrastRatio(black, room_.keyGround)
                          ? white
                          : black;
        key->strokeWidth = 2;
      }
      if (display::Image* s = display::newImage(view(), symbolArt(symbolOfKey(i)))) {
        s->x = key->x;
        s->y = key->y;
        s->id = "key" + std::to_string(i) + "_symbol";
      }
      ui::makeButton(key, {.onRelease = [this, i] { onKey(i); }});
    }
  }

  int symbolOfKey(int i) const { return first_ + i - 1; }

  void nextPuzzle() {
    ui::playSfx("sfx_slide");
    busy_ = false;
    puzzle_->removeAll();
    shown_.clear();
    double cx = room_.monitorX, cy = screenTop_ + kSequenceY;
    if (!oddMode_) {
      seq_ = coding::drawSequence(band_, first_, keys_);
      double n = static_cast<double>(seq_.symbols.size()), size = kSymbolSize, gap = kSymbolGap;
      double x0 = cx - (n * size + (n - 1) * gap) / 2 + size / 2;
      for (size_t i = 0; i < seq_.symbols.size(); ++i) {
        display::Image* s = display::newImage(puzzle_, symbolArt(seq_.symbols[i]));
        if (!s) continue;
        s->x = x0 + static_cast<double>(i) * (size + gap);
        s->y = cy;
        s->id = "sym" + std::to_string(i + 1);
        shown_.push_back(s);
      }
    } else {
      odd_ = coding::drawOddOneOut(band_, first_, keys_);
      double pitch = std::min(kGridPitchMax, kGridHeight / odd_.rows);
      double x0 = cx - (odd_.cols - 1) * pitch / 2, y0 = screenTop_ + kGridY - (odd_.rows - 1) * pitch / 2;
      for (int cell = 1; cell <= odd_.rows * odd_.cols; ++cell) {
        int r = (cell - 1) / odd_.cols, c = (cell - 1) % odd_.cols;
        display::Image* s = display::newImageRect(
            puzzle_, symbolArt(cell == odd_.oddCell ? odd_.odd : odd_.common), kCellSize, kCellSize);
        if (!s) continue;
        s->x = x0 + c * pitch;
        s->y = y0 + r * pitch;
        s->id = "cell" + std::to_string(cell);
        if (cell == odd_.oddCell) oddShown_ = s;
      }
    }
  }

  void onKey(int i) {
    if (busy_ || barFull_ || finished_) return;
    busy_ = true;
    int symbol = symbolOfKey(i);
    if (!oddMode_ && seq_.reached < seq_.symbols.size() && symbol == seq_.symbols[seq_.reached]) {
      if (seq_.reached < shown_.size()) markDone(shown_[seq_.reached]);
      ++seq_.reached;
      if (seq_.reached < seq_.symbols.size()) {
        busy_ = false;
      } else {
        solved();
      }
      return;
    }
    if (oddMode_ && symbol == odd_.odd) {
      markDone(oddShown_.get());
      solved();
      return;
    }
    wrongKey();
  }

  void markDone(display::Image* s) {
    if (!s) return;
    s->fill = {0.3, 0.3, 0.3, 1};
    display::Bounds b = s->contentBounds();
    ui::burst(view(), (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }

  void wrongKey() {
    ui::playSfx("sfx_error");
    busy_ = false;
    if (bugIcon_) {
      transition::cancelFor(bugIcon_);
      bugIcon_->xScale = bugIcon_->yScale = kBugIconRest;
      transition::from(bugIcon_, {.xScale = 1.0, .yScale = 1.0}, {.time = kBugPopMs});
    }
    const Palette& p = ui::palette();
    display::Text* plus = ui::text(view(), "+1", bugText_->x + 8, bugText_->y, 12, p.textgreen);
    plus->id = "bug_plus";
    transition::to(plus, {.y = plus->y - 20, .alpha = 0.0},
                   {.time = 300, .onComplete = [weak = display::Weak<display::Text>(plus)] {
                      if (display::Text* t = weak.get()) t->removeSelf();
                    }});
    bugs_ += update_ ? 2 : 1;
    bugText_->setText(std::to_string(bugs_));
    if (!update_ && player.tutorial5 == 0) {
      player.tutorial5 = 1;
      settings.set(playerKey(&Player::tutorial5), 1);
      showTutorial(10);
    }
  }

  void solved() {
    ui::vibrateOnce();
    barValue_ = std::min(coding::kBarFull, barValue_ + step_);
    barFull_ = barValue_ >= coding::kBarFull;
    bar_->setSize(barValue_, kBarHeight);
    ui::playSfx(oddMode_ ? "sfx_beep2" : "sfx_beep3");
    if (update_ && bugs_ > 0) {
      --bugs_;
      bugText_->setText(std::to_string(bugs_));
    }
    if (!barFull_) {
      after(oddMode_ ? kNextOddOneOutMs : kNextSequenceMs, [this] { nextPuzzle(); });
    } else {
      after(kWordsAfterMs, [this] { startLetters(); });
    }
  }

  void startLetters() {
    ui::playSfx("sfx_keyboard1");
    puzzle_->removeAll();
    shown_.clear();
    bar_->isVisible = false;
    if (barFrame_) barFrame_->isVisible = false;
    letters_->setText("C");
    letters_->isVisible = true;
    timers::start(
        kLetterMs,
        [this](int tick) {
          ui::playSfx("sfx_keyboard1");
          if (tick < kLetterTicks) {
            letters_->setText(std::string(kWords).substr(0, tick + 1));
          } else {
            finishStint();
          }
        },
        kLetterTicks, this);
  }

  void finishStint() {
    App& app = player.apps[appID_];
    app.bugs = bugs_;
    player.curappID = appID_;
    if (app.progress < app.complexity) {
      ++app.progress;
      if (app.progress == app.complexity) player.appcomplete = true;
    }
    if (update_) {
      app.progress = app.complexity;
      player.appcomplete = true;
    }
    player.adctr = player.adctr == 0 ? 1 : 0;
    // The stint's bugs, progress and advert counter in one rewrite.
    settings.setMany({{appKey(appID_, &App::bugs), app.bugs},
                      {appKey(appID_, &App::progress), app.progress},
                      {playerKey(&Player::adctr), player.adctr}});
    if (update_) {
      std::optional<double> score = appScore(app);
      if (score && *score > 0) submitApp(app, *score);
    }
    if (!update_ && player.appcomplete && app.bugs == 0) bugFree_->isVisible = true;

    finished_ = true;
    continue_->isVisible = true;
    blink_ = every(kBlinkMs, [this] { words_->isVisible = !words_->isVisible; });

    if (player.adctr == 0 && ads::isLoaded(ads::Kind::Interstitial)) {
      if (availableChannel) audio::pause(availableChannel);
      after(kAdvertWaitMs, [] { ads::show(ads::Kind::Interstitial); });
    }
  }

  bool onMonitor(const display::Touch& t) {
    if (!finished_ || leaving_) return true;
    if (t.phase == display::Touch::Phase::Began) ui::playSfx("sfx_keyboard1");
    if (t.phase == display::Touch::Phase::Ended) {
      leaving_ = true;
      player.fromgame = true;
      timers::cancel(blink_);
      scene::gotoScene("m_menu", {.effect = scene::Effect::FromLeft, .time = ui::kSlideMs});
    }
    return true;
  }

  int appID_ = 1, complexity_ = 1, bugs_ = 0;
  bool update_ = false;
  int band_ = 1, keys_ = 4, first_ = 1, step_ = 10;
  bool oddMode_ = false;
  int barValue_ = 0;
  bool busy_ = false, barFull_ = false, finished_ = false, leaving_ = false;
  coding::Sequence seq_;
  coding::OddOneOut odd_;
  std::vector<display::Image*> shown_;
  display::Weak<display::Image> oddShown_;
  timers::Handle blink_;

  CodingRoom room_;
  double screenLeft_ = 0, screenTop_ = 0;
  display::Image* bugIcon_ = nullptr;
  display::Text* bugText_ = nullptr;
  display::Rect* bar_ = nullptr;
  display::Image* barFrame_ = nullptr;
  display::Group* puzzle_ = nullptr;
  display::Text* letters_ = nullptr;
  display::Text* words_ = nullptr;
  display::Text* continue_ = nullptr;
  display::Text* bugFree_ = nullptr;
};

}  // namespace

namespace {

// The back key pauses the coding, and pressed again resumes it.
void onBack() {
  backkey::toggleQuestion(keyconfirmGame, "ov_pausegame");
}

}  // namespace

void registerCodingScreen() {
  scene::registerScene("m_game", [] { return std::make_unique<CodingScene>(); });
  answerBackKey("m_game", onBack);
}
