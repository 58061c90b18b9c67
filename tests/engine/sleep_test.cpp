// A loop that runs a frame only when one has work: when the next one is due, that input after a
// sleep is timed from its own moment, and that sleeping changes nothing the game can see.
#include <vector>

#include "engine_fixture.h"
#include "platform/display.h"
#include "platform/motion.h"
#include "platform/tasks.h"

namespace {

using SleepTest = EngineTest;

constexpr double kFrame = engine::kFrameMs;

// Runs frames as the sleeping loops do, each at the moment it is due, until `untilMs`; answers
// how many ran.
int sleepUntil(double untilMs) {
  int frames = 0;
  for (double due = engine::nextDue(); due <= untilMs; due = engine::nextDue()) {
    engine::runFrame(due);
    ++frames;
  }
  return frames;
}

TEST_F(SleepTest, NextDueIsTheFirstWorkAndNeverSoonerThanAFrame) {
  engine::runFrame(1000);
  EXPECT_EQ(engine::nextDue(), engine::kNever);

  timers::Handle t = timers::after(500, [] {});
  EXPECT_DOUBLE_EQ(engine::nextDue(), 1500);
  timers::Handle soon = timers::after(5, [] {});
  EXPECT_DOUBLE_EQ(engine::nextDue(), 1000 + kFrame);
  timers::cancel(soon);
  timers::cancel(t);

  auto* r = display::newRect(nullptr, 0, 0, 10, 10);
  transition::to(r, {.x = 50.0}, {.time = 200, .delay = 400});
  EXPECT_DOUBLE_EQ(engine::nextDue(), 1400);  // asleep through the delay
  engine::runFrame(1400);
  EXPECT_DOUBLE_EQ(engine::nextDue(), 1400 + kFrame);  // then every frame while it moves
  sleepUntil(2000);
  EXPECT_EQ(engine::nextDue(), engine::kNever);
  engine::runFrame(2000);

  // A sprite of 8 pictures a second wakes the loop for each picture, not for every frame.
  auto* s = display::newSprite(nullptr, "art/sprite.png", 40, 40, 8, 1000);
  s->play();
  EXPECT_NEAR(engine::nextDue(), 2000 + 125, 1);
  s->pause();
  EXPECT_EQ(engine::nextDue(), engine::kNever);

  // Particles and posted work need the next frame.
  tasks::post([] {});
  EXPECT_DOUBLE_EQ(engine::nextDue(), 2000 + kFrame);
  engine::runFrame(2000 + kFrame);
  EXPECT_EQ(engine::nextDue(), engine::kNever);
}

TEST_F(SleepTest, SleepingRunsTimersOnTheirMomentsAndTransitionsTheirLength) {
  std::vector<double> ticks;
  double started = -1, ended = -1;
  display::Rect* r = display::newRect(nullptr, 0, 0, 10, 10);
  engine::runFrame(0);
  timers::every(1000, [&] {
    ticks.push_back(engine::frameTime());
    if (ticks.size() == 2) {
      started = engine::frameTime();
      transition::to(r, {.x = 90.0}, {.time = 200, .onComplete = [&] { ended = engine::frameTime(); }});
    }
  });
  int frames = sleepUntil(5000);
  EXPECT_EQ(ticks, (std::vector<double>{1000, 2000, 3000, 4000, 5000}));
  EXPECT_DOUBLE_EQ(r->x, 90);
  // The transition's frames follow its start a frame apart, as an every-frame loop's would.
  EXPECT_NEAR(ended - started, 6 * kFrame, 1e-6);
  EXPECT_EQ(frames, 5 + 6);  // the ticks and the transition's six frames: no idle ones
}

TEST_F(SleepTest, InputAfterASleepIsTimedFromItsOwnMoment) {
  engine::runFrame(1000);
  timers::every(5000, [] {});  // the next due moment: 6000
  engine::catchUp(3000);
  EXPECT_DOUBLE_EQ(engine::frameTime(), 3000);
  double fired = -1;
  timers::after(500, [&] { fired = engine::frameTime(); });
  sleepUntil(4000);
  EXPECT_DOUBLE_EQ(fired, 3500);

  // Never past what is due: the frame clock stops a frame short of the next due moment.
  engine::catchUp(5990);
  EXPECT_DOUBLE_EQ(engine::frameTime(), 6000 - kFrame);
  // While something moves the frames keep the clock; catching up would skip their steps.
  auto* r = display::newRect(nullptr, 0, 0, 10, 10);
  transition::to(r, {.x = 50.0}, {.time = 500});
  engine::catchUp(5999);
  EXPECT_DOUBLE_EQ(engine::frameTime(), 6000 - kFrame);
}

TEST_F(SleepTest, WhatStartsAfterASleepTakesOneFramesStepNotTheSleep) {
  auto* s = display::newSprite(nullptr, "art/sprite.png", 40, 40, 9, 900);
  engine::runFrame(0);
  timers::after(2050, [&] { s->play(); });
  sleepUntil(2050);
  // Started in the frame that woke at 2050: one frame in (its first picture), not 2050 ms in.
  EXPECT_EQ(s->frame, 1);
  sleepUntil(2050 + 450);
  EXPECT_EQ(s->frame, 5);
}

}  // namespace
