#ifndef QM_UTIL_MATH_RANDOMUTIL_H
#define QM_UTIL_MATH_RANDOMUTIL_H

// The one random generator all chance in the game draws from: a service,
// seeded with the calendar time when the game starts, or with a seed given
// for tests and replays.

#include "GameLib/Math/Random.h"
#include "GameLib/Math/Vector3.h"

#include <cstdint>

class GameRandom {
public:
  static constexpr const char* serviceName = "GameRandom";

  explicit GameRandom(std::uint32_t seed);
  ~GameRandom();
  GameRandom(const GameRandom&) = delete;
  GameRandom& operator=(const GameRandom&) = delete;

  // A seed from the calendar time.
  static std::uint32_t clockSeed();

  GameLib::Math::Random& generator() { return mGenerator; }
  std::uint32_t seed() const { return mSeed; }

private:
  GameLib::Math::Random mGenerator;
  std::uint32_t mSeed;
};

namespace RandomUtil {

// The running generator (halts when none runs).
GameLib::Math::Random& generator();

// A unit direction from angles in degrees: yaw = yawMin + getFloat(yawMax -
// yawMin), then pitch = pitchMin + getFloat(pitchMax - pitchMin) (both are
// drawn, also for an empty range); out = (cos yaw cos pitch, sin yaw cos
// pitch, sin pitch).
void direction(GameLib::Math::Vector3& out, const GameLib::Math::Random& generator, float yawMin, float yawMax,
               float pitchMin, float pitchMax);

} // namespace RandomUtil

#endif
