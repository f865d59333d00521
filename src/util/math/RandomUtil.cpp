/*
 * Wraps one seeded generator in a service object, which the free functions reach through the
 * service registry, and turns two random angles into a unit vector.
 */
#include "util/math/RandomUtil.h"

#include "util/service/Services.h"

#include "GameLib/Math/Functions.h"

#include <ctime>

GameRandom::GameRandom(std::uint32_t seed) : mGenerator(GameLib::Math::Random::create(seed)), mSeed(seed) {}

// Pairs with the create in the constructor; copying is deleted, so the generator is released once.
GameRandom::~GameRandom() { mGenerator.release(); }

std::uint32_t GameRandom::clockSeed() { return static_cast<std::uint32_t>(std::time(nullptr)); }

namespace RandomUtil {

GameLib::Math::Random& generator() { return Services::require<GameRandom>().generator(); }

void direction(GameLib::Math::Vector3& out, const GameLib::Math::Random& generator, float yawMin, float yawMax,
               float pitchMin, float pitchMax) {
  const float yaw = yawMin + generator.getFloat(yawMax - yawMin);
  const float pitch = pitchMin + generator.getFloat(pitchMax - pitchMin);
  // Length of the horizontal part: at pitch 90 it is 0 and out is (0, 0, 1) whatever the yaw.
  const float flat = GameLib::Math::cos(pitch);
  out =
      GameLib::Math::Vector3(GameLib::Math::cos(yaw) * flat, GameLib::Math::sin(yaw) * flat, GameLib::Math::sin(pitch));
}

} // namespace RandomUtil
