#include "util/math/RandomUtil.h"
#include "util/math/WeightTable.h"

#include "support/HaltCatcher.h"
#include "util/service/Services.h"

#include "GameLib/Math/Functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

using GameLib::Math::Random;
using GameLib::Math::Vector3;

constexpr std::uint32_t seed = 12345;

// Two generators of one seed: the one under test and a twin that replays
// the draws each operation is meant to make, in their order.
struct Twins {
  Random tested = Random::create(seed);
  Random twin = Random::create(seed);
  // True when both have drawn the same number of values.
  bool inStep() const { return tested.getNext() == twin.getNext(); }
};

TEST(RandomUtilTest, SignedValuesDrawTheCoinFirstAndOnlyForGivenAxes) {
  Twins g;
  for (int i = 0; i < 64; ++i) {
    const float value = RandomUtil::signedFloat(g.tested, 10.f);
    const bool negative = g.twin.getInt(2) != 0;
    const float magnitude = g.twin.getFloat(10.f);
    EXPECT_EQ(value, negative ? -magnitude : magnitude);
  }
  EXPECT_EQ(RandomUtil::coin(g.tested), g.twin.getInt(2) == 0);

  // (0, 5, 0): one coin and one float for y; x and z stay 0.
  Vector3 out(1.f, 1.f, 1.f);
  RandomUtil::signedVector(g.tested, out, 0.f, 5.f, 0.f);
  const bool negative = g.twin.getInt(2) != 0;
  const float y = g.twin.getFloat(5.f);
  EXPECT_EQ(out.x, 0.f);
  EXPECT_EQ(out.y, negative ? -y : y);
  EXPECT_EQ(out.z, 0.f);
  EXPECT_TRUE(g.inStep());

  // The vector form draws x, y, z in that order.
  RandomUtil::signedVector(g.tested, out, Vector3(1.f, 2.f, 3.f));
  for (int axis = 0; axis < 3; ++axis) {
    const bool flip = g.twin.getInt(2) != 0;
    const float v = g.twin.getFloat(static_cast<float>(axis + 1));
    EXPECT_EQ(out[axis], flip ? -v : v) << axis;
  }
  EXPECT_TRUE(g.inStep());
}

TEST(RandomUtilTest, DirectionsDrawYawThenPitch) {
  Twins g;
  Vector3 out;
  // Empty ranges still draw both values and give the fixed unit vector.
  RandomUtil::direction(out, g.tested, 90.f, 90.f, 0.f, 0.f);
  EXPECT_NEAR(out.x, 0.f, 1e-6f);
  EXPECT_NEAR(out.y, 1.f, 1e-6f);
  EXPECT_NEAR(out.z, 0.f, 1e-6f);
  g.twin.getNext();
  g.twin.getNext();
  EXPECT_TRUE(g.inStep());

  RandomUtil::directionSpread(out, g.tested, 90.f, 30.f);
  const float yaw = -45.f + g.twin.getFloat(90.f);
  const float pitch = -15.f + g.twin.getFloat(30.f);
  EXPECT_FLOAT_EQ(out.x, GameLib::Math::cos(yaw) * GameLib::Math::cos(pitch));
  EXPECT_FLOAT_EQ(out.y, GameLib::Math::sin(yaw) * GameLib::Math::cos(pitch));
  EXPECT_FLOAT_EQ(out.z, GameLib::Math::sin(pitch));

  // A planar vector: the length first, then a direction over the circle.
  RandomUtil::planarVector(out, g.tested, 12.f);
  const float r = g.twin.getFloat(12.f);
  const float angle = -180.f + g.twin.getFloat(360.f);
  g.twin.getNext(); // the pitch of an empty range
  EXPECT_FLOAT_EQ(out.x, GameLib::Math::cos(angle) * r);
  EXPECT_FLOAT_EQ(out.y, GameLib::Math::sin(angle) * r);
  EXPECT_EQ(out.z, 0.f);
  EXPECT_TRUE(g.inStep());
}

// The same seed gives the same values on every build (replays and the
// battle's determinism rest on it); the values follow the generator's
// documented sequence, worked out apart from the kit.
TEST(RandomUtilTest, AFixedSeedGivesFixedValues) {
  Random random = Random::create(seed);
  Vector3 spread;
  RandomUtil::signedVector(random, spread, 8.f, 8.f, 0.f);
  WeightTable table;
  table.reset(3);
  table.add(1.f, 10);
  table.add(2.f, 20);
  table.add(3.f, 30);
  int picks[6];
  for (int& p : picks) {
    p = table.pick(12.f, random);
  }
  const float values[3] = {spread.x, spread.y, RandomUtil::signedFloat(random, 100.f)};
  EXPECT_EQ(values[0], 6.84218025f);
  EXPECT_EQ(values[1], -2.59242916f);
  EXPECT_EQ(values[2], 29.2080879f);
  EXPECT_EQ(std::vector<int>(std::begin(picks), std::end(picks)), (std::vector<int>{20, 30, 30, -1, -1, 30}));
}

