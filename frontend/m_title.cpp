/*
 * Runs the title screen: it builds the room, the logo and the buttons, moves them out of sight,
 * then brings them in through a chain of timers and transitions in which each landing starts the
 * next step. Taps are wired up from the start but do nothing until the piece concerned has arrived
 * and its ready flag is set. Beside the opening, the scene sends the net worth to the leaderboard,
 * loads a rewarded video and may ask for a rating. The rating overlay replies through the two hook
 * methods, which store an outcome that a repeating timer picks up.
 */
#include "frontend/m_title.h"

#include <memory>

#include "core/keyhandler.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/title_hooks.h"
#include "core/ui.h"
#include "economy/lifecycle.h"
#include "frontend/ov_askforreview.h"
#include "frontend/play_time.h"
#include "frontend/title_jokes.h"
#include "frontend/title_room.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/config.h"
#include "platform/gamenetwork.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

using display::Color;
using transition::Easing;

// The layout, top to bottom. The floor the room stands on, as a share of the screen's height.
constexpr double kFloorShare = 0.72;
// The light bands that sweep in: the first one's top, the step to the next, their height.
constexpr double kBandTop = 40, kBandStep = 34, kBandHeight = 18;
// The two words of the logo, one under the other, and how large they start before spinning in.
constexpr double kLogoTop = 70, kLogoStep = 60, kLogoStartScale = 10;
// The lower word of the logo is centred at 70 + 60 = 130, so the version line sits 38 below that
// centre.
constexpr double kVersionY = 168;
// The three buttons: their row above the bottom edge, how far below it they wait for the opening,
// the step between their centres and their size.
constexpr double kButtonRowFromBottom = 46, kButtonsParkedBelow = 120, kButtonStep = 100;
// A width of 90 at a step of 100 leaves a gap of 10 between neighbours.
constexpr double kButtonW = 90, kButtonH = 56, kButtonRadius = 10;
// The bursts to either side of the desk and of the lower word of the logo.
constexpr double kPopSpread = 80;

// The opening's timeline, in ms: the wait before the desk falls, each fall, the bands' sweep
// (each band a little after the one above) and each word's spin; the buttons come up once the
// lower word has landed.
constexpr double kOpeningWaitMs = 800, kFallMs = 200;
// The stagger lengthens the sweep and does not delay its start: the bands set off together and
// take 700, 800 and 900 ms.
constexpr double kBandSweepMs = 700, kBandStaggerMs = 100;
// The lower word starts when the upper one's time is up, so the buttons follow 500 ms after the
// first spin begins.
constexpr double kLogoTopSpinMs = 200, kLogoBottomSpinMs = 300;
// The rating question waits this long after the title has come up.
constexpr double kRatingInviteMs = 3000;

class TitleScene : public BackKeyScene, public TitleHooks {
 public:
  void create(const scene::Params&) override;

  // The rating overlay's answer.
  void askforReview() override { outcome_ = Outcome::Ask; }
  void donotaskforReview() override { outcome_ = Outcome::DoNotAsk; }

 private:
  // Unset means that no answer has come yet and keeps the timer in inviteToRate polling.
  enum class Outcome { Unset, Ask, DoNotAsk };

  void buildBackdrop(double w);
  void buildLogo(double cx);
  void buildButtons(double w, double h);
  void runOpening();
  void dropOnto(display::Image* piece, double restY, double time, std::function<void()> landed);
  void squash(display::Object* piece, std::function<void()> done);
  void spinIn(display::Image* logo, double time, int pops);
  void bringUpButtons();
  void tapDeveloper();
  void toggleVersion();
  void tapLeft();
  void tapPlay();
  void uploadNetWorth();
  void inviteToRate();
  void preloadVideo();

