/*
 * Vector lengths and in-place normalization, which scales by the reciprocal of the length.
 */
#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <cmath>

namespace GameLib::Math {

float Vector2::length() const { return std::sqrt(squareLength()); }

void Vector2::normalize() {
  const float l = length();
  // A zero or NaN length fails the first test, so the vector becomes zero instead of being
  // divided.
  if (l > 0.f && std::isfinite(1.f / l)) {
    *this *= 1.f / l;
  } else {
    set(0.f, 0.f);
  }
}

float Vector3::length() const { return std::sqrt(squareLength()); }

void Vector3::normalize() {
  const float l = length();
  if (l > 0.f && std::isfinite(1.f / l)) {
    *this *= 1.f / l;
  } else {
    set(0.f, 0.f, 0.f);
  }
}

} // namespace GameLib::Math
