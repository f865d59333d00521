#include "GameLib/Math/Random.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using GameLib::Math::Random;

// Frozen output of the seeding and warm-up (x = seed, y = x * 1812433253 + 1,
// z and w likewise, 16 draws discarded, then xorshift128). Archives and save
// files are scrambled with this sequence, so it must never change. The table
// was computed by a separate implementation of the same algorithm; for seed
// 0 the state before the warm-up is x = 0, y = 1, z = 1812433254,
// w = 1900727103.
TEST(Random, GoldenSequences) {
  const struct {
    std::uint32_t seed;
    std::uint32_t values[10];
  } cases[] = {
      {0u, {3845805992u, 1310954341u, 2844738307u, 2747677068u, 2490809675u, 3332156443u, 366508176u, 2269129214u,
            2801615032u, 2233654280u}},
      {12345u, {1101335942u, 1334830976u, 75658545u, 481475010u, 1964134127u, 1167135786u, 1387121236u,
                3679982954u, 1020943832u, 4045876781u}},
      {0xFFFFFFFFu, {2637887079u, 2035710058u, 1007958031u, 4124558252u, 3205798591u, 1967861791u, 3892488953u,
                     2743328502u, 3092867419u, 2495511943u}},
  };
  for (const auto& c : cases) {
    Random r = Random::create(c.seed);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(r.getNext(), c.values[i]) << "seed " << c.seed << " draw " << i;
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