  // Pieces whose art is missing are null here, so each use tests the pointer or goes through a
  // helper that does. The resting positions are kept beside the pieces, since runOpening
  // overwrites the real ones.
  TitleRoom room_;
  double floorY_ = 0;
  display::Image* logoTop_ = nullptr;
  display::Image* logoBottom_ = nullptr;
  display::Rect* bands_[3] = {nullptr, nullptr, nullptr};
  display::Group* buttons_ = nullptr;
  display::Rect* buttonLeft_ = nullptr;
  display::Image* leftIcon_ = nullptr;
  display::Text* version_ = nullptr;
  // A weak reference: the balloon belongs to the scene's view and may be gone, so get() is tested
  // before each use.
  display::Weak<display::Group> balloon_;
  // The buttons' height inside their group. The slide moves the group's own y, and at y = 0 the
  // buttons stand exactly here.
  double buttonsY_ = 0;

  bool developerReady_ = false;
  bool trashReady_ = false;
  bool buttonsReady_ = false;
  // Blocks taps on the developer during the 200 ms of growth, so a balloon cannot be popped before
  // its joke is in it.
  bool balloonGrowing_ = false;
  bool showingPlayTime_ = false;
  // Set by the first accepted tap on play and not cleared again in this scene, so a double tap
  // cannot start two scene changes.
  bool played_ = false;
  Outcome outcome_ = Outcome::Unset;
  // Used by two timers in turn: first the wait for another overlay to go, then the wait for the
  // answer.
  timers::Handle reviewCheck_;
};

// runOpening comes after the builders because it moves the pieces they made. The version line is
// built hidden and shown by bringUpButtons.
void TitleScene::create(const scene::Params&) {
  double w = display::contentWidth(), h = display::contentHeight();
  double cx = w / 2;
  floorY_ = h * kFloorShare;
  buildBackdrop(w);
  room_ = buildTitleRoom(view(), cx, floorY_);
  buildLogo(cx);
  buildButtons(w, h);

  version_ = ui::text(view(), "version " + constants.vernum, cx, kVersionY, 14, ui::palette().textblack);
  version_->id = "version";
  version_->isVisible = false;
  ui::makeButton(version_, {.onRelease = [this] { toggleVersion(); }, .click = false});

  runOpening();
  uploadNetWorth();
  inviteToRate();
  preloadVideo();
}

void TitleScene::buildBackdrop(double w) {
  ui::background(view());
  // Three light bands that sweep in from the left edge, and two dark slants behind the logo.
  for (int i = 0; i < 3; ++i) {
    display::Rect* band = display::newRect(view(), 0, kBandTop + i * kBandStep, w, kBandHeight);
    // Anchored at the left edge, so that raising xScale from 0.001 to 1 uncovers the band from
    // left to right instead of from its middle.
    band->anchorX = 0;
    band->fill = ui::role("gray2");
    band->alpha = 0.35;
    band->xScale = 0.001;
    bands_[i] = band;
  }
  for (int i = 0; i < 2; ++i) {
    display::Rect* slant = display::newRect(view(), w * (0.25 + 0.5 * i), 100, 40, 260);
    slant->fill = {0, 0, 0, 1};
    slant->alpha = 0.08;
    slant->rotation = 20;
  }
}

void TitleScene::buildLogo(double cx) {
  logoTop_ = display::newImage(view(), "art/title_app.png");
  logoBottom_ = display::newImage(view(), "art/title_ovrelund.png");
  double y = kLogoTop;
  for (display::Image* logo : {logoTop_, logoBottom_}) {
    if (logo) {
      logo->x = cx;
      logo->y = y;
      logo->xScale = logo->yScale = kLogoStartScale;
      logo->alpha = 0;
    }
    // Advances even when an image is missing, so the lower word keeps its place at 130 without the
    // upper one.
    y += kLogoStep;
  }
  if (logoTop_) logoTop_->id = "logo_top";
  if (logoBottom_) logoBottom_->id = "logo_bottom";
}

