/*
 * Gathers running statistics and offers stateless helpers for scalars, angles, intervals,
 * rotations and triangle normals. The statistics types use their count to tell the first sample
 * from later ones, while the other functions work from their arguments alone. Rotations go through
 * the kit's degree-based functions, and the general three-angle case uses its matrix.
 */
#include "util/math/MathUtil.h"

#include "GameLib/Math/Functions.h"
#include "GameLib/Math/Matrix33.h"

#include <climits>
#include <cmath>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace Math {

void PointStats::add(const Vector2& v) {
  sum += v;
  if (count == 0) {
    shortest = v;
    longest = v;
  } else {
    const float length = v.squareLength();
    if (length < shortest.squareLength()) {
      shortest = v;
    }
    if (length > longest.squareLength()) {
      longest = v;
    }
  }
  ++count;
}

void ValueStats::add(float x) {
  sum += x;
  // The first value seeds both extremes. Compared with the initial 0 instead, a lone 5 would leave
  // min at 0.
  if (count == 0) {
    min = x;
    max = x;
  } else {
    if (x < min) {
      min = x;
    }
    if (x > max) {
      max = x;
    }
  }
  ++count;
}

// min and max keep their old values, which the next add overwrites because count is 0.
void ValueStats::reset() {
  count = 0;
  sum = 0.f;
}

float ValueStats::mean() const { return count == 0 ? 0.f : sum / static_cast<float>(count); }

int sign(float x) { return x > 0.f ? 1 : (x < 0.f ? -1 : 0); }

int digitCount(int n) {
  // In 64 bits, so that INT_MIN has a magnitude.
  long long magnitude = n;
  int digits = 1;
  if (magnitude < 0) {
    magnitude = -magnitude;
    ++digits;
  }
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

int nextPowerOfTwo(int n) {
  int power = 1;
  // The second test stops at 2^30, since another doubling would overflow int. For n = 5 the loop
  // runs 1, 2, 4, 8.
  while (power < n && power <= INT_MAX / 2) {
    power *= 2;
  }
  return power;
}

int truncate(float x) {
  if (std::isnan(x)) {
    return 0;
  }
  // The literal rounds to 2^31 as a float, so anything below it fits an int; casting a value
  // outside the range is undefined.
  if (x >= 2147483647.f) {
    return INT_MAX;
  }
  if (x <= -2147483648.f) {
    return INT_MIN;
  }
  return static_cast<int>(x);
}

float lerp(float t, float a, float b) { return (1.f - t) * a + t * b; }

Vector3 lerp(float t, const Vector3& a, const Vector3& b) { return a * (1.f - t) + b * t; }

float softRatio(float a, float b, float c) { return a * b / (std::fabs(a) + c); }

bool isApproxOne(float x) { return (x - 1.f) * (x - 1.f) < 0.0001f; }

bool isApproxOne(const Vector3& v) { return isApproxOne(v.x) && isApproxOne(v.y) && isApproxOne(v.z); }

float clampAngleStep(float max, float from, float to) {
  // fmod keeps the sign of the difference and leaves it within 360 either way, so one correction
  // suffices. From 350 to 10 gives -340, then 20: the step is 15 for max 15, but 10 for max 30.
  float d = std::fmod(to - from, 360.f);
  if (d < -180.f) {
    d += 360.f;
  }
  if (d > 180.f) {
    d -= 360.f;
  }
  if (d > max) {
    return max;
  }
  if (d < -max) {
    return -max;
  }
  return d * 0.5f;
}

bool Interval::isExhausted() const {
  // Once the ends are neighbouring floats, the midpoint rounds onto one of them and bisection can
  // make no progress.
  const float m = midpoint();
  return m == a || m == b;
}

bool intervalsOverlap(const Interval& p, const Interval& q) {
  // If neither end of q is in p, they overlap only when q surrounds p, so testing one end of p is
  // enough.
  return p.contains(q.a) || p.contains(q.b) || q.contains(p.b);
}

bool intervalInside(const Interval& p, const Interval& q) { return p.contains(q.a) && p.contains(q.b); }

bool intervalsEqual(const Interval& p, const Interval& q) {
  return (p.a == q.a && p.b == q.b) || (p.a == q.b && p.b == q.a);
}

void rotateZ(const Vector3& source, Vector3& destination, float degrees) {
  if (degrees == 0.f) {
    destination = source;
    return;
  }
  const float c = GameLib::Math::cos(degrees);
  const float s = GameLib::Math::sin(degrees);
  const Vector3 v = source;
  destination.set(v.x * c - v.y * s, v.y * c + v.x * s, v.z);
}

void rotate2D(const Vector2& source, Vector2& destination, float degrees) {
  if (degrees == 0.f) {
    destination = source;
    return;
  }
  const float c = GameLib::Math::cos(degrees);
  const float s = GameLib::Math::sin(degrees);
  const Vector2 v = source;
  destination.set(v.x * c - v.y * s, v.y * c + v.x * s);
}

void unitVectorFromAngles(Vector3& out, float yaw, float pitch) {
  const float cp = GameLib::Math::cos(pitch);
  out.set(cp * GameLib::Math::cos(yaw), cp * GameLib::Math::sin(yaw), GameLib::Math::sin(pitch));
}

void rotateByAngles(Vector3& out, const Vector3& v, float rx, float ry, float rz) {
  if (rx == 0.f && ry == 0.f) {
    rotateZ(v, out, rz);
    return;
  }
  GameLib::Math::Matrix33 rotation;
  rotation.rotateY(ry);
  rotation.rotateX(rx);
  rotation.rotateZ(rz);
  out = rotation.multiply(v);
}

float angleOf(const Vector2& v, float* out) {
  const float angle = GameLib::Math::atan2(v.y, v.x);
  if (out) {
    *out = angle;
  }
  return angle;
}

float planeSide(const Vector3& p0, const Vector3& q, const Vector3& p1, const Vector3& p2) {
  return GameLib::Math::cross(p1 - p0, p2 - p0).dot(q - p0);
}

bool triangleNormal(Vector3& out, const Vector3& a, const Vector3& b, const Vector3& c) {
  out = GameLib::Math::cross(b - a, c - a);
  // Only an exact zero is refused, as from repeated corners; a very thin triangle can still be
  // normalised.
  if (out.squareLength() == 0.f) {
    return false;
  }
  out.normalize();
  return true;
}

bool triangleNormal(Vector3& out, const Triangle& triangle) {
  return triangleNormal(out, triangle.corners[0], triangle.corners[1], triangle.corners[2]);
}

} // namespace Math
