/*
 * Checks a boolean track that is read from text and looked up by time. A track holds either timed
 * segments, which repeat after their total length, or just a constant default. Reading or setting
 * a constant drops the segments, and an empty element leaves the default as it was.
 */
#include "render/animation/BoolTrack.h"

#include "render/collision/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct TrackCase {
  const char* text;
  int segments;
  int sampleCount;
  std::pair<float, bool> samples[8];
};

TEST(BoolTrackTest, ReadsAndEvaluates) {
  // In the 10 + 20 track, time 30 wraps to 0 and gives true, while -5 gives the first segment's
  // value instead of wrapping to 25. Any nonzero number, such as the 3 below, reads as true.
  const TrackCase cases[] = {
      {"bool{}", 0, 2, {{0, true}, {100, true}}},
      {"bool{false;}", 0, 2, {{0, false}, {5, false}}},
      {"bool{1 5;}", 0, 2, {{0, true}, {7, true}}}, // one attribute: a constant, its length ignored
      {"bool{true 10;false 20;}",
       2,
       7,
       {{0, true}, {9.9f, true}, {10, false}, {29.5f, false}, {30, true}, {45, false}, {-5, true}}},
      {"bool{0 5;3 5;false;}", 3, 5, {{0, false}, {5, true}, {9.9f, true}, {10, false}, {12, false}}},
      // lengths summing to 0: the time is not wrapped and nothing matches
      {"bool{false 0;true 0;}", 2, 3, {{0, false}, {3, false}, {-1, false}}},
  };
  for (const TrackCase& c : cases) {
    NmlElement root;
    BoolTrack track;
    track.read(ShapeTest::parse(root, c.text));
    EXPECT_EQ(track.segmentCount(), c.segments) << c.text;
    for (int i = 0; i < c.sampleCount; ++i) {
      const auto& [time, expected] = c.samples[i];
      EXPECT_EQ(track.at(time), expected) << c.text << " at " << time;
    }
  }
}

TEST(BoolTrackTest, ConstantsAndRereading) {
  BoolTrack track;
  EXPECT_TRUE(track.defaultValue());
  EXPECT_TRUE(track.at(0));

  NmlElement root;
  track.read(ShapeTest::parse(root, "bool{true 1;false 1;}"));
  EXPECT_EQ(track.segmentCount(), 2);

  // The two segments just read must go, or they would still decide at().
  track.setConstant(false);
  EXPECT_EQ(track.segmentCount(), 0);
  EXPECT_FALSE(track.at(0.5f));

  // An empty element keeps the default it finds.
  NmlElement empty;
  track.read(ShapeTest::parse(empty, "bool{}"));
  EXPECT_FALSE(track.at(0));

  NmlElement constant;
  track.read(ShapeTest::parse(constant, "bool{true;}"));
  EXPECT_EQ(track.segmentCount(), 0);
  EXPECT_TRUE(track.defaultValue());

  const BoolTrack copy = track;
  EXPECT_TRUE(copy.at(3));
}

} // namespace
