#ifndef GAMELIB_MATH_MATRIX44_H
#define GAMELIB_MATH_MATRIX44_H

// A 4 × 4 float matrix: projections. Column vectors: M × (x, y, z, 1) gives
// clip coordinates (X, Y, Z, W). Stored by rows: m[row][column], so "the
// second row, third column" is m[1][2]. View space is right-handed with the
// camera looking down -z. The projections map the visible box to
// X / W and Y / W in [-1, 1] (y up) and Z / W in [0, 1], near plane at 0 and
// far plane at 1. Default-constructed: the identity.

#include "GameLib/Math/Matrix34.h"
#include "GameLib/Math/Vector3.h"
#include "GameLib/Math/Vector4.h"

namespace GameLib::Math {

class Matrix44 {
public:
  float m[4][4] = {{1.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 0.f}, {0.f, 0.f, 0.f, 1.f}};

  Matrix44() = default;
  // The affine matrix with the row 0 0 0 1 added.
  explicit Matrix44(const Matrix34& affine);

  void setIdentity();
  // Perspective projection: vertical field of view in degrees, aspect
  // width / height, near and far distances in front of the eye (> 0).
  void setPerspectiveTransform(float fieldOfViewYDegrees, float width, float height, float nearDistance,
                               float farDistance);
  // Orthographic projection of the box left…right × bottom…top. The depth
  // arguments are the view-space z of the far plane and of the near plane,
  // mapped to depth 1 and 0 (so (-400, 400) keeps z from 400 down to -400).
  void setOrthogonalTransform(float left, float right, float bottom, float top, float farZ, float nearZ);
  // this = this × view, view = Matrix34::setViewTransform (eye, target, up).
  void multiplyViewTransform(const Vector3& eye, const Vector3& target, const Vector3& up);

  // this = this × b
  void multiply(const Matrix44& b);
  void multiply(const Matrix34& b);
  // this = a × b (a or b may be this)
  void setMul(const Matrix44& a, const Matrix44& b);
  void setMul(const Matrix44& a, const Matrix34& b);

  // M × (p, 1)
  Vector4 multiply(const Vector3& point) const;
  // M × v
  Vector4 multiply(const Vector4& v) const;

  bool operator==(const Matrix44& b) const;
};

inline Matrix44 operator*(const Matrix44& a, const Matrix44& b) {
  Matrix44 r;
  r.setMul(a, b);
  return r;
}
inline Matrix44 operator*(const Matrix44& a, const Matrix34& b) {
  Matrix44 r;
  r.setMul(a, b);
  return r;
}

} // namespace GameLib::Math

#endif
