/*
 * Checks the direction Map::steer gives a mover on small maps drawn as text. Some tests walk a
 * mover step by step and then look through the visited positions for proof of the route taken;
 * others compare a single direction with the straight line or with zero. Each map must be built
 * before it is asked for a direction, and steer takes the target first, then the mover's position.
 */
#include "battle/map/Map.h"

#include "battle/MapTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using GameLib::Math::Vector2;
using Map2D::Map;

constexpr int walker = 1 | 2 | 4; // blocked by walls, pits and water

class MapSteerTest : public MapTest::MapFixture {
protected:
  // The base class goes first because it creates the services and writes the chip files; the map
  // is released before the base class tears down.
  void SetUp() override {
    MapFixture::SetUp();
    mapHolder = std::make_unique<Map>();
  }
  void TearDown() override {
    mapHolder.reset();
    MapFixture::TearDown();
  }
  void build(const std::vector<std::string>& art) { map().build(MapTest::cellsFromArt(map().chips(), art)); }

  bool walk(const Vector2& from, const Vector2& target, int flags) {
    // MapTest::walk only appends, so positions of an earlier walk would otherwise count as part of
    // this one.
    visited.clear();
    return MapTest::walk(map(), from, target, flags, &visited);
  }

  Map& map() { return *mapHolder; }

  std::unique_ptr<Map> mapHolder;
  std::vector<Vector2> visited;
};

Vector2 at(int x, int y) { return Map::cellCentre(x, y); }

TEST_F(MapSteerTest, AMoverFindsTheGapInAWall) {
  build({
      "####################",
      "#..................#",
      "#.........#........#",
      "#.........#........#",
      "#.........#........#",
      "#.........#........#",
      "#.........#........#",
      "#.........#........#",
      "#.........#........#",
      "#.........#........#",
      "#.........#........#",
      "####################",
  });
  // The line is blocked, so the mover is steered up to the gap at the top.
  EXPECT_FALSE(map().lineClear(at(3, 3), at(16, 3), walker));
  ASSERT_TRUE(walk(at(3, 3), at(16, 3), walker));
  bool throughTheGap = false;
  for (const Vector2& p : visited) {
    // The wall stands in column 10, x 320 to 352, and its only opening is row 10, which starts at
    // y 320 because the bottom line of the art is row 0.
    throughTheGap = throughTheGap || (p.x > 320.f && p.x < 352.f && p.y > 320.f);
  }
  EXPECT_TRUE(throughTheGap);
  // A clear line goes straight.
  EXPECT_EQ(map().steer(at(5, 9), at(2, 2), walker), at(5, 9) - at(2, 2));
}

TEST_F(MapSteerTest, AMoverInADeadEndGoesOutAndAround) {
  build({
      "####################",
      "#..................#",
      "#..................#",
      "#..................#",
      "#.....#######......#",
      "#...........#......#",
      "#...........#......#",
      "#...........#......#",
      "#...........#......#",
      "#.....#######......#",
      "#..................#",
      "#..................#",
      "#..................#",
      "####################",
  });
  // The mover starts inside a pocket open only to the left, with the target behind its closed
  // right side, so it must first move away from the target.
  ASSERT_TRUE(walk(at(10, 6), at(15, 6), walker));
  bool leftThePocket = false;
  for (const Vector2& p : visited) {
    // Column 6 is where the pocket's walls begin, so an x below 192 lies outside its mouth.
    leftThePocket = leftThePocket || p.x < 6.f * 32.f;
  }
  EXPECT_TRUE(leftThePocket);
}

TEST_F(MapSteerTest, WithoutAnyWayTheDirectionIsZero) {
  build({
      "##########",
      "#........#",
      "#....###.#",
      "#....#.#.#",
      "#....###.#",
      "#........#",
      "##########",
  });
  // The target cell (6, 3) is sealed in by walls on all sides.
  EXPECT_EQ(map().steer(at(6, 3), at(2, 3), walker), Vector2());
  // Outside the half-cell grid the mover is sent straight.
  EXPECT_EQ(map().steer(at(6, 3), Vector2(-50.f, 40.f), walker), at(6, 3) - Vector2(-50.f, 40.f));

  // Only keepOut cells: no wall, pit or water, so no landmark and no flood;
  // a mover that keeps out is steered straight when it can, else nowhere.
  build({
      "........",
      "...k....",
      "...k....",
      "...k....",
      "........",
  });
  EXPECT_EQ(map().routeMap(1).floodCount() + map().routeMap(3).floodCount() + map().routeMap(7).floodCount(), 0);
  // Rows 0 and 4 are open, but the straight line along row 2 crosses a keepOut cell and there is
  // no flood to lead the mover around it.
  EXPECT_EQ(map().steer(at(6, 2), at(1, 2), 1 | 8), Vector2());
  EXPECT_EQ(map().steer(at(6, 0), at(1, 0), 1 | 8), at(6, 0) - at(1, 0));
}

TEST_F(MapSteerTest, AcrossWaterWithoutALandRouteTheMapThatAllowsWaterIsTried) {
  build({
      "##########",
      "#....~...#",
      "#....~...#",
      "#....~...#",
      "#....~...#",
      "#....~...#",
      "##########",
  });
  Map2D::RoutePath path;
  const Map2D::HalfCell from = Map2D::HalfCell::of(at(2, 3));
  const Map2D::HalfCell to = Map2D::HalfCell::of(at(8, 3));
  // The number names what blocks: 7 includes water, which cuts the map in two from top to bottom,
  // while 3 leaves water out and so finds a route.
  EXPECT_EQ(map().routeMap(7).route(to, from, path), 0);
  EXPECT_GT(map().routeMap(3).route(to, from, path), 0);
  const Vector2 direction = map().steer(at(8, 3), at(2, 3), walker);
  EXPECT_GT(direction.x, 0.f);
  // A mover that swims goes straight over.
  EXPECT_EQ(map().steer(at(8, 3), at(2, 3), 1 | 2), at(8, 3) - at(2, 3));
}

} // namespace
