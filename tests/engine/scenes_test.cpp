// The scene lifecycle and modal overlays.
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/display.h"
#include "platform/motion.h"
#include "platform/scene.h"
#include "platform/tasks.h"

namespace {

// Every Recording writes to this one log, which outlives the scenes, so a destroy can still be
// read after its scene is gone. Tests clear it just before the part they check.
std::vector<std::string> g_events;

class Recording : public scene::Scene {
 public:
  explicit Recording(std::string tag) : tag_(std::move(tag)) {}
  void create(const scene::Params& p) override {
    // A parameter set as a number is read back as text: 3 is logged as m_two.create(3).
    g_events.push_back(tag_ + ".create(" + p.text("appID") + ")");
    auto* r = display::newRect(view(), 160, 240, 320, 480);
    r->id = "veil";
    // The rect covers the whole screen and takes every touch that reaches it. Only the Began is
    // logged, so one tap makes one entry.
    r->addTouchListener([this](const display::Touch& t) {
      if (t.phase == display::Touch::Phase::Began) g_events.push_back(tag_ + ".touched");
      return true;
    });
    // This timer belongs to the scene and must not fire once the scene is destroyed. It is long
    // enough to stay out of the way unless a test runs the clock past 10 seconds.
    after(10000, [this] { g_events.push_back(tag_ + ".late timer"); });
  }
  void show(scene::Phase p) override {
    g_events.push_back(tag_ + (p == scene::Phase::Will ? ".show will" : ".show did"));
  }
  void hide(scene::Phase p) override {
    g_events.push_back(tag_ + (p == scene::Phase::Will ? ".hide will" : ".hide did"));
  }
  void destroy() override { g_events.push_back(tag_ + ".destroy"); }

 private:
  std::string tag_;
};

class ScenesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events.clear();
    for (const char* n : {"m_one", "m_two", "ov_pop"}) {
      // What is registered is a way to build the scene, so each visit gets a new object. The name
      // doubles as the tag in the log.
      scene::registerScene(n, [n] { return std::make_unique<Recording>(n); });
    }
  }
};

}  // namespace

TEST_F(ScenesTest, GotoBuildsAfreshAndDiscardsTheOldOneAfterHiding) {
  scene::gotoScene("m_one");
  // One frame is enough for the change to be carried out when there is no effect to play.
  engine::advance(34);
  g_events.clear();
  scene::Options o;
  o.effect = scene::Effect::FromRight;
  o.time = 200;
  o.params.set("appID", 3);
  scene::gotoScene("m_two", o);
  // Halfway through the slide of 200 ms. The next advance goes past its end.
  engine::advance(100);
  EXPECT_TRUE(scene::isTransitioning());
  engine::advance(200);
  EXPECT_EQ(scene::currentName(), "m_two");
  // The new scene is built and told it will show before the old one is told it will hide. The old
  // one is destroyed last, after the new one has fully appeared, so both exist for the whole
  // slide.
  EXPECT_EQ(g_events, (std::vector<std::string>{"m_two.create(3)", "m_two.show will", "m_one.hide will",
                                                "m_one.hide did", "m_two.show did", "m_one.destroy"}));
  // The slide moves the view itself, which has to end exactly in place.
  EXPECT_DOUBLE_EQ(scene::current()->view()->x, 0);
  // m_one's own timer died with it.
  engine::advance(20000);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "m_one.late timer"), 0);
  // Both scenes set the same timer of 10 seconds, and 20 seconds have passed. Only the scene that
  // is still alive gets to log it.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "m_two.late timer"), 1);
}

TEST_F(ScenesTest, AModalOverlayKeepsTouchesFromTheSceneBelow) {
  scene::gotoScene("m_one");
  engine::advance(34);
  scene::showOverlay("ov_pop", {.effect = scene::Effect::ZoomFade, .time = 200, .params = {}});
  // Longer than the zoom of 200 ms, so the overlay has settled before it is tapped.
  engine::advance(300);
  EXPECT_EQ(scene::overlayName(), "ov_pop");
  EXPECT_EQ(scene::overlay()->below(), scene::current());
  g_events.clear();
  engine::tap(10, 10);
  EXPECT_EQ(g_events, (std::vector<std::string>{"ov_pop.touched"}));

  // Even where the overlay draws nothing, the scene below gets nothing.
  scene::overlay()->view()->child(0)->isVisible = false;
  g_events.clear();
  engine::tap(10, 10);
  EXPECT_TRUE(g_events.empty());

  scene::hideOverlay();
  engine::advance(300);
  EXPECT_EQ(scene::overlayName(), "");
  g_events.clear();
  engine::tap(10, 10);
  EXPECT_EQ(g_events, (std::vector<std::string>{"m_one.touched"}));
}

