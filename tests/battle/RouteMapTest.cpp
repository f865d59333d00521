#include "battle/map/RouteMap.h"

#include "battle/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using GameLib::Math::Vector2;
using Map2D::HalfCell;
using Map2D::RouteCosts;
using Map2D::RouteMap;
using Map2D::RoutePath;

// An attribute grid of half cells drawn top row first: '#' wall, '_' pit,
// '~' water, '.' open.
Array2D<std::uint8_t> attributesFromArt(const std::vector<std::string>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows[0].size());
  Array2D<std::uint8_t> grid(width, height);
  for (int r = 0; r < height; ++r) {
    for (int x = 0; x < width; ++x) {
      const char c = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
      grid(x, height - 1 - r) = c == '#' ? 1 : c == '_' ? 2 : c == '~' ? 4 : 0;
    }
  }
  return grid;
}

// The cost grid drawn the same way: '1', '2', and '#' for blocked.
std::vector<std::string> costArt(const RouteMap& routes) {
  const Map2D::RouteCosts& costs = routes.costs();
  std::vector<std::string> rows;
  for (int b = costs.columns() - 1; b >= 0; --b) {
    std::string row;
    for (int a = 0; a < costs.rows(); ++a) {
      const int cost = costs.at(a, b);
      row += cost == 1 ? '1' : cost == 2 ? '2' : '#';
    }
    rows.push_back(row);
  }
  return rows;
}

bool adjacent(const HalfCell& a, const HalfCell& b) {
  return std::abs(a.row - b.row) + std::abs(a.column - b.column) == 1;
}

TEST(RouteMapTest, CostsBlockNarrowPassagesAndMarkTheSurroundingsOfObstacles) {
  RouteMap routes(1);
  // A passage one half cell wide (column 2) and one a whole cell wide
  // (columns 7 and 8).
  routes.build(attributesFromArt({
                   "##.##....##",
                   "##.##....##",
                   "##.##....##",
                   "##.####..##",
                   "##.####..##",
               }),
               "t");
  EXPECT_EQ(costArt(routes), (std::vector<std::string>{
                                 "#####2222##",
                                 "#####2222##",
                                 "#####2222##",
                                 "#######22##",
                                 "#######22##",
                             }));

  // In the open, only the 5 x 5 square around each blocked half cell costs 2.
  RouteMap open(7);
  open.build(attributesFromArt({
                 "........",
                 "........",
                 "........",
                 "...~....",
                 "........",
                 "........",
                 "........",
             }),
             "t");
  EXPECT_EQ(costArt(open), (std::vector<std::string>{
                               "11111111",
                               "12222211",
                               "12222211",
                               "122#2211",
                               "12222211",
                               "12222211",
                               "11111111",
                           }));
  // The water blocks a map of mask 7 but not one of mask 3.
  RouteMap walker(3);
  walker.build(attributesFromArt({"....", "..~.", "....", "...."}), "t");
  EXPECT_EQ(walker.floodCount(), 0);
  EXPECT_EQ(walker.costs().at(2, 2), 1);
}

TEST(RouteMapTest, LandmarksFloodFromNearObstaclesAndTheNearestFloodOwnsEachHalfCell) {
  RouteMap routes(1);
  routes.build(attributesFromArt(std::vector<std::string>(8, "........")), "t");
  EXPECT_EQ(routes.floodCount(), 0); // nothing to go round
  EXPECT_EQ(routes.owner(3, 3), nullptr);

  // A wall in the middle of a 30 x 30 field: landmarks lie near it, spaced
  // at least 12 steps apart.
  std::vector<std::string> art(30, std::string(30, '.'));
  for (int r = 8; r < 22; ++r) {
    art[static_cast<std::size_t>(r)][14] = '#';
    art[static_cast<std::size_t>(r)][15] = '#';
  }
  routes.build(attributesFromArt(art), "t");
  ASSERT_GT(routes.floodCount(), 1);
  for (int f = 0; f < routes.floodCount(); ++f) {
    const Map2D::RouteFlood& flood = routes.flood(f);
    const HalfCell origin = flood.origin();
    EXPECT_EQ(origin.row % 2, 0);
    EXPECT_EQ(origin.column % 2, 0);
    EXPECT_EQ(routes.costs().at(origin.row, origin.column), 2);
    EXPECT_EQ(flood.mark(origin.row, origin.column), 1u);
    EXPECT_EQ(flood.queueCount(), 0);
    // Every flood covers the whole field: no earlier one came within 12
    // steps of this origin.
    for (int g = 0; g < f; ++g) {
      const int index = routes.costs().indexOf(origin.row, origin.column);
      EXPECT_GT(routes.flood(g).mark(index), 0u);
      EXPECT_GE(routes.flood(g).steps(index), 12);
    }
  }
  // Each half cell belongs to the flood with the smallest mark there.
  for (int a = 0; a < 30; a += 7) {
    for (int b = 0; b < 30; b += 5) {
      if (routes.costs().at(a, b) == 256) {
        EXPECT_EQ(routes.owner(a, b), nullptr);
        continue;
      }
      const Map2D::RouteFlood* owner = routes.owner(a, b);
      ASSERT_NE(owner, nullptr);
      for (int f = 0; f < routes.floodCount(); ++f) {
        EXPECT_LE(owner->mark(a, b), routes.flood(f).mark(a, b));
      }
    }
  }
}

