#ifndef QM_RENDER_COLOR_H
#define QM_RENDER_COLOR_H

// A colour: alpha, then red, green, blue, as floats where 1 is full. The
// packed form is 32-bit ARGB with alpha in the top byte. A new colour is
// opaque white.

#include "GameLib/Math/Vector3.h"

class Color {
public:
  Color() = default;
  // The components as given (no clamping).
  Color(float a, float r, float g, float b) : alpha(a), rgb(r, g, b) {}

  // Each component clamped to 0..1.
  void set(float a, float r, float g, float b);
  // Each byte / 255.
  void setARGB(unsigned argb);
  // Each component x 255, truncated and clamped to 0..255.
  unsigned toARGB() const;

  // alpha = x b.alpha + (1 - x) a.alpha, colour = (1 - x) a + x b; no clamp.
  static Color lerp(const Color& a, const Color& b, float x);
  // Component sums or differences, clamped as set does.
  void add(const Color& other);
  void subtract(const Color& other);
  // Component products, no clamp.
  void multiply(const Color& other);
  // Each component the larger of the two.
  void maximize(const Color& other);

  float red() const { return rgb.x; }
  float green() const { return rgb.y; }
  float blue() const { return rgb.z; }

  bool operator==(const Color& other) const { return alpha == other.alpha && rgb == other.rgb; }

  float alpha = 1.f;
  GameLib::Math::Vector3 rgb{1.f, 1.f, 1.f};
};

#endif