void TitleScene::buildButtons(double w, double h) {
  buttons_ = display::newGroup(view());
  buttonsY_ = h - kButtonRowFromBottom;
  // The group starts 120 down, which puts the button centres at h - 46 + 120 = h + 74. With a
  // height of 56 their top edge is at h + 46, below the screen.
  buttons_->y = kButtonsParkedBelow;
  const Palette& p = ui::palette();
  struct Spec {
    const char* id;
    const char* icon;
    double x;
    Color fill;
    std::function<void()> action;
  };
  // The left button's icon is chosen once, from the sign-in state at this moment. Its action reads
  // that state again when tapped.
  Spec specs[3] = {
      {"leaderboard", loggedIntoGC ? "art/icon_charts.png" : "art/icon_credits.png", w / 2 - kButtonStep,
       ui::colour(p.gray1), [this] { tapLeft(); }},
      {"play", "art/icon_play.png", w / 2, ui::colour(p.green), [this] { tapPlay(); }},
      {"options", "art/icon_options.png", w / 2 + kButtonStep, ui::colour(p.gray3),
       [this] {
         if (!buttonsReady_) return;
         ui::logItem("Viewed options");
         scene::gotoScene("m_options",
                          {.effect = scene::Effect::FromRight, .time = ui::kSlideMs, .params = {}});
       }},
  };
  for (auto& s : specs) {
    display::Rect* b = display::newRoundedRect(buttons_, s.x, buttonsY_, kButtonW, kButtonH, kButtonRadius);
    b->id = s.id;
    b->fill = s.fill;
    display::Image* icon = display::newImage(buttons_, s.icon);
    if (icon) {
      icon->x = s.x;
      icon->y = buttonsY_;
    }
    ui::ButtonOptions o{.onRelease = s.action};
    // Compared as a std::string because s.id is a plain character pointer, and == on two of those
    // would compare addresses.
    if (std::string(s.id) == "leaderboard") {
      buttonLeft_ = b;
      leftIcon_ = icon;
      // Signed out, the icon blushes while pressed: this button leads elsewhere.
      o.onLight = [this](bool lit) {
        if (leftIcon_ && !loggedIntoGC) leftIcon_->fill = lit ? ui::colour(ui::palette().red) : Color{};
      };
    }
    ui::makeButton(b, o);
  }
}

