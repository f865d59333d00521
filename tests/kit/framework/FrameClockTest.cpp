// Pacing and frame-rate measurement on a simulated clock.

#include "GameLib/Framework.h"

#include <gtest/gtest.h>

// The clock is internal to the kit; its header is reached from the source tree.
#include "../../../kit/src/framework/FrameClock.h"

#include <cstdint>
#include <vector>

using GameLib::Internal::FrameClock;

namespace {

struct SimulatedTime {
  std::uint64_t now = 1000;
  std::vector<std::uint32_t> sleeps;
  FrameClock clock(int rate, bool paced, std::uint64_t frameWork) {
    return FrameClock(
        rate, paced,
        [this, frameWork] {
          std::uint64_t t = now;
          now += frameWork; // each look at the clock costs some work
          return t;
        },
        [this](std::uint32_t ms) {
          sleeps.push_back(ms);
          now += ms;
        });
  }
};

} // namespace

TEST(FrameClock, FramesStartAtLeastTheWholeMillisecondIntervalApart) {
  SimulatedTime time;
  FrameClock clock = time.clock(60, true, 0);
  std::vector<std::uint64_t> starts;
  for (int i = 0; i < 5; ++i) {
    clock.startFrame();
    starts.push_back(time.now);
  }
  for (size_t i = 1; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i] - starts[i - 1], 16u); // 1000 / 60 in whole milliseconds
  }
  EXPECT_EQ(time.sleeps.front(), 16u);
}

TEST(FrameClock, SlowFramesAreNotDelayedFurther) {
  SimulatedTime time;
  FrameClock clock = time.clock(60, true, 20);
  for (int i = 0; i < 5; ++i) {
    clock.startFrame();
  }
  EXPECT_TRUE(time.sleeps.empty());
}

TEST(FrameClock, RateIsNominalUntilASecondIsMeasuredThenCountsTheLastSecond) {
  SimulatedTime time;
  FrameClock clock = time.clock(50, true, 0); // 20 ms frames
  for (int i = 0; i < 50; ++i) {
    clock.startFrame();
    EXPECT_EQ(clock.frameRate(), 50);
  }
  // Frames now take 40 ms: within a second the count falls to 25.
  for (int i = 0; i < 30; ++i) {
    time.now += 40;
    clock.startFrame();
  }
  EXPECT_EQ(clock.frameRate(), 25);
}

TEST(FrameClock, UnpacedRunsNeverWaitAndReportTheNominalRate) {
  SimulatedTime time;
  FrameClock clock = time.clock(60, false, 0);
  for (int i = 0; i < 200; ++i) {
    clock.startFrame();
  }
  EXPECT_TRUE(time.sleeps.empty());
  EXPECT_EQ(clock.frameRate(), 60);
}
