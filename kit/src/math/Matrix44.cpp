/*
 * Full 4 x 4 matrices, mainly projections, which turn points into homogeneous Vector4 results
 * without dividing by W. A projection is set first and the view multiplied on its right, so points
 * pass through the view before the projection. Affine matrices are widened to 4 x 4 before a
 * product.
 */
#include "GameLib/Math/Matrix44.h"

#include "GameLib/Math/Functions.h"

namespace GameLib::Math {

// The bottom row is not written and keeps its default, which has to be 0 0 0 1 for affine products
// to be right.
Matrix44::Matrix44(const Matrix34& affine) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      m[i][j] = affine.m[i][j];
    }
  }
}

void Matrix44::setIdentity() { *this = Matrix44(); }

void Matrix44::setPerspectiveTransform(float fieldOfViewYDegrees, float width, float height, float nearDistance,
                                       float farDistance) {
  // At 90 degrees yScale is 1, and a 1600 x 900 screen then gives an xScale of 0.5625.
  const float yScale = 1.f / tan(fieldOfViewYDegrees * 0.5f);
  const float aspect = height != 0.f ? width / height : 1.f;
  const float xScale = aspect != 0.f ? yScale / aspect : yScale;
  const float depth = nearDistance - farDistance;
  *this = Matrix44();
  m[0][0] = xScale;
  m[1][1] = yScale;
  // z = -near gives Z / W = 0, z = -far gives 1.
  m[2][2] = depth != 0.f ? farDistance / depth : 0.f;
  // With near 1 and far 3, both depth elements are -1.5: z = -1 gives 0, and z = -3 gives 3, which
  // W = 3 turns into 1.
  m[2][3] = depth != 0.f ? nearDistance * farDistance / depth : 0.f;
  // W becomes -z, so the later division shrinks distant points.
  m[3][2] = -1.f;
  m[3][3] = 0.f;
}

// Note that farZ comes before nearZ. Left to right maps to -1 to 1: for 0 to 800, x = 800 gives
// 800 * 0.0025 - 1 = 1. An empty range yields zeros instead of a division by zero.
void Matrix44::setOrthogonalTransform(float left, float right, float bottom, float top, float farZ, float nearZ) {
  const float w = right - left;
  const float h = top - bottom;
  const float d = farZ - nearZ;
  *this = Matrix44();
  m[0][0] = w != 0.f ? 2.f / w : 0.f;
  m[0][3] = w != 0.f ? -(right + left) / w : 0.f;
  m[1][1] = h != 0.f ? 2.f / h : 0.f;
  m[1][3] = h != 0.f ? -(top + bottom) / h : 0.f;
  // depth = (z - nearZ) / (farZ - nearZ)
  m[2][2] = d != 0.f ? 1.f / d : 0.f;
  m[2][3] = d != 0.f ? -nearZ / d : 0.f;
}

void Matrix44::multiplyViewTransform(const Vector3& eye, const Vector3& target, const Vector3& up) {
  Matrix34 view;
  view.setViewTransform(eye, target, up);
  multiply(view);
}

void Matrix44::multiply(const Matrix44& b) { setMul(*this, b); }

void Matrix44::multiply(const Matrix34& b) { setMul(*this, b); }

void Matrix44::setMul(const Matrix44& a, const Matrix44& b) {
  Matrix44 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    }
  }
  *this = r;
}

void Matrix44::setMul(const Matrix44& a, const Matrix34& b) { setMul(a, Matrix44(b)); }

// W = 1 lets the translation column act on the point.
Vector4 Matrix44::multiply(const Vector3& p) const { return multiply(Vector4(p.x, p.y, p.z, 1.f)); }

Vector4 Matrix44::multiply(const Vector4& v) const {
  float r[4];
  for (int i = 0; i < 4; ++i) {
    r[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
  }
  return Vector4(r[0], r[1], r[2], r[3]);
}

bool Matrix44::operator==(const Matrix44& b) const {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (m[i][j] != b.m[i][j]) {
        return false;
      }
    }
  }
  return true;
}

} // namespace GameLib::Math