// Counted from the call with all art present, the desk lands at 1000 ms and its squash ends at
// 1300. The laptop lands at 1500 and settles at 1800. After a pause of 100, the mug, the bands and
// the upper word start at 1900, the lower word at 2100 and the buttons at 2400. A missing desk or
// laptop skips its fall and squash, which brings the later steps forward by 500 ms and does not
// break the chain.
void TitleScene::runOpening() {
  const double cx = display::contentWidth() / 2;
  // Everything starts out of sight; the timeline below brings each piece in.
  if (room_.desk) room_.desk->y = -80;
  if (room_.laptop) room_.laptop->y = -60;
  if (room_.mug) room_.mug->y = -40;
  if (room_.developer) room_.developer->x = -60;
  if (room_.trash) room_.trash->xScale = room_.trash->yScale = 0.001;
  if (room_.shadow) {
    room_.shadow->xScale = room_.shadow->yScale = 0.2;
    room_.shadow->alpha = 0.1;
    // The shadow takes 1000 ms to reach its full size, the same moment the desk lands (800 + 200),
    // and then shrinks to rest with the impact.
    transition::to(room_.shadow, {.alpha = 0.7, .xScale = 1.1, .yScale = 1.1},
                   {.time = 1000, .onComplete = [this] {
                      transition::to(room_.shadow, {.alpha = 0.5, .xScale = 0.9, .yScale = 0.9},
                                     {.time = 200});
                    }});
  }
  ui::playSfx("sfx_fallwhistle");

  // The desk lands, then the laptop, while the developer walks in.
  after(kOpeningWaitMs, [this, cx] {
    dropOnto(room_.desk, room_.deskY, kFallMs, [this, cx] {
      ui::playSfx("sfx_droptable");
      for (double dx : {-kPopSpread, kPopSpread}) ui::burst(view(), cx + 10 + dx, floorY_ - 10, "pop.json");
      // The squash runs alongside the developer's walk and the trash bin's entrance below; only
      // the laptop and what follows it wait for its end.
      squash(room_.desk, [this] {
        ui::playSfx("sfx_thud");
        dropOnto(room_.laptop, room_.laptopY, kFallMs, [this] {
          squash(room_.laptop, [this] {
            ui::playSfx("sfx_thud");
            after(100, [this] {
              // Nothing waits for the mug, hence the empty callback.
              dropOnto(room_.mug, room_.mugY, kFallMs, {});
              double sweep = kBandSweepMs;
              for (display::Rect* band : bands_) {
                transition::to(band, {.xScale = 1.0}, {.time = sweep, .easing = Easing::OutQuad});
                sweep += kBandStaggerMs;
              }
              spinIn(logoTop_, kLogoTopSpinMs, 1);
              // Timed by a separate timer and not by the spin's completion: spinIn returns at once
              // for a missing image, and the buttons still have to come up.
              after(kLogoTopSpinMs, [this] {
                spinIn(logoBottom_, kLogoBottomSpinMs, 2);
                after(kLogoBottomSpinMs, [this] { bringUpButtons(); });
              });
            });
          });
        });
        // The walk starts as the desk lands and takes 1000 ms, so the developer answers taps from
        // about 2000 ms on. The sprite's animation starts on arrival.
        if (room_.developer) {
          transition::to(room_.developer, {.x = room_.developerX}, {.time = 1000, .onComplete = [this] {
                                                                      room_.developer->play();
                                                                      developerReady_ = true;
                                                                    }});
        }
        if (room_.trash) {
          // Grows past full size and settles back in 2 * 100 ms. The flag is set at the very end,
          // so the press effect cannot change the scale while these transitions run.
          transition::to(room_.trash, {.xScale = 1.2, .yScale = 1.2},
                         {.time = 100, .onComplete = [this] {
                            transition::to(room_.trash, {.xScale = 1.0, .yScale = 1.0},
                                           {.time = 100, .onComplete = [this] { trashReady_ = true; }});
                          }});
        }
      });
    });
  });

  // Wired up while the developer is still off screen; developerReady_ holds back both the tap and
  // the press effect until he has arrived.
  if (room_.developer) {
    ui::makeButton(room_.developer, {.onRelease = [this] { tapDeveloper(); },
                                     .click = true,
                                     .onLight =
                                         [this](bool lit) {
                                           if (!developerReady_) return;
                                           room_.developer->xScale = room_.developer->yScale =
                                               lit ? 1.05 : 1.0;
                                         }});
  }
  if (room_.trash) {
    ui::makeButton(room_.trash, {.onRelease =
                                     [this] {
                                       if (!trashReady_) return;
                                       ui::logItem("Viewed credits through trashbin");
                                       scene::gotoScene("m_credits", {.effect = scene::Effect::FromRight,
                                                                      .time = ui::kSlideMs,
                                                                      .params = {}});
                                     },
                                 .click = true,
                                 .onLight =
                                     [this](bool lit) {
                                       if (!trashReady_) return;
                                       room_.trash->xScale = room_.trash->yScale = lit ? 1.1 : 1.0;
                                     }});
  }
}

// Falls from above onto its resting place; a piece whose art is missing lands at once.
void TitleScene::dropOnto(display::Image* piece, double restY, double time, std::function<void()> landed) {
  if (!piece) {
    // The callback may be empty, as it is for the mug, and calling an empty std::function throws.
    if (landed) landed();
    return;
  }
  // InQuad starts slowly and gains speed, like a fall.
  transition::to(piece, {.y = restY}, {.time = time, .easing = Easing::InQuad, .onComplete = landed});
}

