#include "dashboard/m_menu.h"

#include "core/app_icon.h"
#include "core/keyhandler.h"
#include "core/levels.h"
#include "core/one_time_balloon.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/stars.h"
#include "core/state.h"
#include "core/ui.h"
#include "dashboard/remove_app.h"
#include "economy/offline.h"
#include "frontend/tutorial.h"
#include "platform/device.h"
#include "platform/gamenetwork.h"
#include "platform/random.h"
#include "progression/ov_levelup.h"
#include "progression/xp_award.h"

namespace {

// The dashboard's overlays open a moment after what led to them, once the screen has settled.
constexpr double kOverlayWaitMs = 500;
// The screen's own tick: the sales it shows, a settled time away, the tutorial's next balloon.
constexpr double kTickMs = 1000;
// The delete question's answer is looked for this often while the question is open.
constexpr double kDeletePollMs = 100;
// A sold app's icon falls across the screen, small, from just above the top edge to just below
// the bottom one, taking a little longer or shorter each time.
constexpr double kFallingIconSize = 60, kFallingIconScale = 0.4, kOffScreen = 20;
constexpr int kFallMinMs = 2500, kFallMaxMs = 3000;

}  // namespace

void MenuScene::create(const scene::Params&) {
  // Fresh screen state; the award and energy flags never carry over from another screen.
  deleteAnswer_ = DeleteAnswer::Awaited;
  offlinePending_ = offlineDue_ = leaving_ = false;
  offlineTotal_ = 0;
  top_ = {};
  addingxp = false;
  animatingobject = false;
  // A balloon that was due when the player left the last dashboard died with that screen's
  // timer; a flag left set would stop this screen's tick for the rest of the run.
  player.tutorialactive = false;

  // Background and the shared bars.
  ui::background(view());
  bars_ = ui::buildMainBars(
      view(), ui::Tab::Apps,
      {.onTab =
           [this](ui::Tab tab) {
             if (!mayAct()) return;
             leaveFor(tab == ui::Tab::Charts ? "m_charts" : "m_shop", {});
           },
       .onHeader =
           [this] {
             if (!mayAct()) return;
             ui::logItem("Go to Title Screen");
             leaveFor("m_title", {.effect = scene::Effect::FromLeft, .time = ui::kSlideMs, .params = {}});
           },
       .onLevel = [this] { toggleGraph(); }});
  display::Group* fx = display::newGroup(view());
  fx->id = "effects";
  effects_ = fx;

  // The time away.
  runCollectOffline();

  // The stats panel shows from the first day with sales on.
  bool sales = player.daysales.has(1) && player.daysales[1] > 0;
  player.togglegraph = sales;
  if (sales && player.tutorial7 == 0) {
    after(1000, [] { showOneTimeBalloon(14, &Player::tutorial7); });
  }

  // The rows of the apps, under the stats panel.
  buildAppList();

  // Back from finishing an app: the completion overlay.
  if (player.appcomplete) {
    ovID = ovid::kAppComplete;
    player.appcomplete = false;
    after(kOverlayWaitMs, [this] {
      scene::showOverlay("ov_appcomplete", ui::overlayOpening(view(), {}, [] { ovID = ovid::kAppComplete; }));
    });
  }

  // The screen's own tick, in the global the back key and the other main screens share.
  timers::cancel(timerMenu);
  timerMenu = tick_ = every(kTickMs, [this] { menuTick(); });

  // On Android the game network may have signed in or out while the player was elsewhere.
  if (whichPlatform == Platform::android) {
    player.login = gamenetwork::isConnected() ? 1 : 0;
    settings.set(playerKey(&Player::login), player.login);
  }

  // The coding room plays its own track.
  if (player.fromgame) {
    player.fromgame = false;
    if (music == 1) ui::playMusic("mus_main");
  }

  // The tutorial balloons that open on arriving here (the counter at 0 or at 3).
  if (player.tutorial == 0 || player.tutorial == 3) startTutorialStep(500);

  // All ten stars: the one-time congratulation.
  if (starsWon() == kStarCount && player.showovrelund == 0) {
    player.showovrelund = 1;
    settings.set(playerKey(&Player::showovrelund), 1);
    after(kOverlayWaitMs, [this] { scene::showOverlay("ov_ovrelund", ui::overlayOpening(view())); });
  }
}

