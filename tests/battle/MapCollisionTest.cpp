#include "battle/map/MapCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using GameLib::Math::Vector2;
using Map2D::MapCollision;

// A clockwise full square in half cells, as a solid collision chip gives it.
const GridSegment squareEdges[4] = {GridSegment(0, 0, 0, 2), GridSegment(0, 2, 2, 2), GridSegment(2, 2, 2, 0),
                                    GridSegment(2, 0, 0, 0)};

struct SolidCell {
  int x;
  int y;
  float top;
  int mask;
};

void addSquares(MapCollision& store, const std::vector<SolidCell>& cells) {
  for (const SolidCell& c : cells) {
    for (const GridSegment& edge : squareEdges) {
      store.addWall(edge, c.x, c.y, 0.f, c.top, c.mask);
    }
  }
}

using Walls = std::set<std::tuple<float, float, float, float>>;

Walls wallsOf(const MapCollision& store) {
  Walls out;
  for (const Map2D::MapSegment& s : store.segments()) {
    out.insert({s.start.x, s.start.y, s.end.x, s.end.y});
  }
  return out;
}

CollisionShape circle(float x, float y, float radius, float bottom, float top) {
  CollisionShape shape;
  shape.circle = Math::Circle(Vector2(x, y), radius);
  shape.bottom = bottom;
  shape.top = top;
  return shape;
}

TEST(MapCollisionTest, SharedEdgesOfSolidChipsCancelSoThatOnlyTheOutlineStays) {
  struct Case {
    const char* what;
    std::vector<SolidCell> cells;
    std::size_t walls;
  } cases[] = {
      {"two neighbours", {{0, 0, 100, 1}, {1, 0, 100, 1}}, 6},
      {"a 3 x 3 block",
       {{0, 0, 100, 1},
        {1, 0, 100, 1},
        {2, 0, 100, 1},
        {0, 1, 100, 1},
        {1, 1, 100, 1},
        {2, 1, 100, 1},
        {0, 2, 100, 1},
        {1, 2, 100, 1},
        {2, 2, 100, 1}},
       12},
      {"neighbours of two masks keep both sides", {{0, 0, 100, 1}, {1, 0, 100, 4}}, 8},
      // The lower wall's side lies within the taller one's heights: it goes,
      // whichever comes first.
      {"low then tall", {{0, 0, 50, 1}, {1, 0, 100, 1}}, 7},
      {"tall then low", {{0, 0, 100, 1}, {1, 0, 50, 1}}, 7},
  };
  for (const Case& c : cases) {
    MapCollision store;
    store.reset(4, 4);
    addSquares(store, c.cells);
    store.finishBuild();
    EXPECT_EQ(store.segments().size(), c.walls) << c.what;
  }

  MapCollision pair;
  pair.reset(4, 4);
  addSquares(pair, {{0, 0, 100, 1}, {1, 0, 100, 1}});
  pair.finishBuild();
  EXPECT_EQ(wallsOf(pair), (Walls{{0.f, 0.f, 0.f, 32.f},
                                  {0.f, 32.f, 32.f, 32.f},
                                  {32.f, 32.f, 64.f, 32.f},
                                  {64.f, 32.f, 64.f, 0.f},
                                  {64.f, 0.f, 32.f, 0.f},
                                  {32.f, 0.f, 0.f, 0.f}}));

  // The 3 x 3 block keeps its outline, clockwise, one cell edge per wall.
  MapCollision block;
  block.reset(4, 4);
  addSquares(block, {{0, 0, 100, 1},
                     {1, 0, 100, 1},
                     {2, 0, 100, 1},
                     {0, 1, 100, 1},
                     {1, 1, 100, 1},
                     {2, 1, 100, 1},
                     {0, 2, 100, 1},
                     {1, 2, 100, 1},
                     {2, 2, 100, 1}});
  block.finishBuild();
  Walls outline;
  for (int i = 0; i < 3; ++i) {
    const float a = 32.f * static_cast<float>(i);
    const float b = a + 32.f;
    outline.insert({0.f, a, 0.f, b});   // left side, going up
    outline.insert({a, 96.f, b, 96.f}); // top, going right
    outline.insert({96.f, b, 96.f, a}); // right side, going down
    outline.insert({b, 0.f, a, 0.f});   // bottom, going left
  }
  EXPECT_EQ(wallsOf(block), outline);
}

