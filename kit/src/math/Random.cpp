/*
 * Seeded random numbers: create fills a four-word state held by a shared pointer, and release lets
 * go of it.
 */
#include "GameLib/Math/Random.h"

#include "GameLib/GameLib.h"

namespace GameLib::Math {

namespace {
constexpr std::uint32_t seedMultiplier = 1812433253u;
} // namespace

Random Random::create(std::uint32_t seed) {
  Random r;
  r.mState = std::make_shared<State>();
  State& s = *r.mState;
  s.x = seed;
  // Unsigned wraparound is intended; the + 1 makes seed 0 give y = 1.
  s.y = s.x * seedMultiplier + 1u;
  s.z = s.y * seedMultiplier + 1u;
  s.w = s.z * seedMultiplier + 1u;
  return r;
}

void Random::haltEmpty() { HALT("Random: drawing from an empty generator handle"); }

float Random::getFloat(float x) const {
  // The remaining 24 bits fit a float exactly, keeping the factor below 1.
  const std::uint32_t value = getNext() >> 8;
  return static_cast<float>(value) * (1.f / 16777216.f) * x;
}

void Random::release() { mState.reset(); }

} // namespace GameLib::Math
