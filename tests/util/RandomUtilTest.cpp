#include "util/math/RandomUtil.h"

#include "util/service/Services.h"

#include <gtest/gtest.h>

#include <cmath>

using GameLib::Math::Random;
using GameLib::Math::Vector3;

namespace {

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
