#ifndef GAMELIB_MATH_FUNCTIONS_H
#define GAMELIB_MATH_FUNCTIONS_H

// Scalar functions. Angles are in degrees.

namespace GameLib::Math {

float sin(float degrees);
float cos(float degrees);
float tan(float degrees);
// The angle of the point (x, y) from the x axis, in degrees, in [-180, 180];
// atan2(0, 0) is 0.
float atan2(float y, float x);
// The square root; 0 for a negative or NaN argument.
float sqrt(float x);

} // namespace GameLib::Math

#endif
