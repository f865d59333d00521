#ifndef QUILLMARSH_TOOLS_ASSETS_IMAGE_H
#define QUILLMARSH_TOOLS_ASSETS_IMAGE_H

#include "AssetFiles.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace QmAssets {

// A straight (not premultiplied) RGBA colour, each channel 0..1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};

Colour rgb(unsigned hex, float alpha = 1.0f); // 0xRRGGBB
Colour mix(const Colour& a, const Colour& b, float t);

// A picture in memory, top row first, with anti-aliased shape painting:
// each shape is sampled 4 × 4 times per pixel and blended over the picture.
class Image {
public:
  Image(int width, int height, Colour fill = {0, 0, 0, 0});

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  Colour at(int x, int y) const { return mPixels[static_cast<std::size_t>(y) * mWidth + x]; }
  void set(int x, int y, const Colour& c) { mPixels[static_cast<std::size_t>(y) * mWidth + x] = c; }
  void blend(int x, int y, const Colour& c, float coverage);

  // Paints colour where inside(x, y) holds, in picture coordinates (pixel
  // centres at +0.5), within the box [x0, x1) × [y0, y1).
  void paint(float x0, float y0, float x1, float y1, const Colour& colour,
             const std::function<bool(float, float)>& inside);
  // Paints a colour per pixel (no anti-aliasing) over the box, for gradients and texture noise.
  void shade(int x0, int y0, int x1, int y1, const std::function<Colour(int, int)>& colourAt);

  void fillRect(float x0, float y0, float x1, float y1, const Colour& c);
  void fillEllipse(float cx, float cy, float rx, float ry, const Colour& c);
  void fillRoundRect(float x0, float y0, float x1, float y1, float radius, const Colour& c);
  void fillTriangle(float ax, float ay, float bx, float by, float cx, float cy, const Colour& c);
  // A line of the given width with round ends.
  void strokeLine(float ax, float ay, float bx, float by, float width, const Colour& c);
  // Part of a circle's outline, angles in degrees (0 = +x, 90 = down the picture).
  void strokeArc(float cx, float cy, float radius, float fromDegrees, float toDegrees, float width, const Colour& c);

private:
  int mWidth, mHeight;
  std::vector<Colour> mPixels;
};

// An uncompressed 32-bit true-colour TGA (type 2, 8 alpha bits, top row first).
Bytes encodeTga(const Image& image);

// A small deterministic random source (xorshift32), so that every build
// writes the same bytes.
class Noise {
public:
  explicit Noise(std::uint32_t seed) : mState(seed ? seed : 1) {}
  std::uint32_t next();
  float unit();       // 0..1
  float signedUnit(); // -1..1
private:
  std::uint32_t mState;
};

// A generated picture: the path it is written at, its size and what paints it.
struct PaintedPicture {
  const char* path;
  int width, height;
  std::function<void(Image&)> paint;
};

} // namespace QmAssets

#endif
