#ifndef GAMELIB_MATH_RANDOM_H
#define GAMELIB_MATH_RANDOM_H

// A xorshift128 random generator as a shared handle: copies draw from the
// same sequence, which lives until the last copy is released. A
// default-constructed handle is empty; drawing from an empty handle halts.
// The sequence of a seed is fixed (archives and saves are scrambled with
// it): x = seed, y = x × 1812433253 + 1, z = y × 1812433253 + 1,
// w = z × 1812433253 + 1 (32-bit); no draws are discarded here.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace GameLib::Math {

class Random {
public:
  Random() = default;
  static Random create(std::uint32_t seed);

  // The next raw 32-bit value. Inline: the scrambler draws once per byte.
  std::uint32_t getNext() const {
    if (!mState) {
      haltEmpty();
    }
    return mState->next();
  }
  // The next count raw values, as count calls of getNext give them; the state
  // stays in registers for the whole run (the scrambler draws once per byte).
  void getNext(std::uint32_t* values, std::size_t count) const {
    if (!mState) {
      haltEmpty();
    }
    State s = *mState;
    for (std::size_t i = 0; i < count; ++i) {
      values[i] = s.next();
    }
    *mState = s;
  }
  // (next & 0x7FFFFFFF) % n: an integer in [0, n); 0 for n <= 0. Every call
  // draws once, whatever n is, so the sequence depends only on the calls.
  int getInt(int n) const {
    const std::uint32_t value = getNext() & 0x7FFFFFFFu;
    return n <= 0 ? 0 : static_cast<int>(value % static_cast<std::uint32_t>(n));
  }
  // (next >> 8) / 2^24 × x: a float in [0, x) (for x > 0).
  float getFloat(float x) const;

  // Drops this handle's reference; the handle becomes empty.
  void release();
  explicit operator bool() const { return mState != nullptr; }
  bool operator==(const Random& other) const { return mState == other.mState; }

  struct State {
    std::uint32_t x, y, z, w;
    std::uint32_t next() {
      const std::uint32_t t = x ^ (x << 11);
      x = y;
      y = z;
      z = w;
      w = (w ^ (w >> 19)) ^ (t ^ (t >> 8));
      return w;
    }
  };

private:
  [[noreturn]] static void haltEmpty();
  std::shared_ptr<State> mState;
};

} // namespace GameLib::Math

#endif
