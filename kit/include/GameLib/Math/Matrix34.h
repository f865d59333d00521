#ifndef GAMELIB_MATH_MATRIX34_H
#define GAMELIB_MATH_MATRIX34_H

// A 3 × 4 float matrix: an affine transform, the linear part in columns 0-2
// and the translation in column 3 (the fourth row is taken as 0 0 0 1).
// Column vectors: M × (x, y, z, 1). Stored by rows: m[row][column]. The
// builders translate, rotate*, scale* multiply on the right (M = M × T), so
// identity, translate(p), rotateY(b), rotateX(a), rotateZ(c), scaleVector(s)
// builds translation × Ry × Rx × Rz × scale: a point is scaled first and
// translated last. Angles are in degrees, right-handed (a positive rotateZ
// turns x toward y). Default-constructed: the identity.

#include "GameLib/Math/Matrix33.h"
#include "GameLib/Math/Vector3.h"

namespace GameLib::Math {

class Matrix34 {
public:
  float m[3][4] = {{1.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 0.f}};

  Matrix34() = default;

  void setIdentity();
  void setTranslation(float x, float y, float z);
  void setTranslation(const Vector3& p);
  void setRotationX(float degrees);
  void setRotationY(float degrees);
  void setRotationZ(float degrees);
  void setScaling(float x, float y, float z);
  // The view transform of a right-handed camera at eye looking at target
  // (the camera looks down its own -z, up maps to +y). A degenerate view
  // (eye = target, or up along the line of sight) has zero rows.
  void setViewTransform(const Vector3& eye, const Vector3& target, const Vector3& up);

  // this = this × T
  void translate(float x, float y, float z);
  void translate(const Vector3& p);
  void rotateX(float degrees);
  void rotateY(float degrees);
  void rotateZ(float degrees);
  void scale(float s);
  void scale(float x, float y, float z);
  void scaleVector(const Vector3& s);

  // this = this × b
  void multiply(const Matrix34& b);
  // this = this × b, b taken as a linear transform (translation unchanged)
  void multiply(const Matrix33& b);
  // this = a × b (a or b may be this)
  void setMul(const Matrix34& a, const Matrix34& b);
  void setMul(const Matrix34& a, const Matrix33& b);

  // The point M × (p, 1), translation included.
  Vector3 multiply(const Vector3& point) const;
  // The linear part only (rotation and scale, no translation).
  Vector3 multiplyDirection(const Vector3& direction) const;

  Vector3 translation() const { return Vector3(m[0][3], m[1][3], m[2][3]); }
  // The 3 × 3 linear part.
  Matrix33 linearPart() const;
  // Replaces the linear part; the translation is kept.
  void setLinearPart(const Matrix33& linear);

  // this = the inverse of a. A singular a gives the identity and false.
  bool setInverse(const Matrix34& a);
  bool invert() { return setInverse(*this); }

  bool operator==(const Matrix34& b) const;
};

inline Matrix34 operator*(const Matrix34& a, const Matrix34& b) {
  Matrix34 r;
  r.setMul(a, b);
  return r;
}
inline Vector3 operator*(const Matrix34& a, const Vector3& point) { return a.multiply(point); }

} // namespace GameLib::Math

#endif
