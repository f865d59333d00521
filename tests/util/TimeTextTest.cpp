#include "util/time/TimeText.h"
#include "util/text/Cp932.h"
#include "util/time/FrameCounter.h"
#include "util/time/PlayTime.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct BattleTimeCase {
  unsigned frames;
  const char* text;
};

TEST(TimeText, BattleTime) {
  // 5000 frames are 83.333 seconds, so 1 minute and 23.33 seconds. From 100 minutes on, the text
  // stays at its highest value.
  const BattleTimeCase cases[] = {
      {0, "00:00.00"},           {30, "00:00.50"}, {5000, "01:23.33"}, {59, "00:00.98"}, // 983 ms, hundredths truncated
      {359999, "99:59.98"}, // the last frame below 100 minutes
      {360000, "99:59.99"}, // 1 hour 40 minutes
      {4000000000u, "99:59.99"},
  };
  for (const BattleTimeCase& c : cases) {
    EXPECT_EQ(StringUtil::formatBattleTime(c.frames), c.text) << c.frames;
  }
}

TEST(TimeText, SplitFrames) {
  const StringUtil::FrameSplit split = StringUtil::splitFrames(216000 + 3600 * 5 + 60 * 7 + 30);
  EXPECT_EQ(split.hours, 1u);
  EXPECT_EQ(split.minutes, 5u);
  EXPECT_EQ(split.seconds, 7u);
  EXPECT_EQ(split.milliseconds, 500u);
}

TEST(TimeText, PlayTime) {
  PlayTime counter;
  counter.low = 234000; // 1 hour 5 minutes
  EXPECT_EQ(StringUtil::playTimeText(counter), "   1時間05分"_sj);
  counter.low = 0;
  EXPECT_EQ(StringUtil::playTimeText(counter), "   0時間00分"_sj);
  // Only the low word is shown.
  counter.low = 216000 * 77 + 3600 * 40;
  counter.high = 3;
  EXPECT_EQ(StringUtil::playTimeText(counter), "  77時間40分"_sj);
}

TEST(TimeText, PlayTimeLowWordWraps) {
  PlayTime counter;
  // lowLimit is 16777215, so the low word holds 0 to 16777214; the step that would reach the limit
  // gives 0 and carries one into high.
  counter.low = PlayTime::lowLimit - 2;
  counter.increment();
  EXPECT_EQ(counter.low, 16777214);
  EXPECT_EQ(counter.high, 0);
  counter.increment();
  EXPECT_EQ(counter.low, 0);
  EXPECT_EQ(counter.high, 1);
  // The text starts again from 0 hours.
  EXPECT_EQ(StringUtil::playTimeText(counter), "   0時間00分"_sj);
}

// After 2^31 passes the counter wraps to INT_MIN (no signed overflow);
// differences across the wrap and the animation time carry on smoothly.
TEST(FrameCounterTest, WrapsAndItsReadersCarryOn) {
  FrameCounter = INT_MAX - 1;
  const int stamp = FrameCounter;
  const float before = frameCounterTime();
  advanceFrameCounter();
  advanceFrameCounter();
  EXPECT_EQ(FrameCounter, INT_MIN);
  EXPECT_EQ(framesSince(stamp), 2);
  EXPECT_EQ(frameCounterTime(), 2147483648.f); // 2^31, not -2^31
  EXPECT_GE(frameCounterTime(), before);
  FrameCounter = 3;
  EXPECT_EQ(framesSince(5), -2); // a stamp ahead of the counter
  EXPECT_EQ(frameCounterTime(), 3.f);
  FrameCounter = 0;
}

} // namespace
