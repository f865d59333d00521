#ifndef QM_UTIL_MATH_RANDOMUTIL_H
#define QM_UTIL_MATH_RANDOMUTIL_H

// The one global random generator all chance in the game draws from, seeded
// with the calendar time when the game starts.

#include "GameLib/Math/Random.h"

#include <cstdint>

namespace RandomUtil {

// Creates the generator once; a second call does nothing.
void create();
void destroy();
bool exists();
// The global generator (halts when it does not exist).
GameLib::Math::Random& generator();
std::uint32_t seed();

} // namespace RandomUtil

#endif