TEST(MapCollisionTest, OverlappingWallsKeepTheirRemaindersAndTheMergeFinishesTheJob) {
  // Opposite walls of one height cancel their common stretch only.
  MapCollision partial;
  partial.reset(4, 4);
  partial.addWall(GridSegment(0, 0, 4, 0), 0, 0, 0.f, 10.f, 1);
  partial.addWall(GridSegment(3, 0, 1, 0), 0, 0, 10.f, 0.f, 1); // the same heights, written the other way
  partial.finishBuild();
  EXPECT_EQ(wallsOf(partial), (Walls{{0.f, 0.f, 16.f, 0.f}, {48.f, 0.f, 64.f, 0.f}}));

  // The new wall is cut down by the second stored one into a piece within
  // the first, taller one, which it had already passed: the merge drops it.
  MapCollision merged;
  merged.reset(4, 4);
  merged.addWall(GridSegment(0, 0, 4, 0), 0, 0, 0.f, 100.f, 1);
  merged.addWall(GridSegment(6, 0, 2, 0), 0, 0, 0.f, 50.f, 1);
  merged.addWall(GridSegment(3, 0, 6, 0), 0, 0, 0.f, 50.f, 1);
  merged.finishBuild();
  EXPECT_EQ(wallsOf(merged), (Walls{{0.f, 0.f, 64.f, 0.f}}));
}

class SolidBlock : public ::testing::Test {
protected:
  void SetUp() override {
    store.reset(8, 8);
    // A 3 x 3 wall block over cells (2..4, 2..4), heights 0 to 100, and a
    // water square at cell (6, 6).
    std::vector<SolidCell> cells;
    for (int x = 2; x <= 4; ++x) {
      for (int y = 2; y <= 4; ++y) {
        cells.push_back({x, y, 100.f, 1});
      }
    }
    cells.push_back({6, 6, 100.f, 4});
    addSquares(store, cells);
    Shape pillar;
    pillar.circle = Math::Circle(Vector2(32.f, 224.f), 10.f);
    store.addShape(pillar, 0.f, 100.f, 1);
    store.finishBuild();
  }
  MapCollision store;
};

TEST_F(SolidBlock, CollideTestsMasksAndHeightsAndReportsEachHitOnceUpToSix) {
  struct Case {
    const char* what;
    CollisionShape shape;
    int mask;
    bool hits;
  } cases[] = {
      {"on the block's left side", circle(64.f, 100.f, 4.f, 0.f, 32.f), 1, true},
      {"above its top", circle(64.f, 100.f, 4.f, 150.f, 200.f), 1, false},
      {"standing on its top", circle(64.f, 100.f, 4.f, 200.f, 100.f), 1, true},
      {"another mask", circle(64.f, 100.f, 4.f, 0.f, 32.f), 2 | 4, false},
      {"the water square, by its mask", circle(192.f, 208.f, 4.f, 0.f, 32.f), 4, true},
      {"the pillar circle", circle(40.f, 224.f, 4.f, 0.f, 32.f), 1, true},
      {"inside the block, touching nothing", circle(112.f, 112.f, 4.f, 0.f, 32.f), 1, false},
      {"far outside the map", circle(-1000.f, -1000.f, 4.f, 0.f, 32.f), 15, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store.collide(c.shape, c.mask, nullptr), c.hits) << c.what;
    MapContacts contacts;
    EXPECT_EQ(store.collide(c.shape, c.mask, &contacts), c.hits) << c.what;
    EXPECT_EQ(contacts.segmentCount + contacts.circleCount > 0, c.hits) << c.what;
  }

  // A box over the whole block meets its 12 walls, each held by two or more
  // cells: 6 distinct ones are kept.
  CollisionShape box;
  box.setRectangle(Math::Rectangle(60.f, 60.f, 164.f, 164.f));
  box.top = 10.f;
  MapContacts contacts;
  contacts.segmentCount = 3; // emptied first
  ASSERT_TRUE(store.collide(box, 1, &contacts));
  ASSERT_EQ(contacts.segmentCount, MapContacts::capacity);
  std::set<std::tuple<float, float, float, float>> distinct;
  for (int i = 0; i < contacts.segmentCount; ++i) {
    const Math::Segment& s = contacts.segments[i].segment;
    distinct.insert({s.a.x, s.a.y, s.b.x, s.b.y});
    EXPECT_EQ(contacts.segments[i].mask, 1);
  }
  EXPECT_EQ(distinct.size(), 6u);
  EXPECT_EQ(contacts.circleCount, 0);
}