TEST_F(ScenesTest, ASceneChangeAskedInsideAHandlerWaitsForASafePoint) {
  scene::gotoScene("m_one");
  engine::advance(34);
  auto* r = static_cast<display::Rect*>(scene::current()->view()->child(0));
  r->addTouchListener([](const display::Touch&) {
    // The change is only noted here. Carried out at once, it could destroy the rect whose listener
    // is still running.
    scene::gotoScene("m_two");
    return true;  // m_one is still alive here
  });
  engine::tap(10, 10);
  EXPECT_EQ(scene::currentName(), "m_one");
  // Running the posted work makes the change, with no frame needed.
  tasks::runPending();
  EXPECT_EQ(scene::currentName(), "m_two");
}

TEST_F(ScenesTest, AnOverlayAskedForWhileAnotherShowsWaitsItsTurn) {
  for (const char* n : {"ov_a", "ov_b"})
    scene::registerScene(n, [n] { return std::make_unique<Recording>(n); });
  scene::gotoScene("m_one");
  engine::advance(34);
  int opened = 0;
  // Builds the same options for each overlay, with a counter that goes up when one really opens
  // and not when it is asked for.
  auto counted = [&opened](scene::Params p) {
    return scene::Options{
        .effect = scene::Effect::ZoomFade, .time = 200, .params = std::move(p), .onOpen = [&opened] {
          ++opened;
        }};
  };
  scene::showOverlay("ov_pop", counted({}));
  engine::advance(300);
  scene::showOverlay("ov_a", counted({}));
  scene::showOverlay("ov_b", counted({}));
  // However long the wait, the overlay that shows is not pushed aside: the others open only after
  // it is hidden.
  engine::advance(1000);
  EXPECT_EQ(scene::overlayName(), "ov_pop");
  EXPECT_EQ(scene::waitingOverlays(), 2u);
  EXPECT_EQ(opened, 1);  // a waiting one lays nothing yet
  scene::hideOverlay();
  engine::advance(600);  // the slide down, then the next one's zoom
  // Overlays open in the order they were asked for, one for each hide.
  EXPECT_EQ(scene::overlayName(), "ov_a");
  EXPECT_EQ(opened, 2);
  scene::hideOverlay();
  engine::advance(600);
  EXPECT_EQ(scene::overlayName(), "ov_b");
  EXPECT_EQ(scene::overlay()->below(), scene::current());

  // Those still waiting die with their scene, unopened.
  scene::showOverlay("ov_a", counted({}));
  engine::advance(100);
  // The scene change takes down ov_b, which is showing, as well as the ov_a that waits behind it.
  // The count stays at 3 although four were asked for.
  scene::gotoScene("m_two");
  engine::advance(100);
  EXPECT_EQ(scene::overlayName(), "");
  EXPECT_EQ(scene::waitingOverlays(), 0u);
  EXPECT_EQ(opened, 3);
}

namespace {
// An overlay with a full-screen veil and two smaller pieces, to tell apart what the zoom scales
// and what it leaves alone.
class VeilAndPanel : public scene::Scene {
 public:
  void create(const scene::Params&) override {
    display::newRect(view(), 160, 240, 320, 480)->id = "veil";
    display::newRect(view(), 160, 240, 200, 100)->id = "panel";
    display::newRect(view(), 160, 300, 100, 20)->id = "button";
  }
};
}  // namespace

