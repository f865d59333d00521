/*
 * Checks the contact tests of rectangles, the strips left when one is cut out of another, and the
 * list of free rectangles built on that cutting. Subtracting from the list replaces each
 * overlapped entry by its strips, so the single-rectangle cases explain the list's results. The
 * expected lists fix the order of the entries as well as their values. Borders belong to a
 * rectangle for containment, but sharing only a border is touching, not overlapping.
 */
#include "util/math/Rectangle.h"

#include "GameLib/GameLib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GameLib::Math::Vector2;
using Math::Rectangle;

namespace {

// Copies the pieces into a vector so that one comparison covers their number, order and values.
std::vector<Rectangle> piecesOf(const Rectangle::Pieces& pieces) {
  return std::vector<Rectangle>(pieces.begin(), pieces.end());
}

// Keeps the order in which the list is walked, so a test also notices entries that moved.
std::vector<Rectangle> entriesOf(const Math::FreeSpaceList& list) {
  std::vector<Rectangle> out;
  for (const Rectangle& r : list) {
    out.push_back(r);
  }
  return out;
}

TEST(RectangleTest, ContainsClampAndOverlap) {
  const Rectangle r(0, 0, 4, 2);
  EXPECT_TRUE(r.contains(Vector2(0, 0)));
  EXPECT_TRUE(r.contains(Vector2(4, 2)));
  EXPECT_FALSE(r.contains(Vector2(4.01f, 1)));
  // Each axis is held to its range separately: only x changes here, while (9, 9) below ends in the
  // corner.
  EXPECT_EQ(r.clamp(Vector2(-3, 1)), Vector2(0, 1));
  EXPECT_EQ(r.clamp(Vector2(9, 9)), Vector2(4, 2));
  EXPECT_EQ(r.clamp(Vector2(1, 1)), Vector2(1, 1));

  struct Case {
    Rectangle other;
    int overlap;
  };
  // A shared edge and a single shared corner, such as (4, 2), both count as touching. Being apart
  // on one axis is enough to be apart.
  const Case cases[] = {
      {{1, 1, 2, 3}, Rectangle::overlapping}, {{4, 0, 5, 2}, Rectangle::touching},
      {{4, 2, 5, 3}, Rectangle::touching},    {{4.01f, 0, 5, 2}, Rectangle::apart},
      {{1, 3, 2, 4}, Rectangle::apart},       {{-1, -1, 5, 3}, Rectangle::overlapping},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rectangle::overlap(r, c.other), c.overlap) << c.other.min.x << "," << c.other.min.y;
    EXPECT_EQ(Rectangle::overlap(c.other, r), c.overlap) << "swapped";
  }
}

TEST(RectangleTest, TouchesCircleAndSegment) {
  const Rectangle r(0, 0, 2, 2);
  struct CircleCase {
    Math::Circle circle;
    bool touches;
  };
  // From (3, 3) the nearest point is the corner (2, 2), about 1.414 away, so radius 1.5 reaches it
  // and 1.4 does not. The circle of radius 50 encloses the rectangle, so contact must be found
  // without its rim crossing an edge.
  const CircleCase circles[] = {
      {{{1, 1}, 0.1f}, true},  {{{3, 1}, 1}, true},  {{{3, 1}, 0.99f}, false}, {{{3, 3}, 1.5f}, true},
      {{{3, 3}, 1.4f}, false}, {{{1, 1}, 50}, true}, {{{-1, 3}, 1.5f}, true}, // the first corner (0, 2) is in the
                                                                              // circle
  };
  for (const CircleCase& c : circles) {
    EXPECT_EQ(r.touchesCircle(c.circle), c.touches) << c.circle.centre.x << "," << c.circle.centre.y;
  }
  struct SegmentCase {
    Math::Segment segment;
    bool touches;
  };
  // The segment from (2, 3) to (3, 2) passes the corner (2, 2) without meeting it, although the
  // box around the segment touches that corner. The one from (-1, 1) to (3, 1) crosses with both
  // ends outside.
  const SegmentCase segments[] = {
      {{{1, 1}, {9, 9}}, true}, {{{-1, 1}, {3, 1}}, true},  {{{2, 3}, {3, 2}}, false},
      {{{3, 1}, {2, 1}}, true}, {{{-1, 3}, {3, 3}}, false},
  };
  for (const SegmentCase& c : segments) {
    EXPECT_EQ(r.touchesSegment(c.segment), c.touches) << c.segment.a.x << "," << c.segment.a.y;
  }
}