void MenuScene::destroy() {
  // The scene's timers die with it; the global must not name a dead one. (The next main screen
  // has usually put its own tick there by now, and that one stays.)
  if (timerMenu == tick_) timers::cancel(timerMenu);
  if (deleteAnswer_ == DeleteAnswer::Confirmed) device::setBusyIndicator(false);
}

bool MenuScene::mayAct() const {
  return !addingxp && !animatingobject && !offlinePending_;
}

void MenuScene::leaveFor(const std::string& name, scene::Options options) {
  timers::cancel(timerMenu);
  scene::gotoScene(name, std::move(options));
}

void MenuScene::menuTick() {
  if (player.tutorialactive) return;
  // What the sales tick sold since the last tick.
  if (player.sold) {
    refreshStats();
    for (int i = 1; i <= player.numapps; ++i) {
      App& app = player.apps[i];
      if (!app.complete() || !app.solditem) continue;
      app.solditem = false;
      refreshRow(i);
      dropIcon(i);
    }
    bars_.refreshMoney();
    player.sold = false;
    ui::playSfx("sfx_coin");
  }
  // A time away that came while the dashboard showed (a resume) is settled on the next tick.
  runCollectOffline();
  // What it earned, in its overlay.
  if (offlineDue_) {
    offlineDue_ = false;
    ovID = ovid::kOfflineEarnings;
    after(kOverlayWaitMs, [this] { showOfflineNotice(); });
  }
  // The tutorial balloon that waits for a tick of this screen (the counter at 5).
  if (player.tutorial == 5) startTutorialStep(1000);
}

void MenuScene::runCollectOffline() {
  OfflineEarnings e = collectOffline();
  if (!e.ran) return;
  offlinePending_ = e.pending;
  offlineTotal_ = e.total;
  for (std::size_t k = 0; k < top_.size(); ++k) top_[k] = {e.top[k].app, e.top[k].copies, e.top[k].revenue};
  if (e.credited) {
    bars_.refreshMoney();
    offlineDue_ = true;
  }
}

void MenuScene::showOfflineNotice() {
  scene::Params p;
  p.set("overallrev", static_cast<double>(offlineTotal_));
  for (int k = 1; k <= static_cast<int>(top_.size()); ++k) {
    const TopPlace& t = top_[static_cast<std::size_t>(k - 1)];
    p.set("totalrev" + std::to_string(k), static_cast<double>(t.revenue));
    p.set("appiconID" + std::to_string(k), t.app);
  }
  // Until the notice is up (it may wait for another overlay) the screen stays held.
  scene::showOverlay("ov_earnoffline", ui::overlayOpening(view(), p, [this] {
                       ovID = ovid::kOfflineEarnings;
                       offlinePending_ = false;
                     }));
}

void MenuScene::startTutorialStep(double delayMs) {
  player.tutorialactive = true;
  after(delayMs, [this] { nextTutorial([this] { refreshStats(); }); });
}

void MenuScene::toggleGraph() {
  if (!player.daysales.has(1) || player.daysales[1] <= 0) return;
  player.togglegraph = !player.togglegraph;
  buildAppList();
}

void MenuScene::onStarTouched(int n) {
  if (display::Image* star = stats_.outer[static_cast<std::size_t>(n - 1)].get()) {
    if (display::Group* g = stats_.group.get()) burstAt(g, star->x, star->y);
  }
  scene::showOverlay("ov_tutorial", ui::overlayOpening(nullptr, scene::Params().set("whichpart", 14 + n)));
}

display::Emitter* MenuScene::burstAt(display::Group* parent, double x, double y) {
  // On this screen every burst also ends the energy animation's hold.
  animatingobject = false;
  return ui::burst(parent, x, y);
}

