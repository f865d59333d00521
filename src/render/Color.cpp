/*
 * Keeps colours as floats and converts them to and from packed ARGB. Setting, adding and
 * subtracting clamp to 0..1, while lerp and multiply may leave that range, so packing clamps
 * again.
 */
#include "render/Color.h"

#include "util/math/MathUtil.h"

#include <algorithm>

namespace {

float clampUnit(float x) { return std::clamp(x, 0.f, 1.f); }

unsigned packByte(float x) {
  // Truncation turns 0.5 into 127, not 128; an unclamped 1.2 gives 306, which the next line cuts
  // to 255.
  const int value = Math::truncate(x * 255.f);
  return static_cast<unsigned>(std::clamp(value, 0, 255));
}

} // namespace

void Color::set(float a, float r, float g, float b) {
  alpha = clampUnit(a);
  rgb.set(clampUnit(r), clampUnit(g), clampUnit(b));
}

void Color::setARGB(unsigned argb) {
  alpha = static_cast<float>((argb >> 24) & 0xffu) / 255.f;
  rgb.set(static_cast<float>((argb >> 16) & 0xffu) / 255.f, static_cast<float>((argb >> 8) & 0xffu) / 255.f,
          static_cast<float>(argb & 0xffu) / 255.f);
}

unsigned Color::toARGB() const {
  return (packByte(alpha) << 24) | (packByte(rgb.x) << 16) | (packByte(rgb.y) << 8) | packByte(rgb.z);
}

Color Color::lerp(const Color& a, const Color& b, float x) {
  Color c;
  // An x outside 0..1 extrapolates beyond a or b.
  c.alpha = x * b.alpha + (1.f - x) * a.alpha;
  c.rgb = a.rgb * (1.f - x) + b.rgb * x;
  return c;
}

void Color::add(const Color& other) {
  set(alpha + other.alpha, rgb.x + other.rgb.x, rgb.y + other.rgb.y, rgb.z + other.rgb.z);
}

// Alpha is subtracted too: taking one opaque colour from another leaves alpha 0.
void Color::subtract(const Color& other) {
  set(alpha - other.alpha, rgb.x - other.rgb.x, rgb.y - other.rgb.y, rgb.z - other.rgb.z);
}

void Color::multiply(const Color& other) {
  alpha *= other.alpha;
  rgb.set(rgb.x * other.rgb.x, rgb.y * other.rgb.y, rgb.z * other.rgb.z);
}

void Color::maximize(const Color& other) {
  alpha = std::max(alpha, other.alpha);
  rgb.set(std::max(rgb.x, other.rgb.x), std::max(rgb.y, other.rgb.y), std::max(rgb.z, other.rgb.z));
}