TEST(RectangleTest, SubtractLeavesTheFreeStrips) {
  const Rectangle a(0, 0, 10, 10);
  struct Case {
    const char* what;
    Rectangle b;
    bool overlaps;
    int count;
    Rectangle pieces[4];
  };
  // Each strip runs the full height or width of a, so strips may share area: for the hole, the
  // square from (0, 0) to (4, 4) lies in two of them. Their order is low x, low y, high y, high x,
  // and a side with nothing left over gives no strip.
  const Case cases[] = {
      {"itself", a, true, 0, {}},
      {"a cover", {-1, -1, 11, 11}, true, 0, {}},
      {"apart", {20, 20, 30, 30}, false, 0, {}},
      {"touching", {10, 0, 20, 10}, false, 0, {}},
      {"a hole", {4, 4, 6, 6}, true, 4, {{0, 0, 4, 10}, {0, 0, 10, 4}, {0, 6, 10, 10}, {6, 0, 10, 10}}},
      {"the top right corner", {5, 5, 15, 15}, true, 2, {{0, 0, 5, 10}, {0, 0, 10, 5}}},
      {"a band across", {-5, 3, 15, 7}, true, 2, {{0, 0, 10, 3}, {0, 7, 10, 10}}},
  };
  for (const Case& c : cases) {
    Rectangle::Pieces out;
    // A stale count, so that the call has to set it itself, even where nothing overlaps and no
    // pieces result.
    out.count = 3;
    EXPECT_EQ(Rectangle::subtract(a, c.b, out), c.overlaps) << c.what;
    EXPECT_EQ(piecesOf(out), std::vector<Rectangle>(c.pieces, c.pieces + c.count)) << c.what;
  }
}

TEST(FreeSpaceListTest, SubtractReplacesHitEntriesByTheirPieces) {
  Math::FreeSpaceList list;
  // This replaces whatever the list holds, while add appends.
  list.setTo(Rectangle(0, 0, 10, 10));
  list.add(Rectangle(20, 0, 30, 10));

  // Overlapping nothing: unchanged.
  list.subtract(Rectangle(12, 0, 18, 10));
  EXPECT_EQ(entriesOf(list), (std::vector<Rectangle>{{0, 0, 10, 10}, {20, 0, 30, 10}}));

  // Covering the second entry removes it; the first only touches and stays.
  list.subtract(Rectangle(10, -1, 31, 11));
  EXPECT_EQ(entriesOf(list), (std::vector<Rectangle>{{0, 0, 10, 10}}));

  // A corner cut: the pieces take the entry's place at the end.
  list.add(Rectangle(-50, -50, -40, -40));
  list.subtract(Rectangle(5, 5, 15, 15));
  EXPECT_EQ(entriesOf(list), (std::vector<Rectangle>{{-50, -50, -40, -40}, {0, 0, 5, 10}, {0, 0, 10, 5}}));
  EXPECT_EQ(list.count(), 3); // the replaced node is gone

  // Pieces that overlap each other are both cut.
  list.subtract(Rectangle(0, 0, 2, 2));
  for (const Rectangle& r : list) {
    EXPECT_NE(Rectangle::overlap(r, Rectangle(0, 0, 2, 2)), Rectangle::overlapping);
  }
  // Both (0, 0, 5, 10) and (0, 0, 10, 5) contain the cut corner. Each leaves a strip above y = 2
  // and one beyond x = 2, placed after the entry that was not hit.
  EXPECT_EQ(entriesOf(list),
            (std::vector<Rectangle>{{-50, -50, -40, -40}, {0, 2, 5, 10}, {2, 0, 5, 10}, {0, 2, 10, 5}, {2, 0, 10, 5}}));

  list.setTo(Rectangle(1, 1, 2, 2));
  EXPECT_EQ(entriesOf(list), (std::vector<Rectangle>{{1, 1, 2, 2}}));
}

TEST(FreeSpaceListTest, HoldsAtMost4096Entries) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local lines, so the previous one is put back before the
  // checks; an early return from an assertion then cannot leave it pointing at a destroyed vector.
  const GameLib::DebugSink previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });

  Math::FreeSpaceList list;
  list.setTo(Rectangle(0, 0, 100, 100));
  // Starts at 1 because setTo has already supplied the first entry.
  for (int i = 1; i < Math::FreeSpaceList::maxEntries; ++i) {
    list.add(Rectangle(0, 0, 100, 100));
  }
  // Each entry would become four strips.
  list.subtract(Rectangle(40, 40, 60, 60));
  GameLib::setDebugSink(previous);

  // Four strips for each of the 4096 entries would be 16384, so the surplus is dropped. That loses
  // free space, but no entry may still cover the area that was cut out.
  EXPECT_EQ(list.count(), Math::FreeSpaceList::maxEntries);
  for (const Rectangle& r : list) {
    EXPECT_NE(Rectangle::overlap(r, Rectangle(40, 40, 60, 60)), Rectangle::overlapping);
  }
  // One message for the whole call, not one for each dropped strip.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("4096"), std::string::npos) << lines[0];
}

} // namespace
