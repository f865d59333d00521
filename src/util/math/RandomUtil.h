#ifndef QM_UTIL_MATH_RANDOMUTIL_H
#define QM_UTIL_MATH_RANDOMUTIL_H

// The one random generator all chance in the game draws from: a service,
// seeded with the calendar time when the game starts, or with a seed given
// for tests and replays. RandomUtil draws coins, signed values and random
// directions from a generator; every operation draws in a fixed order, so a
// seed gives the same results (replays and determinism tests rely on it).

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

using GameLib::Math::Random;
using GameLib::Math::Vector3;

// The running generator (halts when none runs).
Random& generator();

// True when getInt(2) is 0.
bool coin(const Random& random);
// getFloat(x) with a random sign: the coin is drawn first (getInt(2)), and
// a non-zero coin negates.
float signedFloat(const Random& random, float x);

// A unit vector: yaw = yawMin + getFloat(yawMax - yawMin), then pitch =
// pitchMin + getFloat(pitchMax - pitchMin) (degrees); out = (cos yaw cos
// pitch, sin yaw cos pitch, sin pitch). Both values are drawn even when a
// range is empty.
void direction(Vector3& out, const Random& random, float yawMin, float yawMax, float pitchMin, float pitchMax);
// direction with yaw in [-yawSpread/2, yawSpread/2] and pitch in
// [-pitchSpread/2, pitchSpread/2].
void directionSpread(Vector3& out, const Random& random, float yawSpread, float pitchSpread);
// A vector in the ground plane of random length below length: the length is
// drawn first, then a direction over the whole circle.
void planarVector(Vector3& out, const Random& random, float length);
// Each of x, y, z whose given value v is not 0 becomes signedFloat(v), in
// that order; the others stay 0 and draw nothing.
void signedVector(const Random& random, Vector3& out, float vx, float vy, float vz);
void signedVector(const Random& random, Vector3& out, const Vector3& v);

} // namespace RandomUtil

#endif
