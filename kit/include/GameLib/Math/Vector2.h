/*
 * Value arithmetic on two floats. The member operators change the vector in place, and the free
 * binary operators take one vector by value and apply the matching member operator to that copy,
 * so their arguments stay unchanged.
 */
#ifndef GAMELIB_MATH_VECTOR2_H
#define GAMELIB_MATH_VECTOR2_H

// A two-component float vector (x, y). Default-constructed: (0, 0).

namespace GameLib::Math {

class Vector2 {
public:
  float x = 0.f;
  float y = 0.f;

  Vector2() = default;
  Vector2(float ax, float ay) : x(ax), y(ay) {}

  void set(float ax, float ay) {
    x = ax;
    y = ay;
  }
  // Index 0 is x and every other index gives y; nothing checks the range, so 2 or -1 also reaches
  // y.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  Vector2& operator+=(const Vector2& b) {
    x += b.x;
    y += b.y;
    return *this;
  }
  Vector2& operator-=(const Vector2& b) {
    x -= b.x;
    y -= b.y;
    return *this;
  }
  Vector2& operator*=(float f) {
    x *= f;
    y *= f;
    return *this;
  }

  float dot(const Vector2& b) const { return x * b.x + y * b.y; }
  float squareLength() const { return x * x + y * y; }
  float length() const;
  // Scales to length 1; the zero vector (or one too small to scale) stays zero.
  void normalize();
  Vector2 normalized() const {
    Vector2 v = *this;
    v.normalize();
    return v;
  }

  // Exact comparison without tolerance: 0 equals -0, and a vector holding a NaN is not equal even
  // to itself.
  bool operator==(const Vector2& b) const { return x == b.x && y == b.y; }
};

inline Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
inline Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
inline Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
inline Vector2 operator*(Vector2 a, float f) { return a *= f; }
inline Vector2 operator*(float f, Vector2 a) { return a *= f; }
inline float dot(const Vector2& a, const Vector2& b) { return a.dot(b); }

} // namespace GameLib::Math

#endif