TEST(RouteMapTest, ARouteRunsFromStartToTargetThroughTheGap) {
  // A wall across the field with a gap of two cells at the top.
  std::vector<std::string> art(24, std::string(24, '.'));
  for (int r = 6; r < 24; ++r) {
    for (int x : {11, 12}) {
      art[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] = '#';
    }
  }
  RouteMap routes(1);
  routes.build(attributesFromArt(art), "t");
  const HalfCell start{4, 2};
  const HalfCell target{20, 2};
  RoutePath path;
  const int length = routes.route(target, start, path);
  ASSERT_GT(length, 0);
  EXPECT_EQ(path.cells[0], start);
  EXPECT_EQ(path.cells[static_cast<std::size_t>(length - 1)], target);
  bool throughTheGap = false;
  for (int i = 0; i < length; ++i) {
    const HalfCell& c = path.cells[static_cast<std::size_t>(i)];
    EXPECT_LT(routes.costs().at(c.row, c.column), 256) << i;
    if (i > 0) {
      EXPECT_TRUE(adjacent(path.cells[static_cast<std::size_t>(i - 1)], c)) << i;
    }
    throughTheGap = throughTheGap || ((c.row == 11 || c.row == 12) && c.column >= 18);
  }
  EXPECT_TRUE(throughTheGap);

  // Descending a flood always lowers the mark, by the cost of the half cell
  // left, until the origin.
  const Map2D::RouteFlood& flood = *routes.owner(target.row, target.column);
  HalfCell at = start;
  for (int steps = 0; !(at == flood.origin()); ++steps) {
    ASSERT_LT(steps, 200);
    const HalfCell next = flood.descend(at.row, at.column);
    ASSERT_FALSE(next.isNone());
    EXPECT_EQ(flood.mark(at.row, at.column) - flood.mark(next.row, next.column), routes.costs().at(at.row, at.column));
    at = next;
  }
  EXPECT_TRUE(flood.descend(flood.origin().row, flood.origin().column).isNone());

  // A start the flood does not reach (walled in) has no route.
  art[0].replace(0, 4, "..#.");
  art[1].replace(0, 4, "..#.");
  art[2].replace(0, 4, "###.");
  routes.build(attributesFromArt(art), "t");
  EXPECT_EQ(routes.route(target, HalfCell{0, 23}, path), 0);
  EXPECT_EQ(path.length, 0);
}

TEST(RouteMapTest, FloodsOfLargeGridsKeepTheirMarksInSixteenBitsOrThirtyTwo) {
  // 190 x 180 half cells: past 32768, so the flood runs with 32-bit marks.
  Map2D::RouteCosts costs;
  costs.resize(190, 180);
  for (int a = 0; a < 190; ++a) {
    for (int b = 0; b < 180; ++b) {
      costs.set(a, b, a == 100 && b > 20 ? RouteCosts::blocked : (a + b) % 3 == 0 ? 2 : 1);
    }
  }
  Map2D::RouteFlood flood(costs);
  flood.run(RouteMap::floodReach, 150, 10);
  std::vector<std::uint32_t> marks;
  for (int i = 0; i < costs.cellCount(); i += 97) {
    marks.push_back(flood.mark(i));
  }
  const std::size_t wide = flood.bytesHeld();
  flood.compactMarks();
  EXPECT_LT(flood.bytesHeld(), wide);
  // Once narrowed, and again after a restart.
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t k = 0;
    for (int i = 0; i < costs.cellCount(); i += 97) {
      EXPECT_EQ(flood.mark(i), marks[k++]) << pass << ": " << i;
    }
    flood.markDirty();
    flood.run(RouteMap::floodReach, 150, 10);
  }
  // Around the wall's top end: the far side costs more than the near side.
  EXPECT_EQ(flood.mark(10, 150), 1u);
  EXPECT_GT(flood.mark(101, 150), flood.mark(99, 150) + 100);
}

TEST(RouteMapTest, ATraceOfMoreThan255HalfCellsFails) {
  // A corridor one cell wide winding through ten lanes of a 34 x 50 field:
  // its two ends lie more than 300 steps apart along it.
  std::vector<std::string> art(50, std::string(34, '#'));
  for (int lane = 0; lane < 10; ++lane) {
    const int row = 1 + lane * 5;
    for (int x = 1; x < 33; ++x) {
      art[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] = '.';
      art[static_cast<std::size_t>(row + 1)][static_cast<std::size_t>(x)] = '.';
    }
    if (lane < 9) {
      const int x = lane % 2 == 0 ? 31 : 1;
      for (int r = row + 2; r < row + 5; ++r) {
        art[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] = '.';
        art[static_cast<std::size_t>(r)][static_cast<std::size_t>(x + 1)] = '.';
      }
    }
  }
  RouteMap routes(1);
  routes.build(attributesFromArt(art), "t");
  const HalfCell start{5, 48};
  const HalfCell nextLane{5, 43};
  const HalfCell lastLane{5, 3};
  RoutePath path;
  EXPECT_GT(routes.route(nextLane, start, path), 0);
  EXPECT_EQ(routes.route(lastLane, start, path), 0);
  // The flood serving the far end reaches the start, but not within 256.
  const Map2D::RouteFlood& flood = *routes.owner(lastLane.row, lastLane.column);
  EXPECT_GT(flood.mark(start.row, start.column), 0u);
  EXPECT_FALSE(flood.trace(start.row, start.column, path));
}

} // namespace
