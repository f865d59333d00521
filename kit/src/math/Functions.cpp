/*
 * Trigonometry in degrees, plus a square root that accepts negative input. sin and cos first ask
 * quarterTurn whether the angle is a whole multiple of 90 and then read a table; other angles, and
 * tan at every angle, are converted to radians and computed in double.
 */
#include "GameLib/Math/Functions.h"

#include <cmath>

namespace GameLib::Math {
namespace {

constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;

// Sine and cosine of whole quarter turns are exact (cos 90 is 0, not 4e-8),
// so rotations by 90 degrees map axes onto axes.
bool quarterTurn(float degrees, int* quarter) {
  // NaN and infinity are refused here. fmod runs before the cast so that huge angles fit an int,
  // and adding 4 lifts negative remainders: -90 gives -1, then 3, where sin reads -1.
  const double turns = static_cast<double>(degrees) / 90.0;
  if (!std::isfinite(turns) || std::floor(turns) != turns) {
    return false;
  }
  *quarter = static_cast<int>(std::fmod(turns, 4.0) + 4.0) % 4;
  return true;
}

} // namespace

float sin(float degrees) {
  int quarter = 0;
  if (quarterTurn(degrees, &quarter)) {
    static const float values[4] = {0.f, 1.f, 0.f, -1.f};
    return values[quarter];
  }
  return static_cast<float>(std::sin(static_cast<double>(degrees) * degreesToRadians));
}

float cos(float degrees) {
  int quarter = 0;
  if (quarterTurn(degrees, &quarter)) {
    static const float values[4] = {1.f, 0.f, -1.f, 0.f};
    return values[quarter];
  }
  return static_cast<float>(std::cos(static_cast<double>(degrees) * degreesToRadians));
}

float tan(float degrees) { return static_cast<float>(std::tan(static_cast<double>(degrees) * degreesToRadians)); }

float atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) / degreesToRadians);
}

// Negative numbers and NaN both fail the comparison and give 0.
float sqrt(float x) { return x > 0.f ? std::sqrt(x) : 0.f; }

} // namespace GameLib::Math
