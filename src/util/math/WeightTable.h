#ifndef QM_UTIL_MATH_WEIGHTTABLE_H
#define QM_UTIL_MATH_WEIGHTTABLE_H

// A table of weighted outcomes for picking one at random (drops, unit
// choices): entry i has a weight and a result id. pick draws one float
// against a total that may exceed the weights' sum; what lies beyond the sum
// is the chance of no result, so callers give chances out of a fixed total.

#include "util/container/Array2D.h"

#include "GameLib/Math/Random.h"

class WeightTable {
public:
  // Empty, capacity n; the entries are added afterwards.
  void reset(int capacity);
  // Appends an entry; past the capacity it halts (a program error).
  void add(float weight, int id);
  // Appends an entry whose id is its own index.
  void add(float weight) { add(weight, mCount); }

  int count() const { return mCount; }
  int capacity() const { return mWeights.count(); }
  float weight(int i) const { return mWeights[i]; }
  int id(int i) const { return mIds[i]; }

  // The weights of the entries in use, added in index order.
  float sum() const;
  // No capacity, or a sum of 0.
  bool isEmpty() const;

  // A random float r below max(total, sum) walks the entries, each taking
  // away its weight: the id of the entry r falls in, or -1 past the last.
  int pick(float total, const GameLib::Math::Random& random) const;
  int pick(float total) const;
  // pick at the sum, up to 1024 times, until an id is found; 0 after 1024
  // misses (an empty table or one of zero weights).
  int pickRetry(const GameLib::Math::Random& random) const;
  int pickRetry() const;

private:
  int mCount = 0;
  Array2D<float> mWeights;
  Array2D<int> mIds;
};

#endif
