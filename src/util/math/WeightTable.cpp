/*
 * Keeps weights and ids in two parallel arrays, filled after reset up to a fixed capacity. A pick
 * lays the weights end to end and finds the one a random number falls in, so entry order decides
 * which draw gives which id.
 */
#include "util/math/WeightTable.h"

#include "util/math/RandomUtil.h"

#include "GameLib/GameLib.h"

#include <string>

void WeightTable::reset(int capacity) {
  mCount = 0;
  mWeights.resize(capacity);
  mIds.resize(capacity);
}

void WeightTable::add(float weight, int id) {
  if (mCount >= mWeights.count()) {
    const std::string message =
        "WeightTable: entry " + std::to_string(mCount) + " added past the capacity " + std::to_string(mWeights.count());
    HALT(message.c_str());
  }
  mWeights[mCount] = weight;
  mIds[mCount] = id;
  ++mCount;
}

float WeightTable::sum() const {
  float total = 0.f;
  for (int i = 0; i < mCount; ++i) {
    total += mWeights[i];
  }
  return total;
}

bool WeightTable::isEmpty() const { return mWeights.isEmpty() || sum() == 0.f; }

int WeightTable::pick(float total, const GameLib::Math::Random& random) const {
  // A total below the sum would cut the chances of the last entries, so it is raised to the sum.
  const float s = sum();
  if (s > total) {
    total = s;
  }
  float r = random.getFloat(total);
  for (int i = 0; i < mCount; ++i) {
    // With weights 2 and 3 and a total of 10, r = 4 fails 4 < 2, becomes 2 and falls in the second
    // entry; r = 7 ends in -1. The strict comparison means a weight of 0 is not picked.
    if (r < mWeights[i]) {
      return mIds[i];
    }
    r -= mWeights[i];
  }
  return -1;
}

int WeightTable::pick(float total) const { return pick(total, RandomUtil::generator()); }

int WeightTable::pickRetry(const GameLib::Math::Random& random) const {
  const float s = sum();
  for (int attempt = 0; attempt < 1024; ++attempt) {
    const int id = pick(s, random);
    if (id != -1) {
      return id;
    }
  }
  return 0;
}

int WeightTable::pickRetry() const { return pickRetry(RandomUtil::generator()); }
