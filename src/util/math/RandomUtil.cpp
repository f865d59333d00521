#include "util/math/RandomUtil.h"

#include "util/service/Services.h"

#include "GameLib/Math/Functions.h"

#include <ctime>

GameRandom::GameRandom(std::uint32_t seed) : mGenerator(GameLib::Math::Random::create(seed)), mSeed(seed) {}

GameRandom::~GameRandom() { mGenerator.release(); }

std::uint32_t GameRandom::clockSeed() { return static_cast<std::uint32_t>(std::time(nullptr)); }

namespace RandomUtil {

Random& generator() { return Services::require<GameRandom>().generator(); }

bool coin(const Random& random) { return random.getInt(2) == 0; }

float signedFloat(const Random& random, float x) {
  const bool negative = random.getInt(2) != 0;
  const float value = random.getFloat(x);
  return negative ? -value : value;
}

void direction(Vector3& out, const Random& random, float yawMin, float yawMax, float pitchMin, float pitchMax) {
  const float yaw = yawMin + random.getFloat(yawMax - yawMin);
  const float pitch = pitchMin + random.getFloat(pitchMax - pitchMin);
  const float flat = GameLib::Math::cos(pitch);
  out.set(GameLib::Math::cos(yaw) * flat, GameLib::Math::sin(yaw) * flat, GameLib::Math::sin(pitch));
}

void directionSpread(Vector3& out, const Random& random, float yawSpread, float pitchSpread) {
  direction(out, random, -yawSpread * 0.5f, yawSpread * 0.5f, -pitchSpread * 0.5f, pitchSpread * 0.5f);
}

void planarVector(Vector3& out, const Random& random, float length) {
  const float r = random.getFloat(length);
  directionSpread(out, random, 360.f, 0.f);
  out *= r;
}

void signedVector(const Random& random, Vector3& out, float vx, float vy, float vz) {
  out.set(0.f, 0.f, 0.f);
  if (vx != 0.f) {
    out.x = signedFloat(random, vx);
  }
  if (vy != 0.f) {
    out.y = signedFloat(random, vy);
  }
  if (vz != 0.f) {
    out.z = signedFloat(random, vz);
  }
}

void signedVector(const Random& random, Vector3& out, const Vector3& v) { signedVector(random, out, v.x, v.y, v.z); }

} // namespace RandomUtil
