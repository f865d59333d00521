/*
 * 3 x 3 matrices indexed [row][column] that multiply column vectors. The set functions overwrite
 * the matrix, while rotate, scale and multiply put the new factor on the right, so the transform
 * added last acts on a vector first. Matrix products all go through setMul, and the rotations take
 * their exact quarter turns from sin and cos.
 */
#include "GameLib/Math/Matrix33.h"

#include "GameLib/Math/Functions.h"

#include <cmath>

namespace GameLib::Math {

void Matrix33::setIdentity() { *this = Matrix33(); }

void Matrix33::setRotationX(float degrees) {
  const float c = cos(degrees);
  const float s = sin(degrees);
  // The reset matters because only four elements are written below. A turn of 90 degrees maps (0,
  // 1, 0) to (0, 0, 1).
  setIdentity();
  m[1][1] = c;
  m[1][2] = -s;
  m[2][1] = s;
  m[2][2] = c;
}

// The minus sign sits below the diagonal here, unlike for X and Z: 90 degrees maps (0, 0, 1) to
// (1, 0, 0).
void Matrix33::setRotationY(float degrees) {
  const float c = cos(degrees);
  const float s = sin(degrees);
  setIdentity();
  m[0][0] = c;
  m[0][2] = s;
  m[2][0] = -s;
  m[2][2] = c;
}

void Matrix33::setRotationZ(float degrees) {
  const float c = cos(degrees);
  const float s = sin(degrees);
  setIdentity();
  m[0][0] = c;
  m[0][1] = -s;
  m[1][0] = s;
  m[1][1] = c;
}

void Matrix33::setScaling(float x, float y, float z) {
  setIdentity();
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
}

void Matrix33::rotateX(float degrees) {
  Matrix33 r;
  r.setRotationX(degrees);
  multiply(r);
}

void Matrix33::rotateY(float degrees) {
  Matrix33 r;
  r.setRotationY(degrees);
  multiply(r);
}

void Matrix33::rotateZ(float degrees) {
  Matrix33 r;
  r.setRotationZ(degrees);
  multiply(r);
}

void Matrix33::scale(float s) { scale(s, s, s); }

// Scaling the columns equals multiplying by a diagonal matrix on the right, so no temporary is
// needed.
void Matrix33::scale(float x, float y, float z) {
  for (auto& row : m) {
    row[0] *= x;
    row[1] *= y;
    row[2] *= z;
  }
}

void Matrix33::scaleVector(const Vector3& s) { scale(s.x, s.y, s.z); }

void Matrix33::multiply(const Matrix33& b) { setMul(*this, b); }

void Matrix33::setMul(const Matrix33& a, const Matrix33& b) {
  // The product is built aside because multiply passes *this as a, which must stay intact until
  // the last element is read.
  Matrix33 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    }
  }
  *this = r;
}

Vector3 Matrix33::multiply(const Vector3& v) const {
  return Vector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                 m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

void Matrix33::transpose() {
  for (int i = 0; i < 3; ++i) {
    // Starting above the diagonal swaps each pair once; visiting all elements would swap them
    // back.
    for (int j = i + 1; j < 3; ++j) {
      const float t = m[i][j];
      m[i][j] = m[j][i];
      m[j][i] = t;
    }
  }
}

bool Matrix33::setInverse(const Matrix33& a) {
  const auto& n = a.m;
  // Cofactors of the first row give the determinant.
  const double c00 = double(n[1][1]) * n[2][2] - double(n[1][2]) * n[2][1];
  const double c01 = double(n[1][2]) * n[2][0] - double(n[1][0]) * n[2][2];
  const double c02 = double(n[1][0]) * n[2][1] - double(n[1][1]) * n[2][0];
  const double det = n[0][0] * c00 + n[0][1] * c01 + n[0][2] * c02;
  const double inv = 1.0 / det;
  // A NaN determinant passes the comparison with zero but makes inv NaN, so both tests are needed.
  // On failure the matrix becomes the identity.
  if (det == 0.0 || !std::isfinite(inv)) {
    setIdentity();
    return false;
  }
  Matrix33 r;
  // Cofactors of a row go into a column, which is the transposition the inverse needs. For the
  // diagonal 2, 4, 5: c00 is 20, det is 40, and this element becomes 0.5.
  r.m[0][0] = float(c00 * inv);
  r.m[1][0] = float(c01 * inv);
  r.m[2][0] = float(c02 * inv);
  r.m[0][1] = float((double(n[0][2]) * n[2][1] - double(n[0][1]) * n[2][2]) * inv);
  r.m[1][1] = float((double(n[0][0]) * n[2][2] - double(n[0][2]) * n[2][0]) * inv);
  r.m[2][1] = float((double(n[0][1]) * n[2][0] - double(n[0][0]) * n[2][1]) * inv);
  r.m[0][2] = float((double(n[0][1]) * n[1][2] - double(n[0][2]) * n[1][1]) * inv);
  r.m[1][2] = float((double(n[0][2]) * n[1][0] - double(n[0][0]) * n[1][2]) * inv);
  r.m[2][2] = float((double(n[0][0]) * n[1][1] - double(n[0][1]) * n[1][0]) * inv);
  *this = r;
  return true;
}

// Exact comparison without a tolerance; a matrix holding NaN is not even equal to itself.
bool Matrix33::operator==(const Matrix33& b) const {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (m[i][j] != b.m[i][j]) {
        return false;
      }
    }
  }
  return true;
}

} // namespace GameLib::Math