// Squashes flat and springs back, about 300 ms.
void TitleScene::squash(display::Object* piece, std::function<void()> done) {
  if (!piece) {
    if (done) done();
    return;
  }
  // Wider and flatter first, for 120 ms, then back over 180 ms, where OutBack overshoots a little.
  // The callback is captured by value because it is needed long after this function has returned.
  transition::to(piece, {.xScale = 1.12, .yScale = 0.82},
                 {.time = 120, .onComplete = [piece, done] {
                    transition::to(piece, {.xScale = 1.0, .yScale = 1.0},
                                   {.time = 180, .easing = Easing::OutBack, .onComplete = done});
                  }});
}

// One full turn, from -360 to 0 degrees, while the word shrinks from its start scale to 1 and
// fades in. A single pop bursts at the centre; two burst 80 to the left and right of it.
void TitleScene::spinIn(display::Image* logo, double time, int pops) {
  if (!logo) return;
  logo->rotation = -360;
  transition::to(logo, {.alpha = 1.0, .xScale = 1.0, .yScale = 1.0, .rotation = 0.0},
                 {.time = time, .onComplete = [this, logo, pops] {
                    ui::playSfx("sfx_conk");
                    for (int i = 0; i < pops; ++i)
                      ui::burst(view(), logo->x + (pops == 1 ? 0 : (i == 0 ? -kPopSpread : kPopSpread)),
                                logo->y, "pop.json");
                  }});
}

void TitleScene::bringUpButtons() {
  // The main music carries on from screen to screen: start it only when nothing plays yet.
  if (music == 1 && (availableChannel == 0 || !audio::isPlaying(availableChannel))) ui::playMusic("mus_main");
  ui::playSfx("sfx_slide");
  // Sliding the group back to 0 puts the buttons on their row. They accept taps only when the
  // slide has finished, while the version line appears at once.
  transition::to(
      buttons_, {.y = 0.0},
      {.time = ui::kSlideMs, .easing = Easing::OutQuad, .onComplete = [this] { buttonsReady_ = true; }});
  version_->isVisible = true;
}

void TitleScene::tapDeveloper() {
  // Taps take turns: one opens a balloon, the next pops it, and another opens a new one.
  if (!developerReady_ || balloonGrowing_) return;
  if (display::Group* b = balloon_.get()) {
    ui::burst(view(), b->x, b->y, "pop.json");
    b->removeSelf();
    balloon_.reset();
    return;
  }
  ui::playSfx("sfx_popout");
  display::Sprite* dev = room_.developer;
  display::Group* b = display::newGroup(view());
  b->id = "balloon";
  b->x = dev->x;
  b->y = dev->y;
  // Starts tiny on the developer and grows while moving 80 right and 118 up.
  b->xScale = b->yScale = 0.01;
  if (display::Image* art = display::newImage(b, "art/title_balloon.png")) art->id = "balloon_art";
  balloon_ = b;
  balloonGrowing_ = true;
  transition::to(b, {.x = dev->x + 80, .y = dev->y - 118, .xScale = 1.0, .yScale = 1.0},
                 {.time = 200, .onComplete = [this] {
                    balloonGrowing_ = false;
                    // Fetched again because the balloon may have been removed while it grew.
                    display::Group* grown = balloon_.get();
                    if (!grown) return;
                    // The draw counts jokes from 1 and the container from 0, hence the minus one:
                    // a draw of 1 picks element 0.
                    const char* joke = kTitleJokes[rnd::between(1, static_cast<int>(kTitleJokes.size())) - 1];
                    display::Text* t = ui::text(grown, joke, 0, -8, 12, ui::palette().black);
                    t->setWrapWidth(130);
                    t->id = "joke";
                  }});
}

void TitleScene::toggleVersion() {
  // Flipped first, so the text below shows the new state; the play time is read at the moment of
  // the tap.
  showingPlayTime_ = !showingPlayTime_;
  version_->setText(showingPlayTime_ ? formatPlayTime(player.playtime) : "version " + constants.vernum);
}