TEST_F(ScenesTest, TheZoomLeavesTheVeilFullScreenAndOnlyThePanelGrows) {
  scene::registerScene("ov_panel", [] { return std::make_unique<VeilAndPanel>(); });
  scene::gotoScene("m_one");
  engine::advance(34);
  scene::showOverlay("ov_panel", {.effect = scene::Effect::ZoomFade, .time = 200, .params = {}});
  // Half of the zoom's 200 ms, so the sizes and the alpha are caught between start and end.
  engine::advance(100);
  display::Group* v = scene::overlay()->view();
  auto find = [v](const std::string& id) -> display::Object* {
    // Searches the whole tree by id, since during the zoom the pieces need not be direct children
    // of the view. The walk is a std::function because a lambda cannot call itself by name.
    std::function<display::Object*(display::Object*)> walk = [&](display::Object* o) -> display::Object* {
      if (o->id == id) return o;
      if (o->kind() != display::Kind::Group) return nullptr;
      auto* g = static_cast<display::Group*>(o);
      for (std::size_t i = 0; i < g->numChildren(); ++i)
        if (display::Object* f = walk(g->child(i))) return f;
      return nullptr;
    };
    return walk(v);
  };
  display::Bounds veil = find("veil")->contentBounds(), panel = find("panel")->contentBounds();
  EXPECT_NEAR(veil.width(), 320, 1e-6);
  EXPECT_NEAR(veil.height(), 480, 1e-6);
  EXPECT_LT(panel.width(), 200);
  // The middle stays at 160 while the width is still below 200, so the panel grows around its own
  // centre.
  EXPECT_NEAR((panel.xMin + panel.xMax) / 2, 160, 1e-6);
  EXPECT_GT(v->alpha, 0);
  // The fade is on the whole view, so the veil fades in with the panel even though it does not
  // grow.
  EXPECT_LT(v->alpha, 1);
  engine::advance(200);
  // Done: the pieces stand where they were built, in their order, straight in the view.
  ASSERT_EQ(v->numChildren(), 3u);
  EXPECT_EQ(v->child(0)->id, "veil");
  EXPECT_EQ(v->child(1)->id, "panel");
  EXPECT_EQ(v->child(2)->id, "button");
  EXPECT_NEAR(find("panel")->contentBounds().width(), 200, 1e-6);
  EXPECT_DOUBLE_EQ(v->alpha, 1);
}

namespace {

// A backend whose pictures come late, as the web page's do: "art/late.png" cannot be drawn until
// the test says it has arrived.
class LateBackend : public headless::Backend {
 public:
  // Every picture is said to exist and to be 10 x 10, so images can be made without any files.
  bool imageSize(const std::string&, display::Size& out) override {
    out = {10, 10};
    return true;
  }
  bool hasResource(const std::string&) override { return true; }
  bool pictureReady(const std::string& path) override {
    // Only part of the name is compared, because the path asked for may be that of a sharper twin.
    return arrived || path.find("late") == std::string::npos;
  }
  // Keeps the request and does not answer it. Only one is held, so a later request replaces an
  // earlier one.
  void whenPicturesReady(std::vector<std::string> paths, std::function<void()> ready) override {
    asked = paths;
    then = std::move(ready);
  }
  void arrive() {
    // Set before the call, so that anything the callback asks about the pictures already gets yes.
    // The callback is taken out before it runs: it is called once, and a new request made from
    // inside it is not lost.
    arrived = true;
    if (then) std::exchange(then, nullptr)();
  }
  bool arrived = false;
  std::vector<std::string> asked;
  std::function<void()> then;
};

// Draws the late picture, and times its entrance: a timer and a transition started at create.
class Pictured : public scene::Scene {
 public:
  explicit Pictured(std::string tag) : tag_(std::move(tag)) {}
  void create(const scene::Params&) override {
    auto* img = display::newImage(view(), "art/late.png");
    img->id = "late";
    // Both the timer and the transition start at create, before the pictures have come. If their
    // time ran during the wait, the entrance would be over before anyone saw it.
    after(300, [this] { g_events.push_back(tag_ + ".entrance timer"); });
    transition::to(img, {.x = 100.0}, {.time = 400});
  }
  void show(scene::Phase p) override {
    if (p == scene::Phase::Did) g_events.push_back(tag_ + ".show did");
  }

