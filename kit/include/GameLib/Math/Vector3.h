/*
 * Value arithmetic on three floats, with dot and cross products. The member operators work in
 * place, while the free binary operators and cross build their result in a separate vector,
 * leaving the arguments as they were.
 */
#ifndef GAMELIB_MATH_VECTOR3_H
#define GAMELIB_MATH_VECTOR3_H

// A three-component float vector (x, y, z). Default-constructed: (0, 0, 0).

namespace GameLib::Math {

class Vector3 {
public:
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;

  Vector3() = default;
  Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  void set(float ax, float ay, float az) {
    x = ax;
    y = ay;
    z = az;
  }
  // Index 0 is x, 1 is y, and any other value falls through to z, with no range check.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  Vector3& operator+=(const Vector3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  Vector3& operator*=(float f) {
    x *= f;
    y *= f;
    z *= f;
    return *this;
  }

  float dot(const Vector3& b) const { return x * b.x + y * b.y + z * b.z; }
  float squareLength() const { return x * x + y * y + z * z; }
  float length() const;
  // Scales to length 1; the zero vector (or one too small to scale) stays zero.
  void normalize();
  Vector3 normalized() const {
    Vector3 v = *this;
    v.normalize();
    return v;
  }
  // this = a × b (right-handed).
  void setCross(const Vector3& a, const Vector3& b) {
    // All three components are computed before set stores them, so a or b may be this vector;
    // writing x directly would spoil the later terms. Example: (1, 0, 0) × (0, 1, 0) gives cx = 0,
    // cy = 0, cz = 1 × 1 - 0 × 0 = 1.
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    set(cx, cy, cz);
  }

  // Exact comparison without tolerance; a NaN component makes the result false.
  bool operator==(const Vector3& b) const { return x == b.x && y == b.y && z == b.z; }
};

inline Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
inline Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
inline Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
inline Vector3 operator*(Vector3 a, float f) { return a *= f; }
inline Vector3 operator*(float f, Vector3 a) { return a *= f; }
inline float dot(const Vector3& a, const Vector3& b) { return a.dot(b); }
inline Vector3 cross(const Vector3& a, const Vector3& b) {
  Vector3 c;
  c.setCross(a, b);
  return c;
}

} // namespace GameLib::Math

#endif
