#include "GameLib/Math/Random.h"

#include "GameLib/GameLib.h"

namespace GameLib::Math {

struct Random::State {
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

namespace {
constexpr int warmUpDraws = 16;
constexpr std::uint32_t seedMultiplier = 1812433253u;
} // namespace

Random Random::create(std::uint32_t seed) {
  Random r;
  r.state_ = std::make_shared<State>();
  State& s = *r.state_;
  s.x = seed;
  s.y = s.x * seedMultiplier + 1u;
  s.z = s.y * seedMultiplier + 1u;
  s.w = s.z * seedMultiplier + 1u;
  for (int i = 0; i < warmUpDraws; ++i) {
    s.next();
  }
  return r;
}

std::uint32_t Random::getNext() const {
  if (!state_) {
    HALT("Random: drawing from an empty generator handle");
  }
  return state_->next();
}

int Random::getInt(int n) const {
  const std::uint32_t value = getNext() & 0x7FFFFFFFu;
  if (n <= 0) {
    return 0;
  }
  return static_cast<int>(value % static_cast<std::uint32_t>(n));
}

float Random::getFloat(float x) const {
  const std::uint32_t value = getNext() >> 8;
  return static_cast<float>(value) * (1.f / 16777216.f) * x;
}

void Random::release() {
  state_.reset();
}

} // namespace GameLib::Math
