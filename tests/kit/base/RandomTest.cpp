#include "GameLib/Math/Random.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using GameLib::Math::Random;

// Frozen output of the seeding (x = seed, y = x * 1812433253 + 1, z and w
// likewise, then xorshift128; callers discard draws themselves if they want). Archives and save
// files are scrambled with this sequence, so it must never change. The table
// was computed by a separate implementation of the same algorithm; for seed
// 0 the initial state is x = 0, y = 1, z = 1812433254,
// w = 1900727103.
TEST(Random, GoldenSequences) {
  const struct {
    std::uint32_t seed;
    std::uint32_t values[10];
  } cases[] = {
      {0u,
       {1900725526u, 1900725046u, 559298752u, 107093222u, 556206921u, 106114856u, 2522056474u, 2160081946u, 2577666568u,
        101794939u}},
      {12345u,
       {692788716u, 3673367756u, 558115199u, 1391799970u, 589364589u, 1622567041u, 1622784569u, 2613184690u,
        3207415090u, 1812774966u}},
      {0xFFFFFFFFu,
       {110471304u, 1451848272u, 305508131u, 3111582328u, 302830646u, 252329941u, 2969159072u, 3193064701u, 3398144613u,
        2485250166u}},
  };
  for (const auto& c : cases) {
    Random r = Random::create(c.seed);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(r.getNext(), c.values[i]) << "seed " << c.seed << " draw " << i;
    }
    // A bulk draw gives the same values and leaves the sequence where the
    // single draws would.
    Random bulk = Random::create(c.seed);
    std::uint32_t values[10] = {};
    bulk.getNext(values, 7);
    values[7] = bulk.getNext();
    bulk.getNext(values + 8, 2);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(values[i], c.values[i]) << "seed " << c.seed << " bulk draw " << i;
    }
  }
}

TEST(Random, GetIntAndGetFloatFollowTheRawValue) {
  Random raw = Random::create(77);
  Random r = Random::create(77);
  for (int n : {1, 2, 3, 256, 1000, 0x7FFFFFFF}) {
    for (int i = 0; i < 50; ++i) {
      const std::uint32_t next = raw.getNext();
      EXPECT_EQ(r.getInt(n), static_cast<int>((next & 0x7FFFFFFFu) % static_cast<std::uint32_t>(n)));
    }
  }
  for (float x : {1.f, 0.2f, 360.f, 1e6f}) {
    for (int i = 0; i < 50; ++i) {
      const std::uint32_t next = raw.getNext();
      EXPECT_EQ(r.getFloat(x), static_cast<float>(next >> 8) / 16777216.f * x);
    }
  }
}

TEST(Random, RangesHold) {
  Random r = Random::create(2024);
  bool sawZero = false;
  bool sawTop = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = r.getInt(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    sawZero |= v == 0;
    sawTop |= v == 6;
    const float f = r.getFloat(3.f);
    ASSERT_GE(f, 0.f);
    ASSERT_LT(f, 3.f);
  }
  EXPECT_TRUE(sawZero && sawTop);
}

TEST(Random, NonPositiveRangeGivesZeroAndStillDraws) {
  Random r = Random::create(5);
  Random same = Random::create(5);
  EXPECT_EQ(r.getInt(0), 0);
  EXPECT_EQ(r.getInt(-3), 0);
  same.getNext();
  same.getNext();
  EXPECT_EQ(r.getNext(), same.getNext());
}

TEST(Random, HandleCopiesShareOneSequence) {
  Random a = Random::create(9);
  Random b = a;
  EXPECT_TRUE(a == b);
  Random reference = Random::create(9);
  EXPECT_EQ(a.getNext(), reference.getNext());
  EXPECT_EQ(b.getNext(), reference.getNext()); // b continues where a left off
  a.release();
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(b.getNext(), reference.getNext());
}

TEST(Random, EmptyHandleHalts) {
  Random empty;
  EXPECT_FALSE(empty);
  EXPECT_NE(QmTest::haltMessageOf([&] { empty.getNext(); }).find("empty generator"), std::string::npos);
  EXPECT_NE(QmTest::haltMessageOf([&] { empty.getInt(4); }), "");
}