void TitleScene::tapLeft() {
  if (!buttonsReady_) return;
  if (!loggedIntoGC) {
    ui::logItem("Viewed credits");
    scene::gotoScene("m_credits", {.effect = scene::Effect::FromRight, .time = ui::kSlideMs, .params = {}});
    return;
  }
  // On iOS the leaderboard call is made without a look at the connection; elsewhere a lost
  // connection leads to the sign-in instead.
  if (whichPlatform == Platform::ios) {
    ui::logItem("Touch Leaderboard iOS");
    gamenetwork::showLeaderboards();
  } else if (gamenetwork::isConnected()) {
    ui::logItem("Touch Leaderboard Android");
    gamenetwork::showLeaderboards();
  } else {
    // Signed in before, but the connection has gone: the same sign-in as at start-up.
    gamenetwork::login(true, initCallback);
  }
}

void TitleScene::tapPlay() {
  if (!buttonsReady_ || played_) return;
  played_ = true;
  // An empty name means that no studio has been started, which leads to the naming screen;
  // otherwise the game resumes at the menu.
  if (player.name.empty()) {
    ui::logItem("Start new game");
    scene::gotoScene("m_devname", {.effect = scene::Effect::FromRight, .time = ui::kSlideMs, .params = {}});
  } else {
    ui::logItem("Resume game");
    scene::gotoScene("m_menu", {.effect = scene::Effect::FromRight, .time = ui::kSlideMs, .params = {}});
  }
}

void TitleScene::uploadNetWorth() {
  // A net worth of zero or less is not sent, nor is anything without a sign-in.
  if (player.networth <= 0 || !loggedIntoGC) return;
  gamenetwork::setHighScore(config::text("gamenetwork.networthBoard", ""), player.networth);
}

void TitleScene::inviteToRate() {
  // Eligible from the 11th run on, as long as rateapp is still 0 and there is some way to leave a
  // review. The overlay is not shown if any of these fails.
  if (player.numruns <= 10 || player.rateapp != 0 || !reviewCanBeLeft()) return;
  after(kRatingInviteMs, [this] {
    // Another overlay (the quit question) may be up: wait until it has gone.
    auto open = [this] {
      scene::showOverlay("ov_chooserating",
                         {.effect = scene::Effect::ZoomFade, .time = ui::kSlideMs, .params = {}});
      // Looks for the answer ten times a second. Either answer ends the polling, but only Ask
      // leads on to the review overlay, 200 ms later.
      reviewCheck_ = every(100, [this] {
        if (outcome_ == Outcome::Unset) return;
        timers::cancel(reviewCheck_);
        if (outcome_ == Outcome::Ask) {
          after(200, [] {
            scene::showOverlay("ov_askforreview",
                               {.effect = scene::Effect::ZoomFade, .time = ui::kSlideMs, .params = {}});
          });
        }
      });
    };
    if (scene::overlayName().empty()) {
      open();
      return;
    }
    // The helper is copied into the timer's callback, since the local one is gone by the time the
    // timer fires.
    reviewCheck_ = every(100, [this, open] {
      if (!scene::overlayName().empty()) return;
      // Cancel before opening: open() stores a new timer in the same handle, and in the reverse
      // order the cancel would stop the wait for the answer.
      timers::cancel(reviewCheck_);
      open();
    });
  });
}

void TitleScene::preloadVideo() {
  // Skipped up to and including the first run; from the second on the video is requested as soon
  // as the title is built.
  if (player.numruns <= 1) return;
  ads::load(ads::Kind::RewardedVideo, config::text("ads.rewarded", ""));
}

}  // namespace

namespace {

// The back key asks whether to quit, and pressed again takes the question away.
void onBack() {
  backkey::toggleQuestion(keyconfirmQuit, "ov_confirmquit");
}

}  // namespace

void registerTitle() {
  scene::registerScene("m_title", [] { return std::make_unique<TitleScene>(); });
  answerBackKey("m_title", onBack);
}
