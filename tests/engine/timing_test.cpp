// Timers and transitions: what every animated screen leans on.
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/display.h"
#include "platform/motion.h"

using TimingTest = EngineTest;

// Starts timers, transitions and a looping sprite, moves the engine's clock by hand with
// engine::advance, then compares counters and object properties with what is due by that time.
// Callbacks report through locals captured by reference, so the expected values follow from adding
// up milliseconds.
TEST_F(TimingTest, TimersFireInDueOrderAndNeverAfterCancel) {
  std::vector<std::string> fired;
  timers::after(300, [&] { fired.push_back("300"); });
  timers::after(100, [&] { fired.push_back("100"); });
  auto doomed = timers::after(200, [&] { fired.push_back("200"); });
  timers::after(150, [&] { timers::cancel(doomed); });   // cancelled within the frame it is due
  timers::after(100, [&] { fired.push_back("100b"); });  // equal due times keep start order
  engine::advance(1000);
  EXPECT_EQ(fired, (std::vector<std::string>{"100", "100b", "300"}));
  EXPECT_EQ(timers::activeCount(), 0u);
}

TEST_F(TimingTest, RepeatingTimerKeepsItsCadenceAndStopsWhenCancelled) {
  int ticks = 0;
  timers::Handle h = timers::every(30, [&] { ++ticks; });
  engine::advance(300);  // due at 30, 60 ... 300: faster than the frame rate, none skipped
  EXPECT_EQ(ticks, 10);
  timers::cancel(h);
  EXPECT_FALSE(h);
  engine::advance(300);
  EXPECT_EQ(ticks, 10);

  int counted = 0, lastCount = 0;
  // The last argument limits the runs: they come at 1000, 2000 and 3000 ms, and the rest of the
  // 10000 ms must add none. The callback gets its run number counted from 1, hence 3 at the end.
  timers::start(
      1000, [&](int count) { ++counted, lastCount = count; }, 3);
  engine::advance(10000);
  EXPECT_EQ(counted, 3);
  EXPECT_EQ(lastCount, 3);
}

TEST_F(TimingTest, OwnedTimersDieWithTheirOwner) {
  int a = 0, b = 0;
  int owner1, owner2;
  timers::every(
      100, [&] { ++a; }, &owner1);
  timers::every(
      100, [&] { ++b; }, &owner2);
  // Both timers have run at 100 and 200 ms by now. After the cancel only b goes on, at 300, 400
  // and 500, which makes 5.
  engine::advance(250);
  timers::cancelOwnedBy(&owner1);
  engine::advance(250);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
}

TEST_F(TimingTest, TransitionEndsExactlyOnTargetsAndCompletesOnce) {
  auto* r = display::newRect(nullptr, 0, 0, 10, 10);
  int completions = 0;
  transition::to(r, {.x = 123.456, .alpha = 0.25, .rotation = 360.0},
                 {.time = 200, .delay = 100, .easing = transition::Easing::OutBack, .onComplete = [&] {
                    ++completions;
                  }});
  engine::advance(90);
  EXPECT_DOUBLE_EQ(r->x, 0);  // still waiting out its delay
  // This step runs to 1090 ms, far past the end at 300 (delay 100 plus time 200), so the exact
  // comparisons show that neither rounding nor OutBack's overshoot stays in the end values.
  engine::advance(1000);
  EXPECT_DOUBLE_EQ(r->x, 123.456);
  EXPECT_DOUBLE_EQ(r->alpha, 0.25);
  EXPECT_DOUBLE_EQ(r->rotation, 360.0);
  EXPECT_EQ(completions, 1);
}

TEST_F(TimingTest, CancelledOrDeletedTransitionsNeverComplete) {
  auto* a = display::newRect(nullptr, 0, 0, 10, 10);
  auto* b = display::newRect(nullptr, 0, 0, 10, 10);
  int done = 0;
  auto h = transition::to(a, {.x = 50.0}, {.time = 100, .onComplete = [&] { ++done; }});
  transition::to(b, {.y = 50.0}, {.time = 100, .onComplete = [&] { ++done; }});
  engine::advance(40);
  transition::cancel(h);
  // The second way to stop a transition is to remove its target; b is not read after this.
  b->removeSelf();
  engine::advance(500);
  EXPECT_EQ(done, 0);
  EXPECT_LT(a->x, 50.0);
  EXPECT_EQ(transition::activeCount(), 0u);
}

TEST_F(TimingTest, SpriteLoopsThroughItsFramesInItsLoopTime) {
  auto* s = display::newSprite(nullptr, "art/sprite.png", 40, 40, 6, 300);
  s->play();
  engine::advance(170);  // frames up to 166.7 ms: past the half of a 300 ms loop
  EXPECT_EQ(s->frame, 4);
  engine::advance(300);  // one more loop lands on the same frame
  EXPECT_EQ(s->frame, 4);
  // A frame past the last is held at 6, not wrapped round to 3.
  s->setFrame(9);
  EXPECT_EQ(s->frame, 6);
}
