#include "util/math/RandomUtil.h"

#include "GameLib/GameLib.h"

#include <ctime>

namespace {
GameLib::Math::Random gGenerator;
std::uint32_t gSeed = 0;
} // namespace

namespace RandomUtil {

void create() {
  if (gGenerator) {
    return;
  }
  gSeed = static_cast<std::uint32_t>(std::time(nullptr));
  gGenerator = GameLib::Math::Random::create(gSeed);
}

void destroy() {
  gGenerator.release();
}

bool exists() {
  return static_cast<bool>(gGenerator);
}

GameLib::Math::Random& generator() {
  STRONG_ASSERT(gGenerator);
  return gGenerator;
}

std::uint32_t seed() {
  return gSeed;
}

} // namespace RandomUtil