void MenuScene::dropIcon(int i) {
  display::Group* fx = effects_.get();
  if (!fx) return;
  const App& app = player.apps[i];
  display::Image* icon = newAppIcon(fx, app.appicon, kFallingIconSize);
  if (!icon) return;
  double w = display::contentWidth(), h = display::contentHeight();
  icon->id = "falling_icon";
  icon->xScale = icon->yScale = kFallingIconScale;
  icon->x = rnd::between(1, static_cast<int>(w));
  icon->y = -kOffScreen;
  display::Weak<display::Image> me(icon);
  transition::to(icon, {.y = h + kOffScreen, .rotation = 360.0},
                 {.time = static_cast<double>(rnd::between(kFallMinMs, kFallMaxMs)), .onComplete = [me] {
                    if (display::Image* gone = me.get()) gone->removeSelf();
                  }});
}

// Overlay hooks.

void MenuScene::deleteApp() {
  deleteAnswer_ = DeleteAnswer::Confirmed;
  device::setBusyIndicator(true);
}

void MenuScene::deleteCancelled() {
  deleteAnswer_ = DeleteAnswer::Cancelled;
}

void MenuScene::refreshApp() {
  // The launch sold three copies and may have featured the app: the header and the row's
  // campaign mark show it at once, not at the next sale.
  bars_.refreshMoney();
  paintCampaignMark(player.curappID);
  refreshRow(player.curappID);
}

void MenuScene::earnXP() {
  XpAwardEdges edges;
  edges.firstStepDelay = 300;
  edges.onStar = [this](int) { refreshStats(); };
  edges.onFinished = [this](bool leveledUp, const Unlocks& unlocked) {
    if (leveledUp) {
      after(kOverlayWaitMs, [this, unlocked] { showLevelUp(unlocked); });
    } else if (!newapp.update) {
      after(kOverlayWaitMs, [this] { showAppLaunch(); });
    } else {
      player.appcomplete = false;
    }
  };
  startXpAward(this, effects_.get() ? effects_.get() : view(), &bars_, std::move(edges));
}

void MenuScene::showDay1() {
  if (!newapp.update) after(kOverlayWaitMs, [this] { showAppLaunch(); });
}

void MenuScene::showLevelUp(const Unlocks& unlocked) {
  ovID = ovid::kLevelUp;
  openLevelUp(view(), levelupfrom::kDashboard, unlocked, [] { ovID = ovid::kLevelUp; });
}

void MenuScene::showAppLaunch() {
  ovID = ovid::kLaunch;
  scene::showOverlay("ov_applaunch", ui::overlayOpening(view(), {}, [] { ovID = ovid::kLaunch; }));
}

// Deletion.

void MenuScene::startDelete(int i) {
  if (!player.apps.has(i) || !player.apps[i].complete()) return;
  ui::vibrateOnce();
  deleteAnswer_ = DeleteAnswer::Awaited;
  ovID = ovid::kDeleteQuestion;
  player.apptodelete = i;
  timers::cancel(deletePoll_);
  deletePoll_ = every(kDeletePollMs, [this] { pollDelete(); });
  scene::showOverlay(
      "ov_confirmdelete",
      ui::overlayOpening(view(), scene::Params().set("appID", i).set("appIcon", player.apps[i].appicon)));
}

void MenuScene::pollDelete() {
  if (deleteAnswer_ == DeleteAnswer::Confirmed) {
    removeApp(player.apptodelete);
    buildAppList();
    timers::cancel(deletePoll_);
    device::setBusyIndicator(false);
    deleteAnswer_ = DeleteAnswer::Awaited;
  } else if (deleteAnswer_ == DeleteAnswer::Cancelled) {
    timers::cancel(deletePoll_);
    deleteAnswer_ = DeleteAnswer::Awaited;
  }
}

namespace {

// The back key closes the dashboard's own overlay (ovID) and its blurred copy; with none of
// them up and nothing running it leaves for the title, whatever else lies over the screen.
void onBack() {
  if (ovid::isOverlay(ovID)) {
    ui::removeBackdrop();
    backkey::closeOverlay();
  } else if (ovID == ovid::kNone && !backkey::busy()) {
    backkey::leaveMainScreen();
  }
}

}  // namespace

void registerMenu() {
  scene::registerScene("m_menu", [] { return std::make_unique<MenuScene>(); });
  answerBackKey("m_menu", onBack);
}
