// world_fixture.h — a gtest fixture that owns a World and checks, when the world is torn down, that every
// event list of that world is empty (every listener removed what it added).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/scene.h"

namespace test_support {

class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override { NewWorld(); }
  void TearDown() override { EndWorld(); }

  platform::World& world() { return *world_; }

  // Ends the current world (with the leak check) and starts a fresh one.
  void NewWorld(platform::WorldConfig config = {}) {
    EndWorld();
    world_ = std::make_unique<platform::World>(std::move(config));
    platform::World* w = world_.get();
    // Teardown checks run after every node is gone, so every OnDisable has had its chance to remove.
    w->AddTeardownCheck([this, w] {
      if (auto* lists = w->TryGet<platform::EventLists>()) leaks_ = lists->NonEmpty();
    });
  }

  void EndWorld() {
    if (!world_) return;
    leaks_.clear();
    world_.reset();
    std::string report;
    for (auto& l : leaks_) report += " " + l.name + "(" + std::to_string(l.count) + ")";
    EXPECT_TRUE(leaks_.empty()) << "event lists not empty at teardown:" << report;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->Step();
  }

  std::unique_ptr<platform::World> world_;
  std::vector<platform::EventLists::Leak> leaks_;
};

}  // namespace test_support