TEST_F(SolidBlock, SegmentHitsLooksAtMasksOnly) {
  EXPECT_TRUE(store.segmentHits(Math::Segment(Vector2(0.f, 100.f), Vector2(255.f, 100.f)), 1));
  EXPECT_FALSE(store.segmentHits(Math::Segment(Vector2(0.f, 100.f), Vector2(255.f, 100.f)), 4));
  EXPECT_TRUE(store.segmentHits(Math::Segment(Vector2(0.f, 200.f), Vector2(255.f, 215.f)), 4));
  EXPECT_TRUE(store.segmentHits(Math::Segment(Vector2(32.f, 200.f), Vector2(32.f, 300.f)), 1)); // the pillar
  EXPECT_FALSE(store.segmentHits(Math::Segment(Vector2(0.f, 20.f), Vector2(255.f, 20.f)), 15));
}

TEST(MapCollisionTest, ClipRayGivesTheNearestOfAllTheWallsItCrosses) {
  MapCollision store;
  store.reset(24, 4);
  // Ten wall squares along row 0, every other cell from x = 1 to 19, and a
  // water square in front of them, which rays pass.
  std::vector<SolidCell> cells;
  for (int x = 1; x <= 19; x += 2) {
    cells.push_back({x, 0, 100.f, 1});
  }
  cells.push_back({21, 0, 100.f, 4});
  addSquares(store, cells);
  Shape post;
  post.circle = Math::Circle(Vector2(100.f, 80.f), 8.f);
  store.addShape(post, 0.f, 100.f, 1);
  store.finishBuild();

  // From the right: the cells are visited from the left, the nearest wall is
  // the right side of the square at x = 19, beyond the first dozen found.
  const Map2D::RayHit right = store.clipRay(Vector2(760.f, 16.f), Vector2(0.f, 16.f), 0.f, 10.f);
  EXPECT_TRUE(right.hit);
  EXPECT_FLOAT_EQ(right.point.x, 640.f);
  EXPECT_FLOAT_EQ(right.point.y, 16.f);

  const Map2D::RayHit overhead = store.clipRay(Vector2(760.f, 16.f), Vector2(0.f, 16.f), 120.f, 130.f);
  EXPECT_FALSE(overhead.hit);
  EXPECT_EQ(overhead.point, Vector2(0.f, 16.f));

  const Map2D::RayHit atPost = store.clipRay(Vector2(100.f, 120.f), Vector2(100.f, 40.f), 0.f, 10.f);
  EXPECT_TRUE(atPost.hit);
  EXPECT_FLOAT_EQ(atPost.point.x, 100.f);
  EXPECT_NEAR(atPost.point.y, 88.f, 1e-4f);

  const Map2D::RayHit along = store.clipRay(Vector2(0.f, 32.f), Vector2(100.f, 32.f), 0.f, 10.f);
  EXPECT_TRUE(along.hit); // grazing the tops of the squares: the first corner met
  EXPECT_EQ(along.point, Vector2(32.f, 32.f));
}

} // namespace