 private:
  std::string tag_;
};

class PictureWaitTest : public ScenesTest {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    // Replaces the backend that the base set up. The scene m_one draws no late picture, so it
    // opens at once and is the screen that stays while another waits.
    engine::setBackend(&late_);
    for (const char* n : {"m_late", "ov_late"}) {
      scene::registerScene(n, [n] { return std::make_unique<Pictured>(n); });
    }
    scene::gotoScene("m_one");
    engine::advance(34);
    g_events.clear();
  }
  void TearDown() override {
    // The scenes are cleared while the backend they were built on is still installed. Then the
    // plain one goes back in, so the engine is not left pointing at late_, which is destroyed with
    // this class before backend_.
    engine::resetAll();
    engine::setBackend(&backend_);
  }
  // The picture is the first child of its scene's view. This holds only once the scene that draws
  // it is the current one.
  display::Object* late() { return scene::current()->view()->child(0); }
  LateBackend late_;
};

}  // namespace

TEST_F(PictureWaitTest, AScreenWaitsUnseenForItsPicturesWithTheGamesTimeStandingStill) {
  int ticks = 0;
  timers::every(1000, [&] { ++ticks; });  // a tick that runs under every screen, as the sales tick
  scene::gotoScene("m_late", {.effect = scene::Effect::FromRight, .time = 200, .params = {}});
  // Five seconds of frames pass with no picture. The tick of one second would have run five times
  // had the game's time moved.
  engine::advance(5000);
  EXPECT_EQ(scene::currentName(), "m_one") << "the screen before stays while the pictures come";
  ASSERT_EQ(late_.asked.size(), 1u);
  EXPECT_NE(late_.asked[0].find("art/late"), std::string::npos);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(g_events.empty()) << "no timer of the waiting screen ran";
  EXPECT_TRUE(scene::isTransitioning());

  late_.arrive();
  // Long enough for the slide of 200 ms, the timer of 300, the transition of 400 and a single tick
  // at 1000.
  engine::advance(1500);
  EXPECT_EQ(scene::currentName(), "m_late");
  EXPECT_EQ(ticks, 1) << "the tick went on where it stood, not five seconds behind";
  // The entrance keeps its timing from the moment the screen could be seen.
  std::vector<std::string> own;
  // The log also holds the hiding and the end of m_one, so only the new scene's entries are kept.
  std::copy_if(g_events.begin(), g_events.end(), std::back_inserter(own),
               [](const std::string& e) { return e.rfind("m_late.", 0) == 0; });
  EXPECT_EQ(own, (std::vector<std::string>{"m_late.show did", "m_late.entrance timer"}));
  EXPECT_TRUE(late()->isVisible);
  EXPECT_DOUBLE_EQ(late()->x, 100);
}

TEST_F(PictureWaitTest, AnOverlayWaitsUnseenAndTheScreenBelowTakesNoTouch) {
  scene::showOverlay("ov_late", {.effect = scene::Effect::ZoomFade, .time = 200, .params = {}});
  engine::advance(2000);
  // The overlay already counts as the current one while it waits, though its view is hidden. That
  // is why the tap reaches neither it nor the scene below.
  ASSERT_EQ(scene::overlayName(), "ov_late");
  EXPECT_FALSE(scene::overlay()->view()->isVisible);
  engine::tap(10, 10);
  EXPECT_TRUE(g_events.empty());
  late_.arrive();
  engine::advance(300);
  EXPECT_TRUE(scene::overlay()->view()->isVisible);
  // The zoom of 200 ms has ended, but the entrance timer of 300 is not in the log yet. Had it
  // counted from create, it would have fired during the two seconds of waiting.
  EXPECT_EQ(g_events, (std::vector<std::string>{"ov_late.show did"}));
}

TEST_F(PictureWaitTest, AResetWhileAScreenWaitsLetsTheTimeGoOn) {
  scene::gotoScene("m_late");
  engine::advance(100);
  // The wait was holding the game's time still. Resetting must release it, or the timer set next
  // would not fire.
  scene::reset();
  int fired = 0;
  timers::after(100, [&] { ++fired; });
  engine::advance(200);
  EXPECT_EQ(fired, 1);
  // The backend still holds the callback of the discarded scene. Calling it now must not bring
  // that scene up, so the current name stays empty.
  late_.arrive();  // the answer for the screen that is gone changes nothing
  engine::advance(100);
  EXPECT_EQ(scene::currentName(), "");
}
