// A busy world stepped from a fixed seed: the same positions in every build
// (the committed hash holds for the optimised and the sanitizer builds),
// and once it runs steadily, no allocation per frame or per object.

#include "battle/world/World.h"

#include "battle/WorldTestSupport.h"
#include "render/AllocationCounter.h"

#include "GameLib/Math/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using GameLib::Math::Vector2;
using WorldTest::WallMap;
using WorldTest::WorldFixture;

namespace {

constexpr float arena = 320.f;

class WorldDeterminismTest : public WorldFixture {
protected:
  void SetUp() override {
    WorldFixture::SetUp();
    world->setGrid(-arena, -arena, arena, arena, 25.f, 25.f);
    // The arena's walls face inward (left normals); two pillars; a one-way
    // wall across the middle that repels group-2 objects upward.
    map.addSegment({-arena, -arena}, {arena, -arena});
    map.addSegment({arena, -arena}, {arena, arena});
    map.addSegment({arena, arena}, {-arena, arena});
    map.addSegment({-arena, arena}, {-arena, -arena});
    map.addCircle({-100, 80}, 30.f);
    map.addCircle({120, -60}, 20.f);
    map.addSegment({-200, 0}, {200, 0}, 2);
    random = GameLib::Math::Random::create(20240601u);
  }

  float uniform(float low, float high) const { return low + random.getFloat(high - low); }

  void populate(int count) {
    const char* models[] = {"box8", "box16", "box32", "disc4", "disc8", "disc10", "wide"};
    WorldObject* previous = nullptr;
    for (int i = 0; i < count; ++i) {
      WorldObject* object = world->create(model(models[i % 7]));
      ASSERT_NE(object, nullptr);
      object->position.x.position = uniform(-arena + 40.f, arena - 40.f);
      object->position.y.position = uniform(-arena + 40.f, arena - 40.f);
      object->position.x.velocity = uniform(-2.f, 2.f);
      object->position.y.velocity = uniform(-2.f, 2.f);
      if (i % 5 == 0) {
        object->rotation.z.velocity = uniform(-3.f, 3.f);
      }
      const int group = 1 << (i % 3);
      // Groups 1 and 2 are walls to each other; group 4 is repelled by them.
      object->setGroup(group, i % 4 == 0 ? 0 : 2, i % 10 == 1 ? previous : nullptr);
      object->setCollideMasks(-1, group == 4 ? 0 : 3, group == 4 ? 3 : 0);
      object->setStaticMasks(-1, 1, 2);
      object->attackMask = group;
      previous = object;
    }
  }

  // The owners' part of a frame: whatever met a map wall turns back, and a
  // short-lived shot is fired from a random spot.
  void frame() {
    for (int i = 0; i < World::objectCapacity; ++i) {
      WorldObject& object = world->object(i);
      if (object.isActive() && object.body.mapHits > 0) {
        object.position.x.velocity = -object.position.x.velocity;
        object.position.y.velocity = -object.position.y.velocity;
      }
    }
    if (WorldObject* shot = world->create(model("disc4"))) {
      shot->life = 20;
      shot->position.x.position = uniform(-arena, arena);
      shot->position.y.position = uniform(-arena, arena);
      shot->position.x.velocity = 4.f;
      shot->setGroup(8, 2, nullptr);
      shot->setCollideMasks(1, 0, 0);
    }
    pairTotal += world->update(&map);
  }

  std::uint64_t hash() const {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](const void* bytes, std::size_t size) {
      const auto* p = static_cast<const unsigned char*>(bytes);
      for (std::size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
      }
    };
    for (int i = 0; i < World::objectCapacity; ++i) {
      const WorldObject& object = world->object(i);
      if (!object.isActive()) {
        continue;
      }
      const float values[3] = {object.position.x.position, object.position.y.position, object.rotation.z.position};
      const int counts[2] = {object.body.contactCount, object.body.mapHits};
      mix(&i, sizeof i);
      mix(values, sizeof values);
      mix(counts, sizeof counts);
    }
    mix(&pairTotal, sizeof pairTotal);
    return h;
  }

  WallMap map;
  GameLib::Math::Random random;
  long long pairTotal = 0;
};

TEST_F(WorldDeterminismTest, SixHundredFramesGiveTheCommittedPositions) {
  populate(300);
  for (int i = 0; i < 600; ++i) {
    frame();
  }
  int active = 0;
  for (int i = 0; i < World::objectCapacity; ++i) {
    active += world->object(i).isActive() ? 1 : 0;
  }
  EXPECT_EQ(active, 300 + 19); // and the shots of the last 19 frames
  EXPECT_GT(pairTotal, 600 * 100);
  EXPECT_EQ(hash(), 4323165746835946945ull) << "pairs " << pairTotal;
}

TEST_F(WorldDeterminismTest, ASteadyWorldAllocatesNothing) {
  populate(300);
  for (int i = 0; i < 300; ++i) {
    frame();
  }
  AllocationCounter counter;
  for (int i = 0; i < 200; ++i) {
    frame();
  }
  EXPECT_EQ(counter.count(), 0);
}

} // namespace
