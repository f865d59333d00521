#include "battle/world/CollisionBody.h"
#include "battle/world/World.h"

#include "battle/WorldTestSupport.h"

#include "GameLib/Math/Functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using GameLib::Math::Vector2;
using WorldTest::WallMap;
using WorldTest::WorldFixture;

namespace {

class CollisionResponseTest : public WorldFixture {
protected:
  void SetUp() override {
    WorldFixture::SetUp();
    world->setGrid(-200.f, -200.f, 200.f, 200.f, 25.f, 25.f);
  }
  // Pushed out of the map's walls only.
  static void onMap(WorldObject& object, int react = 1, int bound = 0) { object.setStaticMasks(-1, react, bound); }
  // An object-shaped body for the push-out searches, with walls of its own.
  static CollisionBody boxBody(float halfSize) {
    CollisionShape box;
    box.setRectangle(Math::Rectangle(-halfSize, -halfSize, halfSize, halfSize));
    box.top = 10.f;
    CollisionBody body;
    body.setShape(box);
    return body;
  }
  WallMap map;
};

TEST_F(CollisionResponseTest, ContactListsKeepTheFirstEightAndWallsTheFirstSixteen) {
  WorldObject& body = place("box32", 0.f, 0.f);
  body.setGroup(1, 2, nullptr);
  body.setCollideMasks(2, 2, 0);
  std::vector<WorldObject*> crowd;
  for (int i = 0; i < 10; ++i) {
    crowd.push_back(&place("box8", -10.f + 2.f * static_cast<float>(i), 17.f)); // across the top edge
    crowd.back()->setGroup(2, 2, nullptr);
  }
  world->update(nullptr);
  ASSERT_EQ(body.body.contactCount, CollisionBody::contactCapacity);
  for (int i = 0; i < CollisionBody::contactCapacity; ++i) {
    EXPECT_TRUE(body.body.hasContact(crowd[static_cast<std::size_t>(i)])) << i;
  }
  EXPECT_FALSE(body.body.hasContact(crowd[8]));
  EXPECT_FALSE(body.body.hasContact(crowd[9]));
  EXPECT_EQ(body.body.walls.edgeCount, ContactBlock::capacity);
  EXPECT_EQ(crowd[0]->body.contactCount, 0); // their collide masks are 0
}

TEST_F(CollisionResponseTest, ShapesTouchingAtOnePointRecordEachOther) {
  WorldObject& a = place("box16", 0.f, 0.f);
  WorldObject& b = place("box16", 16.f, 16.f);
  a.setGroup(1, 2, nullptr);
  a.setCollideMasks(1, 0, 0);
  b.setGroup(1, 2, nullptr);
  b.setCollideMasks(1, 0, 1);
  EXPECT_EQ(world->update(nullptr), 1);
  EXPECT_TRUE(a.body.hasContact(&b));
  EXPECT_TRUE(b.body.hasContact(&a));
  EXPECT_EQ(b.body.repellerCount, 1);
  EXPECT_EQ(b.body.repellers[0], Vector2(0.f, 0.f));
}

TEST_F(CollisionResponseTest, ASinkingCircleIsPushedStraightOutOfTheFloor) {
  map.addSegment({-100, 0}, {100, 0}); // left normal up
  WorldObject& ball = place("disc10", 20.f, 7.f);
  onMap(ball);
  ball.setGroup(0, 2, nullptr); // not in the grid, still pushed by the map
  world->update(&map);
  EXPECT_EQ(ball.body.mapHits, 1);
  EXPECT_EQ(ball.body.push.x, 0.f);
  EXPECT_NEAR(ball.body.push.y, 3.01f, 1e-4f);
  EXPECT_NEAR(ball.position.y.position, 10.01f, 1e-4f);
  EXPECT_NEAR(ball.worldPosition().y, 10.01f, 1e-4f);
  EXPECT_EQ(map.lastMask, -1);

  // A box on a floor 5 degrees off: straight up as well.
  const float s = GameLib::Math::sin(5.f);
  const float c = GameLib::Math::cos(5.f);
  map.segments.clear();
  map.addSegment({-100.f * c, -100.f * s - 10.f}, {100.f * c, 100.f * s - 10.f});
  WorldObject& box = place("box16", 0.f, -2.f); // its bottom-right corner 0.7 deep
  onMap(box);
  world->update(&map);
  EXPECT_EQ(box.body.push.x, 0.f);
  EXPECT_NEAR(box.body.push.y, 0.7f, 0.011f);

  // Without a static collide mask the map is not asked.
  const int queries = map.queries;
  box.setStaticMasks(0, -1, -1);
  ball.setStaticMasks(0, -1, -1);
  world->update(&map);
  EXPECT_EQ(map.queries, queries);
}

TEST_F(CollisionResponseTest, HigherPriorityWallsAreResolvedFirst) {
  // A box sinking 2 into a floor and 0.5 into a slanted wall at its
  // bottom-left corner (the wall's normal points up and right).
  const float depth = 0.5f * std::sqrt(2.f);
  const float k = -16.f + depth; // the wall is x + y = k
  CollisionBody body = boxBody(8.f);
  auto withPriorities = [&](int floor, int slant) {
    CollisionBody b = body;
    b.walls.addEdge(Math::Segment({-100, -6}, {100, -6}), floor);
    b.walls.addEdge(Math::Segment({-30, k + 30}, {10, k - 10}), slant);
    return b.hardPush();
  };
  // The floor first: its push up clears the slant too.
  const Vector2 floorFirst = withPriorities(10, 2);
  EXPECT_NEAR(floorFirst.x, 0.f, 1e-6f);
  EXPECT_NEAR(floorFirst.y, 2.f, 0.011f);
  EXPECT_GT(floorFirst.y, 2.f);
  // Equal priorities: the smaller push first (the slant), then the floor
  // within the cone it leaves.
  for (const Vector2& push : {withPriorities(2, 2), withPriorities(2, 10)}) {
    EXPECT_NEAR(push.x, 0.5f / std::sqrt(2.f), 0.011f);
    EXPECT_NEAR(push.y, 2.f, 0.011f);
  }

  // A wall of the highest priority that needs no push ends the resolution.
  CollisionBody untouched = body;
  untouched.walls.addEdge(Math::Segment({-100, -50}, {100, -50}), 10);
  untouched.walls.addEdge(Math::Segment({-100, -6}, {100, -6}), 2);
  EXPECT_EQ(untouched.hardPush(), Vector2());
  untouched.walls.edges[0].priority = 1;
  EXPECT_NEAR(untouched.hardPush().y, 2.f, 0.011f);
}

TEST_F(CollisionResponseTest, AnInsideCornerIsLeftWallByWall) {
  // The floor needs 2, the left wall 3; the estimate (3, 3) is longer than
  // either, so the floor goes first and the wall after it.
  map.addSegment({-100, -6}, {100, -6});
  map.addSegment({-5, 100}, {-5, -100});
  WorldObject& box = place("box16", 0.f, 0.f);
  onMap(box);
  world->update(&map);
  EXPECT_EQ(box.body.walls.edgeCount, 2);
  EXPECT_NEAR(box.body.push.x, 3.f, 0.011f);
  EXPECT_NEAR(box.body.push.y, 2.f, 0.011f);
  EXPECT_GT(box.body.push.x, 3.f);
  EXPECT_GT(box.body.push.y, 2.f);

  // A map wall and an object's wall: the map's (priority 10) first.
  map.segments.pop_back();
  WorldObject& pushed = place("box16", 100.f, 100.f);
  onMap(pushed);
  pushed.setGroup(1, 2, nullptr);
  pushed.setCollideMasks(2, 2, 0);
  WorldObject& wall = place("box64", 139.f, 100.f); // its left edge at 107
  wall.setGroup(2, 2, nullptr);
  map.addSegment({0, 94}, {200, 94});
  world->update(&map);
  EXPECT_NEAR(pushed.body.push.x, -1.f, 0.011f);
  EXPECT_NEAR(pushed.body.push.y, 2.f, 0.011f);
  EXPECT_EQ(wall.body.push, Vector2());
}

TEST_F(CollisionResponseTest, RepellersPushSoftlyAndOneWayWallsOnlyFromTheLeft) {
  // A repeller 4 units away pushes by 1.5 R / 4 away from it.
  WorldObject& ball = place("disc10", 0.f, 0.f);
  ball.setGroup(1, 2, nullptr);
  ball.setCollideMasks(2, 0, 2);
  WorldObject& pebble = place("disc4", 4.f, 0.f);
  pebble.setGroup(2, 2, nullptr);
  world->update(nullptr);
  EXPECT_NEAR(ball.body.push.x, -3.75f, 1e-5f);
  EXPECT_EQ(ball.body.push.y, 0.f);

  // At the very centre: by R in a random direction.
  WorldObject& box = place("box16", 100.f, 100.f);
  box.setGroup(1, 2, nullptr);
  box.setCollideMasks(2, 0, 2);
  WorldObject& core = place("disc4", 100.f, 100.f);
  core.setGroup(2, 2, nullptr);
  world->update(nullptr);
  EXPECT_NEAR(std::sqrt(box.body.push.squareLength()), 8.f * std::sqrt(2.f), 1e-4f);

  // One-way map walls (static bound): the segment runs down, so its left
  // side is +x.
  map.addSegment({-100, 100}, {-100, -100});
  WorldObject& right = place("box16", -95.f, 0.f);
  onMap(right, 0, 1);
  WorldObject& left = place("box16", -105.f, 0.f);
  onMap(left, 0, 1);
  map.addCircle({-150, -150}, 5.f);
  WorldObject& onCircle = place("box16", -144.f, -150.f);
  onMap(onCircle, 0, 1);
  world->update(&map);
  EXPECT_EQ(right.body.repellerCount, 1);
  EXPECT_EQ(right.body.repellers[0], Vector2(-100.f, 0.f));
  EXPECT_NEAR(right.body.push.x, 1.5f * 8.f * std::sqrt(2.f) / 5.f, 1e-4f);
  EXPECT_EQ(left.body.mapHits, 1);
  EXPECT_EQ(left.body.repellerCount, 0);
  EXPECT_EQ(left.body.push, Vector2());
  EXPECT_EQ(onCircle.body.repellerCount, 1);
  EXPECT_GT(onCircle.body.push.x, 0.f);
}

TEST_F(CollisionResponseTest, TheConeKeepsPushesOutOfWallsAlreadyLeft) {
  PushCone cone;
  EXPECT_TRUE(cone.isEmpty());
  EXPECT_EQ(cone.clamp({3, 4}).direction, Vector2(3, 4));
  cone.add(Math::Segment({0, 0}, {10, 0})); // a floor: anything upward
  EXPECT_EQ(cone.first, Vector2(10, 0));
  EXPECT_EQ(cone.second, Vector2(-10, 0));
  struct Case {
    Vector2 v;
    Vector2 expected;
    bool ambiguous;
  };
  const Case floorCases[] = {
      {{1, 5}, {1, 5}, false},  {{-3, 1}, {-3, 1}, false},
      {{5, 0}, {5, 0}, false},  {{0, -2}, {1, 0}, true}, // straight into the floor: either side
      {{1, -2}, {1, 0}, false},
  };
  for (const Case& c : floorCases) {
    const PushDirection d = cone.clamp(c.v);
    EXPECT_EQ(d.direction, c.expected) << c.v.x << "," << c.v.y;
    EXPECT_EQ(d.ambiguous, c.ambiguous) << c.v.x << "," << c.v.y;
  }
  cone.add(Math::Segment({0, 10}, {0, 0})); // and a left wall: up and right
  EXPECT_EQ(cone.first, Vector2(10, 0));
  EXPECT_EQ(cone.second, Vector2(0, 10));
  EXPECT_EQ(cone.clamp({-1, -1}).direction, Vector2()); // against both
  EXPECT_EQ(cone.clamp({-1, 3}).direction, Vector2(0, 1));
  EXPECT_EQ(cone.clamp({2, 2}).direction, Vector2(2, 2));

  // Normals snap to an axis within about 11.3 degrees.
  const PushCone open;
  EXPECT_EQ(open.edgeNormal(Math::Segment({0, 0}, {10, 1.9f})).direction, Vector2(0, 10));
  EXPECT_EQ(open.edgeNormal(Math::Segment({0, 0}, {10, 2.1f})).direction, Vector2(-2.1f, 10));
  EXPECT_EQ(open.awayFrom(Math::Circle({0, 0}, 1), {-5, 0.5f}).direction, Vector2(-5, 0));
}

TEST_F(CollisionResponseTest, DegenerateCasesGiveNoPushAndNoContact) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  WorldObject& normal = place("box16", 0.f, 0.f);
  solid(normal);
  onMap(normal);
  for (float bad : {nan, inf, -inf}) {
    WorldObject& lost = place("box16", bad, 0.f);
    solid(lost);
    onMap(lost);
  }
  WorldObject& lostCircle = place("disc8", nan, nan);
  solid(lostCircle);
  onMap(lostCircle);
  map.addSegment({-100, -7}, {100, -7});
  map.addSegment({3, 3}, {3, 3}); // length 0, inside the box
  for (int frame = 0; frame < 3; ++frame) {
    world->update(&map);
  }
  EXPECT_EQ(normal.body.contactCount, 0);
  EXPECT_TRUE(std::isfinite(normal.position.x.position));
  EXPECT_NEAR(normal.position.y.position, 1.f, 0.02f);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(world->object(i).body.push, Vector2()) << i;
  }

  // A wall of length 0 alone pushes nothing, also as a one-way wall.
  CollisionBody body = boxBody(8.f);
  body.walls.addEdge(Math::Segment({3, 3}, {3, 3}), 10);
  EXPECT_EQ(body.hardPush(), Vector2());
  body.addOneWayEdge(Math::Segment({3, 3}, {3, 3}));
  EXPECT_EQ(body.repellerCount, 0);
}

} // namespace
