/*
 * Checks how a uniform grid maps circles, segments, points and shapes to cells, and how segments
 * with integer ends cancel each other. Cell lists come out column by column, and a cell counts
 * when its border is merely touched. Point and range lookups instead clamp into the grid, so a
 * place outside still gets a border cell. A random test compares the list functions with a plain
 * walk over the whole grid.
 */
#include "render/collision/GridGeometry.h"

#include "render/collision/Shape.h"
#include "render/collision/ShapeTestSupport.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using GameLib::Math::Vector2;

namespace {

GridGeometry grid(int nx, int ny, float size = 10.f, float originX = 0.f, float originY = 0.f) {
  GridGeometry g;
  g.cellWidth = size;
  g.cellHeight = size;
  g.originX = originX;
  g.originY = originY;
  g.nx = nx;
  g.ny = ny;
  return g;
}

std::vector<GridCellIndex> cells(std::initializer_list<GridCellIndex> list) { return list; }

// Every cell in the documented order, without the bounding-box shortcut.
template <class Touches>
std::vector<GridCellIndex> everyCellTouching(const GridGeometry& g, Touches touches) {
  std::vector<GridCellIndex> out;
  // x is the outer loop, so (0, 1) comes before (1, 0). The comparison depends on that order, not
  // just on the set of cells.
  for (int i = 0; i < g.nx; ++i) {
    for (int j = 0; j < g.ny; ++j) {
      if (touches(g.cellRectangle(i, j))) {
        out.push_back(GridCellIndex{i, j});
      }
    }
  }
  return out;
}

TEST(GridGeometryTest, CellsTouchingACircleOrASegmentInOrder) {
  const GridGeometry g = grid(4, 3);
  // Starts with a cell outside the grid, to show that a call replaces the old contents instead of
  // adding to them.
  std::vector<GridCellIndex> out{{9, 9}};

  // The centre is the corner shared by four cells, so all four are touched.
  g.cellsTouchingCircle(Math::Circle({10, 10}, 1), out);
  EXPECT_EQ(out, cells({{0, 0}, {0, 1}, {1, 0}, {1, 1}}));

  // Edges of the neighbours on three sides are touched; the corner cell is not.
  g.cellsTouchingCircle(Math::Circle({15, 5}, 5), out);
  // Cell (0, 1) comes nearest at its corner (10, 10), about 7.07 from the centre and beyond the
  // radius of 5.
  EXPECT_EQ(out, cells({{0, 0}, {1, 0}, {1, 1}, {2, 0}}));

  g.cellsTouchingSegment(Math::Segment({5, 5}, {25, 5}), out);
  EXPECT_EQ(out, cells({{0, 0}, {1, 0}, {2, 0}}));

  // Ending exactly on a cell border touches the next cell too.
  g.cellsTouchingSegment(Math::Segment({5, 25}, {5, 20}), out);
  EXPECT_EQ(out, cells({{0, 1}, {0, 2}}));

  g.cellsTouchingSegment(Math::Segment({100, 100}, {200, 100}), out);
  EXPECT_TRUE(out.empty());

  const GridGeometry none = grid(0, 3);
  // The list is empty after the last call, so an entry is put back to show that a grid without
  // columns clears it too.
  out.push_back(GridCellIndex{1, 1});
  none.cellsTouchingCircle(Math::Circle({0, 0}, 100), out);
  EXPECT_TRUE(out.empty());
}

TEST(GridGeometryTest, ShortcutMatchesAWalkOverEveryCell) {
  // The cells span x from -100 to 188 and y from -50 to 174. The coordinates drawn below run from
  // 60 before the origin to 350 past it, so many shapes lie partly or wholly outside.
  const GridGeometry g = grid(9, 7, 32.f, -100.f, -50.f);
  std::uint32_t state = 12345u;
  auto next = [&](float low, float high) {
    state = state * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly, so the fraction lies from 0 up to but
    // not including 1.
    return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int round = 0; round < 300; ++round) {
    // Snap some values to cell borders, where touching matters.
    auto coordinate = [&](float origin) {
      const float v = next(origin - 60.f, origin + 350.f);
      // On each third round the value is rounded to a multiple of 32 from the origin, which is
      // exactly a cell border or its continuation outside the grid.
      return round % 3 == 0 ? origin + 32.f * std::round((v - origin) / 32.f) : v;
    };
    const Math::Circle circle(Vector2(coordinate(-100.f), coordinate(-50.f)), round % 5 == 0 ? 16.f : next(0, 80));
    const Math::Segment segment(Vector2(coordinate(-100.f), coordinate(-50.f)),
                                Vector2(coordinate(-100.f), coordinate(-50.f)));
    std::vector<GridCellIndex> out;
    g.cellsTouchingCircle(circle, out);
    EXPECT_EQ(out, everyCellTouching(g, [&](const Math::Rectangle& r) { return r.touchesCircle(circle); }))
        << "round " << round;
    g.cellsTouchingSegment(segment, out);
    EXPECT_EQ(out, everyCellTouching(g, [&](const Math::Rectangle& r) { return r.touchesSegment(segment); }))
        << "round " << round;
  }
}

TEST(GridGeometryTest, CellOfAndRangesClampIntoTheGrid) {
  const GridGeometry g = grid(4, 3, 10.f, -20.f, 0.f);
  struct Case {
    float x;
    float y;
    GridCellIndex cell;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Column 2 for x = 0 comes from (0 + 20) / 10. Too large a finite value clamps to the last cell,
  // as 500 does to column 3, but infinity goes to 0, as NaN does.
  const Case cases[] = {
      {-20, 0, {0, 0}},    {-15, 25, {0, 2}}, {0, 10, {2, 1}},   {19.9f, 29.9f, {3, 2}},
      {500, -500, {3, 0}}, {-25, 5, {0, 0}},  {nan, 15, {0, 1}}, {inf, -inf, {0, 0}},
  };
  for (const Case& c : cases) {
    // An index that no lookup here expects, so a cell left unwritten would fail the comparison.
    GridCellIndex cell{-1, -1};
    ASSERT_TRUE(g.cellOf(c.x, c.y, cell));
    EXPECT_EQ(cell, c.cell) << c.x << "," << c.y;
  }

  // The range covers the box around both ends, with inclusive limits. x = 5 gives column (5 + 20)
  // / 10 = 2, and -100 clamps to 0.
  const GridCellRange range = g.segmentCells(Math::Segment({5, 25}, {-100, 1}));
  EXPECT_EQ(range.xMin, 0);
  EXPECT_EQ(range.yMin, 0);
  EXPECT_EQ(range.xMax, 2);
  EXPECT_EQ(range.yMax, 2);

  Shape round;
  round.circle = Math::Circle({0, 15}, 3);
  // The circle spans x from -3 to 3, columns 1 and 2, and y from 12 to 18, which stays in row 1.
  const GridCellRange around = g.shapeCells(round);
  EXPECT_EQ(around.xMin, 1);
  EXPECT_EQ(around.xMax, 2);
  EXPECT_EQ(around.yMin, 1);
  EXPECT_EQ(around.yMax, 1);
  EXPECT_TRUE(g.shapeCells(Shape()).isEmpty());
  EXPECT_TRUE(grid(0, 0).segmentCells(Math::Segment({0, 0}, {1, 1})).isEmpty());
}

TEST(GridSegmentTest, ReadsIntegerEnds) {
  NmlElement root;
  GridSegment s;
  s.read(ShapeTest::parse(root, "segment{start 0,2;end 2,1;}"));
  EXPECT_EQ(s.a, (GridSegment::Point{0, 2}));
  EXPECT_EQ(s.b, (GridSegment::Point{2, 1}));

  const std::string message = QmTest::haltMessageOf([] {
    NmlElement r;
    GridSegment t;
    t.read(ShapeTest::parse(r, "segment{start 0,2;}"));
  });
  EXPECT_TRUE(ShapeTest::contains(message, "\"end\"")) << message;
  EXPECT_TRUE(ShapeTest::contains(message, ShapeTest::fixtureFile)) << message;
}

TEST(GridSegmentTest, OnSegment) {
  const GridSegment s(0, 0, 4, 2);
  struct Case {
    GridSegment::Point p;
    bool on;
  };
  // (6, 3) is on the same line but past the end, and (2, 2) is inside the bounding box but off the
  // line. Both tests are needed.
  const Case cases[] = {{{0, 0}, true}, {{2, 1}, true}, {{4, 2}, true}, {{6, 3}, false}, {{2, 2}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(GridSegment::onSegment(s, c.p), c.on) << c.p.x << "," << c.p.y;
  }
}

TEST(GridSegmentTest, CancelOverlap) {
  struct Case {
    const char* what;
    GridSegment s;
    GridSegment t;
    bool cancels;
    GridSegment sAfter;
    GridSegment tAfter;
  };
  // When opposite segments on one line share a stretch, they exchange their end points b and keep
  // their starts a. For 0 to 64 against 48 to 16 this leaves 0 to 16 and 48 to 64, so the stretch
  // walked both ways is gone. Segments that run the same way, lie apart or have no length stay as
  // they are.
  const Case cases[] = {
      {"exact reverse pair", {0, 0, 32, 0}, {32, 0, 0, 0}, true, {0, 0, 0, 0}, {32, 0, 32, 0}},
      {"opposite, t inside s", {0, 0, 64, 0}, {48, 0, 16, 0}, true, {0, 0, 16, 0}, {48, 0, 64, 0}},
      {"opposite, s inside t", {16, 0, 48, 0}, {64, 0, 0, 0}, true, {16, 0, 0, 0}, {64, 0, 48, 0}},
      {"opposite, partly", {0, 0, 0, 32}, {0, 48, 0, 16}, true, {0, 0, 0, 16}, {0, 48, 0, 32}},
      {"shared start", {0, 0, 32, 0}, {0, 0, 16, 0}, false, {0, 0, 32, 0}, {0, 0, 16, 0}},
      {"shared end", {0, 0, 32, 0}, {16, 0, 32, 0}, false, {0, 0, 32, 0}, {16, 0, 32, 0}},
      {"not collinear", {0, 0, 32, 0}, {32, 0, 0, 1}, false, {0, 0, 32, 0}, {32, 0, 0, 1}},
      {"collinear, apart", {0, 0, 32, 0}, {64, 0, 48, 0}, false, {0, 0, 32, 0}, {64, 0, 48, 0}},
      {"empty s", {5, 5, 5, 5}, {0, 5, 10, 5}, false, {5, 5, 5, 5}, {0, 5, 10, 5}},
      {"empty t", {0, 5, 10, 5}, {5, 5, 5, 5}, false, {0, 5, 10, 5}, {5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    GridSegment s = c.s;
    GridSegment t = c.t;
    EXPECT_EQ(GridSegment::cancelOverlap(s, t), c.cancels) << c.what;
    EXPECT_TRUE(s.a == c.sAfter.a && s.b == c.sAfter.b) << c.what;
    EXPECT_TRUE(t.a == c.tAfter.a && t.b == c.tAfter.b) << c.what;
  }
  GridSegment same(0, 0, 32, 0);
  // One object passed as both arguments runs the same way as itself, so it must come back
  // unchanged.
  EXPECT_FALSE(GridSegment::cancelOverlap(same, same));
  EXPECT_TRUE(same.a == (GridSegment::Point{0, 0}) && same.b == (GridSegment::Point{32, 0}));
}

} // namespace