TEST(WeightTableTest, PickGivesNothingBeyondTheSumAndFollowsTheWeights) {
  Twins g;
  WeightTable table;
  table.reset(2);
  table.add(1.f, 7);
  table.add(1.f, 9);
  EXPECT_FLOAT_EQ(table.sum(), 2.f);
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 4000; ++i) {
    const int id = table.pick(4.f, g.tested);
    const float r = g.twin.getFloat(4.f);
    ASSERT_EQ(id, r < 1.f ? 7 : r < 2.f ? 9 : -1);
    ++counts[id == 7 ? 0 : id == 9 ? 1 : 2];
  }
  EXPECT_NEAR(counts[0], 1000, 100); // chances 1/4, 1/4, 1/2
  EXPECT_NEAR(counts[1], 1000, 100);
  EXPECT_NEAR(counts[2], 2000, 100);

  // A total below the sum counts as the sum: something is always picked.
  for (int i = 0; i < 100; ++i) {
    EXPECT_NE(table.pick(0.5f, g.tested), -1);
  }
  // The second form of add uses the entry's index as its id.
  WeightTable byIndex;
  byIndex.reset(2);
  byIndex.add(0.f);
  byIndex.add(5.f);
  EXPECT_EQ(byIndex.pickRetry(g.tested), 1);
}

TEST(WeightTableTest, PickRetryOfNothingGivesZeroAfter1024Draws) {
  for (int capacity : {0, 3}) {
    Twins g;
    WeightTable table;
    table.reset(capacity);
    for (int i = 0; i < capacity; ++i) {
      table.add(0.f, 5 + i);
    }
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.pickRetry(g.tested), 0);
    for (int i = 0; i < 1024; ++i) {
      g.twin.getNext();
    }
    EXPECT_TRUE(g.inStep()) << capacity;
  }
}

TEST(WeightTableTest, AddingPastTheCapacityHalts) {
  WeightTable table;
  table.reset(1);
  table.add(1.f, 1);
  EXPECT_NE(QmTest::haltMessageOf([&] { table.add(1.f, 2); }).find("past the capacity 1"), std::string::npos);
}

TEST(WeightTableTest, TheGlobalFormsDrawFromTheGameGenerator) {
  ServiceRegistry services;
  Services::Scope scope(services);
  services.create<GameRandom>(seed);
  Random twin = Random::create(seed);
  WeightTable table;
  table.reset(1);
  table.add(1.f, 4);
  EXPECT_EQ(table.pick(2.f), twin.getFloat(2.f) < 1.f ? 4 : -1);
  EXPECT_EQ(table.pickRetry(), 4);
  twin.getNext();
  EXPECT_EQ(RandomUtil::generator().getNext(), twin.getNext());
}

TEST(RandomUtilTest, DirectionDrawsYawThenPitch) {
  const Random generator = Random::create(7u);
  const Random copy = Random::create(7u);
  Vector3 out;
  // An empty range still draws: the third value is the next one's.
  RandomUtil::direction(out, generator, 90.f, 90.f, 0.f, 0.f);
  EXPECT_NEAR(out.x, 0.f, 1e-6f);
  EXPECT_NEAR(out.y, 1.f, 1e-6f);
  EXPECT_EQ(out.z, 0.f);
  copy.getNext();
  copy.getNext();
  EXPECT_EQ(generator.getNext(), copy.getNext());

  for (int i = 0; i < 100; ++i) {
    RandomUtil::direction(out, generator, -180.f, 180.f, -30.f, 30.f);
    EXPECT_NEAR(out.x * out.x + out.y * out.y + out.z * out.z, 1.f, 1e-5f);
    EXPECT_LE(std::fabs(out.z), 0.5f + 1e-6f);
  }
}

TEST(RandomUtilTest, TheGameGeneratorIsAService) {
  ServiceRegistry services;
  Services::Scope inUse(services);
  services.create<GameRandom>(11u);
  const Random expected = Random::create(11u);
  EXPECT_EQ(RandomUtil::generator().getNext(), expected.getNext());
}

} // namespace
