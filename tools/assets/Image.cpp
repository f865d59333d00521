/*
 * Paints shapes into a picture held in memory and turns it into TGA bytes. The fill and stroke
 * methods describe a shape as a bounding box and an inside test; paint() samples that test and
 * hands the covered share of a pixel to blend(), which composites it over what is there. Later
 * shapes therefore cover earlier ones, and the order of calls matters. The noise source at the end
 * is independent of the picture.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace QmAssets {
namespace {

constexpr int SAMPLES = 4; // per axis

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

unsigned toByte(float v) { return static_cast<unsigned>(std::lround(clamp01(v) * 255.0f)); }

float distanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float lengthSquared = dx * dx + dy * dy;
  // t is where the point projects onto the line, 0 at a and 1 at b. Clamping it makes points
  // beyond an end measure to that end, which gives strokeLine its round caps. When a and b
  // coincide, t is 0 and the distance is to a.
  float t = lengthSquared > 0 ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float qx = ax + t * dx - px, qy = ay + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

} // namespace

Colour rgb(unsigned hex, float alpha) {
  return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

Colour mix(const Colour& a, const Colour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Image::Image(int width, int height, Colour fill)
  : mWidth(width), mHeight(height), mPixels(static_cast<std::size_t>(width) * height, fill) {}

void Image::blend(int x, int y, const Colour& c, float coverage) {
  // Pixels outside the picture are dropped, so callers may paint shapes that overhang its edge.
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
    return;
  }
  const float alpha = clamp01(c.a * coverage);
  if (alpha <= 0) {
    return;
  }
  Colour& d = mPixels[static_cast<std::size_t>(y) * mWidth + x];
  // "Over" with straight alpha.
  const float outAlpha = alpha + d.a * (1 - alpha);
  if (outAlpha <= 0) {
    d = {0, 0, 0, 0};
    return;
  }
  // The three channels need the old d.a, so it is replaced last. White at alpha 0.5 over opaque
  // black gives alpha 1 and grey 0.5; over a fully transparent pixel it gives alpha 0.5 and stays
  // white, because of the division.
  d.r = (c.r * alpha + d.r * d.a * (1 - alpha)) / outAlpha;
  d.g = (c.g * alpha + d.g * d.a * (1 - alpha)) / outAlpha;
  d.b = (c.b * alpha + d.b * d.a * (1 - alpha)) / outAlpha;
  d.a = outAlpha;
}

void Image::paint(float x0, float y0, float x1, float y1, const Colour& colour,
                  const std::function<bool(float, float)>& inside) {
  // The box is widened to whole pixels and cut to the picture, so inside() must still reject
  // points beyond fractional edges. With x0 = 1.5, pixel 1 is visited and fillRect accepts its
  // samples at 1.625 and 1.875 but not 1.125 and 1.375: half coverage.
  const int left = std::max(0, static_cast<int>(std::floor(x0)));
  const int top = std::max(0, static_cast<int>(std::floor(y0)));
  const int right = std::min(mWidth, static_cast<int>(std::ceil(x1)));
  const int bottom = std::min(mHeight, static_cast<int>(std::ceil(y1)));
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      int hits = 0;
      for (int sy = 0; sy < SAMPLES; ++sy) {
        for (int sx = 0; sx < SAMPLES; ++sx) {
          if (inside(x + (sx + 0.5f) / SAMPLES, y + (sy + 0.5f) / SAMPLES)) {
            ++hits;
          }
        }
      }
      if (hits) {
        blend(x, y, colour, static_cast<float>(hits) / (SAMPLES * SAMPLES));
      }
    }
  }
}

void Image::shade(int x0, int y0, int x1, int y1, const std::function<Colour(int, int)>& colourAt) {
  for (int y = std::max(0, y0); y < std::min(mHeight, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(mWidth, x1); ++x) {
      // Full coverage still leaves the colour's own alpha in force, so a translucent result tints
      // the picture instead of replacing it.
      blend(x, y, colourAt(x, y), 1.0f);
    }
  }
}

void Image::fillRect(float x0, float y0, float x1, float y1, const Colour& c) {
  paint(x0, y0, x1, y1, c, [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
}

void Image::fillEllipse(float cx, float cy, float rx, float ry, const Colour& c) {
  paint(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float x, float y) {
    // Scales the ellipse to a unit circle; both radii must be above zero, as they are divisors.
    const float u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0f;
  });
}

void Image::fillRoundRect(float x0, float y0, float x1, float y1, float radius, const Colour& c) {
  paint(x0, y0, x1, y1, c, [&](float x, float y) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) {
      return false;
    }
    // (nx, ny) is the nearest point of the rectangle inset by radius. Along the straight sides the
    // distance to it is at most radius, so just the corners are rounded. The radius must not
    // exceed half the shorter side, or the clamp bounds would cross.
    const float nx = std::clamp(x, x0 + radius, x1 - radius);
    const float ny = std::clamp(y, y0 + radius, y1 - radius);
    return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= radius * radius;
  });
}

void Image::fillTriangle(float ax, float ay, float bx, float by, float cx, float cy, const Colour& c) {
  // The sign of the area tells the winding. The three edge tests must agree with it, so the
  // corners may be given in either order.
  const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  paint(std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy}), c,
        [&](float x, float y) {
          const float e0 = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
          const float e1 = (cx - bx) * (y - by) - (cy - by) * (x - bx);
          const float e2 = (ax - cx) * (y - cy) - (ay - cy) * (x - cx);
          return area >= 0 ? (e0 >= 0 && e1 >= 0 && e2 >= 0) : (e0 <= 0 && e1 <= 0 && e2 <= 0);
        });
}

void Image::strokeLine(float ax, float ay, float bx, float by, float width, const Colour& c) {
  const float h = width / 2;
  paint(std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h, c,
        [&](float x, float y) { return distanceToSegment(x, y, ax, ay, bx, by) <= h; });
}

void Image::strokeArc(float cx, float cy, float radius, float fromDegrees, float toDegrees, float width,
                      const Colour& c) {
  const float h = width / 2;
  const float pi = 3.14159265358979f;
  const float from = fromDegrees * pi / 180, to = toDegrees * pi / 180;
  const float r = radius + h;
  paint(cx - r, cy - r, cx + r, cy + r, c, [&](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    if (std::fabs(std::sqrt(dx * dx + dy * dy) - radius) > h) {
      return false;
    }
    float angle = std::atan2(dy, dx);
    // atan2 gives -180 to 180 degrees, so the angle is raised by whole turns until it reaches the
    // start. For an arc from 270 to 360, a point at -45 becomes 315 and is painted. An arc across
    // 0 is written as 270 to 450; an end below the start paints nothing.
    while (angle < from) {
      angle += 2 * pi;
    }
    return angle <= to;
  });
}

Bytes encodeTga(const Image& image) {
  Bytes out;
  out.reserve(18 + static_cast<std::size_t>(image.width()) * image.height() * 4);
  appendU8(out, 0);  // no id
  appendU8(out, 0);  // no colour map
  appendU8(out, 2);  // uncompressed true colour
  appendU16(out, 0); // colour-map first entry
  appendU16(out, 0); // colour-map length
  appendU8(out, 0);  // colour-map entry bits
  appendU16(out, 0); // x origin
  appendU16(out, 0); // y origin
  appendU16(out, static_cast<unsigned>(image.width()));
  appendU16(out, static_cast<unsigned>(image.height()));
  appendU8(out, 32);   // bits per pixel
  appendU8(out, 0x28); // 8 alpha bits, top row first
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Colour c = image.at(x, y);
      // TGA stores a pixel as blue, green, red, alpha.
      appendU8(out, toByte(c.b));
      appendU8(out, toByte(c.g));
      appendU8(out, toByte(c.r));
      appendU8(out, toByte(c.a));
    }
  }
  return out;
}

std::uint32_t Noise::next() {
  // These shifts map a non-zero state to another non-zero state, while zero would stay zero for
  // good; that is why the constructor replaces a zero seed with 1.
  mState ^= mState << 13;
  mState ^= mState >> 17;
  mState ^= mState << 5;
  return mState;
}

// The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
float Noise::unit() { return static_cast<float>(next() >> 8) / static_cast<float>(1u << 24); }

float Noise::signedUnit() { return unit() * 2.0f - 1.0f; }

} // namespace QmAssets
