#ifndef GAMELIB_MATH_VECTOR4_H
#define GAMELIB_MATH_VECTOR4_H

// A four-component float vector (x, y, z, w): homogeneous points such as the
// clip-space result of a Matrix44 product. Default-constructed: (0, 0, 0, 0).

namespace GameLib::Math {

class Vector4 {
public:
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  float w = 0.f;

  Vector4() = default;
  Vector4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

  void set(float ax, float ay, float az, float aw) {
    x = ax;
    y = ay;
    z = az;
    w = aw;
  }
  bool operator==(const Vector4& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
};

} // namespace GameLib::Math

#endif
