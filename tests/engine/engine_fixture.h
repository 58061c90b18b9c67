#pragma once
#include <gtest/gtest.h>

#include "platform/engine/backend.h"
#include "platform/engine/runtime.h"
#include "platform/headless/headless_backend.h"

// A clean engine on the headless backend at 320 x 480 points.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setBackend(&backend_);
    engine::configureDisplay(640, 960);
    engine::resetAll();
  }
  void TearDown() override { engine::resetAll(); }
  headless::Backend backend_;
};
