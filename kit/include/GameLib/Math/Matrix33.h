#ifndef GAMELIB_MATH_MATRIX33_H
#define GAMELIB_MATH_MATRIX33_H

// A 3 × 3 float matrix (rotations and scales). Column vectors: the product
// M × v transforms v. Stored by rows: m[row][column]. The builders rotate*
// and scale* multiply on the right (M = M × R), so of several calls the last
// acts first on a vector. Angles are in degrees; a positive angle turns
// counter-clockwise looking down the axis toward the origin (right-handed).
// Default-constructed: the identity.

#include "GameLib/Math/Vector3.h"

namespace GameLib::Math {

class Matrix33 {
public:
  float m[3][3] = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}};

  Matrix33() = default;

  void setIdentity();
  void setRotationX(float degrees);
  void setRotationY(float degrees);
  void setRotationZ(float degrees);
  void setScaling(float x, float y, float z);

  // this = this × R
  void rotateX(float degrees);
  void rotateY(float degrees);
  void rotateZ(float degrees);
  // this = this × diag(s, s, s) / diag(x, y, z)
  void scale(float s);
  void scale(float x, float y, float z);
  void scaleVector(const Vector3& s);

  // this = this × b
  void multiply(const Matrix33& b);
  // this = a × b (a or b may be this)
  void setMul(const Matrix33& a, const Matrix33& b);
  // this × v
  Vector3 multiply(const Vector3& v) const;

  void transpose();
  // this = the inverse of a. A singular a gives the identity and false.
  bool setInverse(const Matrix33& a);
  bool invert() { return setInverse(*this); }

  bool operator==(const Matrix33& b) const;
};

inline Matrix33 operator*(const Matrix33& a, const Matrix33& b) {
  Matrix33 r;
  r.setMul(a, b);
  return r;
}
inline Vector3 operator*(const Matrix33& a, const Vector3& v) { return a.multiply(v); }

} // namespace GameLib::Math

#endif
