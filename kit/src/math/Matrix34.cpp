/*
 * Affine transforms stored as three rows of four: columns 0 to 2 hold the linear part and column 3
 * the translation, with an implied bottom row 0 0 0 1. Rotations and the inverse are worked out by
 * Matrix33 and copied in through setLinearPart. As there, rotate, translate, scale and multiply
 * add their factor on the right, so it acts on a point before what the matrix already held.
 */
#include "GameLib/Math/Matrix34.h"

namespace GameLib::Math {

void Matrix34::setIdentity() { *this = Matrix34(); }

void Matrix34::setTranslation(float x, float y, float z) {
  setIdentity();
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
}

void Matrix34::setTranslation(const Vector3& p) { setTranslation(p.x, p.y, p.z); }

void Matrix34::setRotationX(float degrees) {
  Matrix33 r;
  r.setRotationX(degrees);
  // This clears an old translation, which setLinearPart leaves alone.
  setIdentity();
  setLinearPart(r);
}

void Matrix34::setRotationY(float degrees) {
  Matrix33 r;
  r.setRotationY(degrees);
  setIdentity();
  setLinearPart(r);
}

void Matrix34::setRotationZ(float degrees) {
  Matrix33 r;
  r.setRotationZ(degrees);
  setIdentity();
  setLinearPart(r);
}

void Matrix34::setScaling(float x, float y, float z) {
  setIdentity();
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
}

// Builds a view whose rows are the camera's axes, so the target ends up on the negative z axis.
// With eye (0, 0, 5), target at the origin and up (0, 1, 0), the linear part is the identity and
// the z translation -5.
void Matrix34::setViewTransform(const Vector3& eye, const Vector3& target, const Vector3& up) {
  const Vector3 forward = (target - eye).normalized();
  const Vector3 side = cross(forward, up).normalized();
  // up need not be perpendicular to the view direction; this recomputes it from the two axes
  // already fixed.
  const Vector3 trueUp = cross(side, forward);
  const Vector3 rows[3] = {side, trueUp, -forward};
  for (int i = 0; i < 3; ++i) {
    m[i][0] = rows[i].x;
    m[i][1] = rows[i].y;
    m[i][2] = rows[i].z;
    // The translation is chosen so that eye itself maps to the origin.
    m[i][3] = -rows[i].dot(eye);
  }
}

// The offset is measured in the matrix's own axes: after scale(2), translate(1, 0, 0) moves the
// result by 2.
void Matrix34::translate(float x, float y, float z) {
  // The new column is M × (x, y, z, 1); the linear part is unchanged.
  for (auto& row : m) {
    row[3] += row[0] * x + row[1] * y + row[2] * z;
  }
}

void Matrix34::translate(const Vector3& p) { translate(p.x, p.y, p.z); }

void Matrix34::rotateX(float degrees) {
  Matrix33 r;
  r.setRotationX(degrees);
  multiply(r);
}

void Matrix34::rotateY(float degrees) {
  Matrix33 r;
  r.setRotationY(degrees);
  multiply(r);
}

void Matrix34::rotateZ(float degrees) {
  Matrix33 r;
  r.setRotationZ(degrees);
  multiply(r);
}

void Matrix34::scale(float s) { scale(s, s, s); }

// Column 3 is left out, so the translation keeps its length.
void Matrix34::scale(float x, float y, float z) {
  for (auto& row : m) {
    row[0] *= x;
    row[1] *= y;
    row[2] *= z;
  }
}

void Matrix34::scaleVector(const Vector3& s) { scale(s.x, s.y, s.z); }

void Matrix34::multiply(const Matrix34& b) { setMul(*this, b); }

void Matrix34::multiply(const Matrix33& b) { setMul(*this, b); }

void Matrix34::setMul(const Matrix34& a, const Matrix34& b) {
  Matrix34 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    }
    // The implied 1 at the bottom of b's last column brings in a's translation.
    r.m[i][3] += a.m[i][3];
  }
  *this = r;
}

void Matrix34::setMul(const Matrix34& a, const Matrix33& b) {
  Matrix34 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    }
    // b has no translation, so a's passes through unchanged.
    r.m[i][3] = a.m[i][3];
  }
  *this = r;
}

Vector3 Matrix34::multiply(const Vector3& p) const {
  return Vector3(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                 m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                 m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

// Leaves column 3 out, because a direction has no position to move.
Vector3 Matrix34::multiplyDirection(const Vector3& d) const {
  return Vector3(m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                 m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z);
}

Matrix33 Matrix34::linearPart() const {
  Matrix33 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = m[i][j];
    }
  }
  return r;
}

void Matrix34::setLinearPart(const Matrix33& linear) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      m[i][j] = linear.m[i][j];
    }
  }
}

// Inverts p' = L p + t as L⁻¹ p' - L⁻¹ t: scale 2 with translation 6 becomes scale 0.5 with
// translation -3. A singular linear part gives the identity and false.
bool Matrix34::setInverse(const Matrix34& a) {
  Matrix33 inverseLinear;
  if (!inverseLinear.setInverse(a.linearPart())) {
    setIdentity();
    return false;
  }
  // Computed before any element is written, so a may be this same matrix.
  const Vector3 t = inverseLinear.multiply(a.translation());
  setLinearPart(inverseLinear);
  m[0][3] = -t.x;
  m[1][3] = -t.y;
  m[2][3] = -t.z;
  return true;
}

bool Matrix34::operator==(const Matrix34& b) const {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (m[i][j] != b.m[i][j]) {
        return false;
      }
    }
  }
  return true;
}

} // namespace GameLib::Math
