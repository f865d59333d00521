/*
 * Checks how the world's uniform grid turns placed objects into pairs and contacts, and how box,
 * segment and nearest-target queries read the world. Most tests place objects, give them group and
 * collide masks, then run pairs(), which fills the cells and searches them; the box and segment
 * queries rely on that fill. The target searches need no fill, as they walk the object slots
 * instead. Expected cells, chunk counts and slot numbers follow from the fixture's 25-unit cells
 * and from the order in which a test places its objects, so moving or reordering a placement
 * changes the results.
 */
#include "battle/world/World.h"

#include "battle/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;
using WorldTest::WorldFixture;

namespace {

class BroadPhaseTest : public WorldFixture {
protected:
  // A bound of 200 at 25 units gives 9 x 9 cells, indices 0 to 8. The last row and column start at
  // 200, so they cover 200 to 225.
  void SetUp() override {
    WorldFixture::SetUp();
    world->setGrid(0.f, 0.f, 200.f, 200.f, 25.f, 25.f);
  }
  // Cells, inserts and pairs of the objects as they stand.
  int pairs() {
    // The search reads the cells, so they are filled again on each call; otherwise objects placed,
    // killed or regrouped since the last fill would be missed or kept.
    world->fillGrid();
    return world->findPairs();
  }
  // Only the top is set here; a test that needs another height range changes bottom and top on the
  // result.
  static CollisionShape box(float x0, float y0, float x1, float y1) {
    CollisionShape shape;
    shape.setRectangle(Math::Rectangle(x0, y0, x1, y1));
    shape.top = 10.f;
    return shape;
  }
};

TEST_F(BroadPhaseTest, GridSizeAndCells) {
  struct Case {
    float minX, minY, maxX, maxY, width, height;
    int nx, ny;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // A count is the span divided by the cell size, rounded down, plus one: 1200 / 64 = 18.75 gives
  // 19. A negative span, a zero cell size or an infinite bound on one axis leaves both counts at
  // 0.
  const Case cases[] = {
      {0, 0, 200, 200, 25, 25, 9, 9}, {-800, -600, 800, 600, 64, 64, 26, 19}, {0, 0, 10, 10, 25, 25, 1, 1},
      {0, 0, -30, 10, 25, 25, 0, 0},  {0, 0, 100, 100, 0, 25, 0, 0},          {0, 0, inf, 100, 25, 25, 0, 0},
  };
  for (const Case& c : cases) {
    world->setGrid(c.minX, c.minY, c.maxX, c.maxY, c.width, c.height);
    EXPECT_EQ(world->grid().nx, c.nx) << c.maxX << " / " << c.width;
    EXPECT_EQ(world->grid().ny, c.ny) << c.maxY << " / " << c.height;
  }
  // 1000000 / 25 + 1 = 40001 cells on each axis: a finite grid this large halts, and the message
  // gives its size.
  const std::string message = QmTest::haltMessageOf([&] { world->setGrid(0, 0, 1e6f, 1e6f, 25, 25); });
  EXPECT_NE(message.find("40001 x 40001"), std::string::npos) << message;
}

TEST_F(BroadPhaseTest, ObjectsGoIntoEveryCellTheirBoxesReach) {
  WorldObject& big = place("box32", 50.f, 50.f); // 34..66: cells 1 and 2 on both axes
  solid(big, 1 | 2);
  WorldObject& outside = place("box8", -100.f, 300.f); // into the border cell (0, 8)
  solid(outside, 1);
  // Group 0 keeps this object out of the cells, even with all bits set in two of its collide
  // masks.
  WorldObject& silent = place("box8", 100.f, 100.f);
  silent.setGroup(0, 2, nullptr);
  silent.setCollideMasks(0, -1, -1);
  pairs();
  for (int cx = 0; cx < 9; ++cx) {
    for (int cy = 0; cy < 9; ++cy) {
      const GridCell* cell = world->cell(cx, cy);
      const bool inBig = cx >= 1 && cx <= 2 && cy >= 1 && cy <= 2;
      const bool inOutside = cx == 0 && cy == 8;
      EXPECT_EQ(cell->group1Count, (inBig || inOutside) ? 1 : 0) << cx << "," << cy;
      EXPECT_EQ(cell->group2Count, inBig ? 1 : 0) << cx << "," << cy;
      EXPECT_EQ(cell->isEmpty(), !(inBig || inOutside)) << cx << "," << cy;
    }
  }
  // Queries at outside points find the border cells, but the counts there are 0.
  EXPECT_EQ(world->countGroup1At(10.f, 210.f), 1);
  // 210 / 25 is row 8, the border cell holding the outside object; 230 / 25 is row 9, past the
  // grid. Such points, negative ones and NaN count 0.
  EXPECT_EQ(world->countGroup1At(10.f, 230.f), 0);
  EXPECT_EQ(world->countGroup1At(-1.f, 0.f), 0);
  EXPECT_EQ(world->countGroup2At(60.f, 60.f), 1);
  EXPECT_EQ(world->countGroup2At(std::nanf(""), 60.f), 0);
}

TEST_F(BroadPhaseTest, APairSharingSeveralCellsIsProcessedOnce) {
  // The boxes span 28..92 and 48..112, so they share cells 1 to 3 on both axes: nine cells, yet
  // one pair and one contact each.
  WorldObject& a = place("box64", 60.f, 60.f);
  WorldObject& b = place("box64", 80.f, 80.f);
  solid(a);
  solid(b);
  EXPECT_EQ(pairs(), 1);
  ASSERT_EQ(world->pairs().count(), 1);
  EXPECT_EQ(world->pairs().at(0).first, a.index());
  EXPECT_EQ(world->pairs().at(0).second, b.index());
  EXPECT_EQ(a.body.contactCount, 1);
  EXPECT_EQ(b.body.contactCount, 1);
  EXPECT_EQ(a.body.contacts[0], &b);

  // A second search starts from an empty set.
  EXPECT_EQ(pairs(), 1);
}

TEST_F(BroadPhaseTest, MasksAndOwnersDecideWhoPairs) {
  struct Case {
    const char* what;
    int groupA, collideA, groupB, collideB;
    bool aOwnsB, bOwnsA;
    int pairs, contactsOfA, contactsOfB;
  };
  // A pair needs one side's collide mask to meet the other's group, and only the side that notices
  // gets a contact. With groups 1 and 2 and collide masks 2 and 0, a notices b but not the
  // reverse. Ownership in either direction rules the pair out.
  const Case cases[] = {
      {"both notice", 1, 1, 1, 1, false, false, 1, 1, 1},
      {"only a notices b", 1, 2, 2, 0, false, false, 1, 1, 0},
      {"only b notices a", 1, 0, 2, 1, false, false, 1, 0, 1},
      {"nobody notices", 1, 4, 2, 8, false, false, 0, 0, 0},
      {"a owns b", 1, 1, 1, 1, true, false, 0, 0, 0},
      {"b owns a", 1, 1, 1, 1, false, true, 0, 0, 0},
      {"a neither belongs nor notices", 0, 0, 1, -1, false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    world->clear();
    WorldObject& a = place("box16", 50.f, 50.f);
    WorldObject& b = place("box16", 60.f, 55.f);
    a.setGroup(c.groupA, 2, c.bOwnsA ? &b : nullptr);
    a.setCollideMasks(c.collideA, 0, 0);
    b.setGroup(c.groupB, 2, c.aOwnsB ? &a : nullptr);
    b.setCollideMasks(c.collideB, 0, 0);
    EXPECT_EQ(pairs(), c.pairs) << c.what;
    EXPECT_EQ(a.body.contactCount, c.contactsOfA) << c.what;
    EXPECT_EQ(b.body.contactCount, c.contactsOfB) << c.what;
  }
}

TEST_F(BroadPhaseTest, ChunksGrowAndTrimPastTwoPartlyFilledOnes) {
  auto chunksOf = [&](int cx, int cy) {
    int n = 0;
    for (const CellChunk* chunk = world->cell(cx, cy)->head; chunk; chunk = chunk->next) {
      ++n;
    }
    return n;
  };
  std::vector<WorldObject*> crowd;
  for (int i = 0; i < 70; ++i) {
    // All 70 boxes span 106..114 and so land in cell (4, 4) alone, filling chunks of 32, 32 and 6.
    crowd.push_back(&place("box8", 110.f, 110.f));
    solid(*crowd.back());
  }
  pairs();
  EXPECT_EQ(chunksOf(4, 4), 3);
  EXPECT_EQ(world->pairs().count(), 70 * 69 / 2);
  for (int i = 10; i < 70; ++i) {
    crowd[static_cast<std::size_t>(i)]->kill();
  }
  // Trimming goes by the previous fill: of 32, 32 and 6 only the last chunk is partly filled, so
  // all three stay for now.
  pairs(); // 32, 32 and 6 emptied, then 10
  EXPECT_EQ(chunksOf(4, 4), 3);
  EXPECT_EQ(world->pairs().count(), 45);
  pairs(); // 10, 0 and 0: the third goes
  EXPECT_EQ(chunksOf(4, 4), 2);
}

TEST_F(BroadPhaseTest, OverlapsAnyAndCastSegment) {
  WorldObject& wall = place("box16", 100.f, 100.f); // 92..108
  wall.setGroup(4, 2, nullptr);
  wall.setCollideMasks(1, 0, 0);
  WorldObject& shooter = place("box8", 20.f, 100.f);
  shooter.setGroup(4, 2, nullptr);
  shooter.setCollideMasks(1, 0, 0);
  // The queries below look in the cells, so the grid has to be filled first.
  pairs();

  EXPECT_TRUE(world->overlapsAny(box(90, 90, 95, 95), 4, nullptr));
  EXPECT_FALSE(world->overlapsAny(box(90, 90, 95, 95), 8, nullptr));
  EXPECT_FALSE(world->overlapsAny(box(90, 90, 95, 95), 4, &wall));
  CollisionShape high = box(90, 90, 95, 95);
  high.bottom = 20.f;
  high.top = 30.f;
  EXPECT_FALSE(world->overlapsAny(high, 4, nullptr));

  Vector2 hit;
  // The segment starts inside the shooter's own box, which is also in group 4, so the shooter must
  // be passed as the object to ignore.
  EXPECT_TRUE(world->castSegment({20, 100}, {180, 100}, 0, 10, 4, &shooter, hit));
  // Five of the ten passes hit: the window is 160 / 32 long at the end.
  EXPECT_GE(hit.x, 92.f);
  EXPECT_LE(hit.x, 92.f + 5.f);
  EXPECT_FLOAT_EQ(hit.y, 100.f);
  // Without a hit, the output is the segment's end point.
  EXPECT_FALSE(world->castSegment({20, 100}, {180, 100}, 0, 10, 0, &shooter, hit));
  EXPECT_EQ(hit, Vector2(180, 100));
  EXPECT_FALSE(world->castSegment({20, 150}, {180, 150}, 0, 10, 4, &shooter, hit));
  EXPECT_EQ(hit, Vector2(180, 150));
  // A segment of length 0 is a point test.
  EXPECT_TRUE(world->castSegment({100, 100}, {100, 100}, 0, 10, 4, nullptr, hit));
  EXPECT_FALSE(world->castSegment({150, 100}, {150, 100}, 0, 10, 4, nullptr, hit));
}

TEST_F(BroadPhaseTest, NearestAndRoundRobinTargets) {
  WorldObject& far = place("bare", 100.f, 0.f);
  far.attackMask = 2;
  WorldObject& other = place("bare", 1.f, 0.f);
  other.attackMask = 4;
  WorldObject& near = place("bare", 30.f, 0.f);
  near.attackMask = 2 | 8;
  WorldObject& tie = place("bare", -30.f, 0.f);
  tie.attackMask = 2;
  // The object at distance 1 lacks bit 2, so it is passed over despite being closest.
  EXPECT_EQ(world->findNearest(2, Vector3()), &near); // the lower slot of the two at 30
  EXPECT_EQ(world->findNearest(4, Vector3()), &other);
  EXPECT_EQ(world->findNearest(16, Vector3()), nullptr);

  TargetCursor cursor;
  std::vector<const WorldObject*> seen;
  // Each call examines one slot and moves the cursor on, whether or not that slot qualifies; a
  // target is replaced only by a strictly nearer one.
  for (int call = 0; call < 5; ++call) {
    world->searchTarget(cursor, Vector3(), 2);
    seen.push_back(cursor.current.get());
  }
  // Slot 0 is taken at once; slot 2 is nearer; slot 3 only ties; then slot
  // 0 again after high.
  EXPECT_EQ(seen, (std::vector<const WorldObject*>{&far, &far, &near, &near, &near}));
  // Five calls over four slots wrap round, leaving slot 1 next.
  EXPECT_EQ(cursor.nextIndex, 1);
  near.kill();
  world->searchTarget(cursor, Vector3(), 2); // slot 1 does not qualify
  EXPECT_EQ(cursor.current.get(), nullptr);
  world->searchTarget(cursor, Vector3(), 2); // slot 2 is dead
  world->searchTarget(cursor, Vector3(), 2);
  EXPECT_EQ(cursor.current.get(), &tie);

  TargetCursor none;
  world->searchTarget(none, Vector3(), 16);
  world->searchTarget(none, Vector3(), 16);
  EXPECT_FALSE(none.current.isValid());
  EXPECT_EQ(none.nextIndex, 2);
}

TEST_F(BroadPhaseTest, AGridWithoutCellsFindsNothing) {
  // The maximum lies below the minimum, so there are no cells. The two boxes overlap, yet update
  // finds no pair, and cell() returns null even for (0, 0).
  world->setGrid(0.f, 0.f, -30.f, -30.f, 25.f, 25.f);
  WorldObject& a = place("box16", 0.f, 0.f);
  WorldObject& b = place("box16", 4.f, 0.f);
  solid(a);
  solid(b);
  EXPECT_EQ(world->update(nullptr), 0);
  EXPECT_EQ(a.body.contactCount, 0);
  EXPECT_EQ(a.body.push, Vector2());
  EXPECT_FALSE(world->overlapsAny(box(-5, -5, 5, 5), -1, nullptr));
  Vector2 hit;
  EXPECT_FALSE(world->castSegment({-50, 0}, {50, 0}, 0, 10, -1, nullptr, hit));
  EXPECT_EQ(world->countGroup1At(0.f, 0.f), 0);
  EXPECT_EQ(world->cell(0, 0), nullptr);
}

} // namespace
