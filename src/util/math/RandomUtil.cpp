#include "util/math/RandomUtil.h"

#include "util/service/Services.h"

#include <ctime>

GameRandom::GameRandom(std::uint32_t seed) : mGenerator(GameLib::Math::Random::create(seed)), mSeed(seed) {}

GameRandom::~GameRandom() { mGenerator.release(); }

std::uint32_t GameRandom::clockSeed() { return static_cast<std::uint32_t>(std::time(nullptr)); }

namespace RandomUtil {

GameLib::Math::Random& generator() { return Services::require<GameRandom>().generator(); }

} // namespace RandomUtil
