#include "TitlePictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace QmAssets {
namespace {

constexpr float pi = 3.14159265358979f;

// Capital letters drawn as strokes in a box of 4 x 6 units (y down), each
// glyph a few polylines.
struct Point {
  float x, y;
};
using Polyline = std::vector<Point>;
using Glyph = std::vector<Polyline>;

// Points of an ellipse's arc, angles in degrees (0 = +x, 90 = down).
Polyline arc(float cx, float cy, float rx, float ry, float from, float to) {
  Polyline line;
  const int steps = std::max(2, static_cast<int>(std::fabs(to - from) / 12.f));
  for (int i = 0; i <= steps; ++i) {
    const float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(steps)) * pi / 180.f;
    line.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return line;
}

Polyline join(Polyline a, const Polyline& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::map<char, Glyph>& glyphs() {
  static const std::map<char, Glyph> table = {
      {'A', {{{0, 6}, {2, 0}, {4, 6}}, {{0.8f, 3.9f}, {3.2f, 3.9f}}}},
      {'C', {arc(2.2f, 3, 2, 3, -50, -310)}},
      {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
      {'G', {join(arc(2.2f, 3, 2, 3, -50, -360), Polyline{{4, 4.2f}, {4, 3.2f}, {2.4f, 3.2f}})}},
      {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
      {'I', {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}}},
      {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
      {'M', {{{0, 6}, {0, 0}, {2, 4}, {4, 0}, {4, 6}}}},
      {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
      {'O', {arc(2, 3, 2, 3, 0, 360)}},
      {'P',
       {join(Polyline{{0, 6}, {0, 0}, {2.4f, 0}}, join(arc(2.4f, 1.6f, 1.6f, 1.6f, -90, 90), Polyline{{0, 3.2f}}))}},
      {'Q', {arc(2, 3, 2, 3, 0, 360), {{2.6f, 4.4f}, {4.2f, 6.2f}}}},
      {'R',
       {join(Polyline{{0, 6}, {0, 0}, {2.4f, 0}}, join(arc(2.4f, 1.6f, 1.6f, 1.6f, -90, 90), Polyline{{0, 3.2f}})),
        {{2.2f, 3.2f}, {4, 6}}}},
      {'S', {join(arc(2, 1.5f, 2, 1.5f, -20, -270), arc(2, 4.5f, 2, 1.5f, -90, 160))}},
      {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
      {'U', {join(Polyline{{0, 0}}, join(arc(2, 4, 2, 2, 180, 0), Polyline{{4, 0}}))}},
      {'W', {{{0, 0}, {1, 6}, {2, 2.2f}, {3, 6}, {4, 0}}}},
      {'Y', {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}},
      {'1', {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
      {'2', {join(arc(2, 1.7f, 2, 1.7f, -160, 20), Polyline{{0, 6}, {4, 6}})}},
  };
  return table;
}

constexpr float glyphWidth = 4.f;
constexpr float glyphHeight = 6.f;
constexpr float glyphAdvance = 5.6f;
constexpr float spaceAdvance = 3.6f;

float textWidth(const std::string& text) {
  float width = 0.f;
  for (char c : text) {
    width += c == ' ' ? spaceAdvance : glyphAdvance;
  }
  return width - (glyphAdvance - glyphWidth);
}

float distanceToSegment(float px, float py, const Point& a, const Point& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float lengthSquared = dx * dx + dy * dy;
  float t = lengthSquared > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / lengthSquared : 0.f;
  t = std::clamp(t, 0.f, 1.f);
  const float qx = a.x + t * dx - px, qy = a.y + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

// The text's strokes, one glyph at a time, of the given width (in pixels)
// from the top-left corner (x, y) at scale pixels per unit.
void strokeText(Image& image, const std::string& text, float x, float y, float scale, float width,
                const Colour& colour) {
  const float h = width / 2.f;
  float left = x;
  for (char c : text) {
    const auto found = glyphs().find(c);
    if (found != glyphs().end()) {
      std::vector<std::pair<Point, Point>> segments;
      for (const Polyline& line : found->second) {
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
          segments.push_back({{left + line[i].x * scale, y + line[i].y * scale},
                              {left + line[i + 1].x * scale, y + line[i + 1].y * scale}});
        }
      }
      image.paint(left - h - scale, y - h - scale, left + (glyphWidth + 1.f) * scale + h,
                  y + (glyphHeight + 1.f) * scale + h, colour, [&](float px, float py) {
                    for (const auto& s : segments) {
                      if (distanceToSegment(px, py, s.first, s.second) <= h) {
                        return true;
                      }
                    }
                    return false;
                  });
    }
    left += (c == ' ' ? spaceAdvance : glyphAdvance) * scale;
  }
}

// Lettering centred on (cx, top): a dark outline, then the strokes coloured
// per pixel by fill.
void letter(Image& image, const std::string& text, float cx, float top, float scale, float width, float outline,
            const Colour& outlineColour, const std::function<Colour(int x, int y)>& fill) {
  const float x = cx - textWidth(text) * scale / 2.f;
  strokeText(image, text, x, top, scale, width + 2.f * outline, outlineColour);
  Image mask(image.width(), image.height());
  strokeText(mask, text, x, top, scale, width, rgb(0xffffff));
  for (int py = 0; py < image.height(); ++py) {
    for (int px = 0; px < image.width(); ++px) {
      const float coverage = mask.at(px, py).a;
      if (coverage > 0.f) {
        image.blend(px, py, fill(px, py), coverage);
      }
    }
  }
}

// The banner, 512 x 128: "QUILLMARSH" in gold fading to pale straw, over a
// thin underline with a diamond at its middle.
void paintLogo(Image& image) {
  const float top = 30.f, scale = 8.6f;
  letter(image, "QUILLMARSH", 256.f, top, scale, 6.f, 3.f, rgb(0x1a1424, 0.9f), [&](int, int y) {
    const float t = std::clamp((static_cast<float>(y) - top) / (glyphHeight * scale), 0.f, 1.f);
    return mix(rgb(0xffd86a), rgb(0xfff4d0), t);
  });
  const float lineY = 112.f;
  image.strokeLine(70.f, lineY, 442.f, lineY, 5.f, rgb(0x1a1424, 0.8f));
  image.strokeLine(70.f, lineY, 442.f, lineY, 2.f, rgb(0xe8c060));
  image.fillTriangle(256.f, lineY - 8.f, 264.f, lineY, 256.f, lineY + 8.f, rgb(0xe8c060));
  image.fillTriangle(256.f, lineY - 8.f, 248.f, lineY, 256.f, lineY + 8.f, rgb(0xe8c060));
}

// The title's backdrop, 512 x 256 (stretched over the screen): a dusk sky
// over a marsh, the sun setting behind low hills, its light on the water,
// reeds in the corners.
void paintBackdrop(Image& image) {
  const int w = image.width(), h = image.height();
  const float horizon = 168.f;
  image.shade(0, 0, w, h, [&](int x, int y) {
    const float fy = static_cast<float>(y);
    if (fy < horizon) {
      const float t = fy / horizon;
      return t < 0.6f ? mix(rgb(0x0c1232), rgb(0x3c2c5e), t / 0.6f)
                      : mix(rgb(0x3c2c5e), rgb(0xe08050), (t - 0.6f) / 0.4f);
    }
    // The water mirrors the sky, darker, with the sun's path on it.
    const float t = std::clamp((fy - horizon) / (static_cast<float>(h) - horizon), 0.f, 1.f);
    Colour water = mix(rgb(0x6a4058), rgb(0x10142a), std::sqrt(t));
    const float path = std::exp(-std::pow((static_cast<float>(x) - 256.f) / (24.f + 60.f * t), 2.f));
    return mix(water, rgb(0xf0a060), 0.55f * path * (1.f - t));
  });
  // The sun, half down, with a glow above the water.
  for (int r = 70; r > 30; r -= 4) {
    const float radius = static_cast<float>(r);
    image.paint(256.f - radius, horizon - radius, 256.f + radius, horizon, rgb(0xffc070, 0.05f), [&](float x, float y) {
      const float dx = x - 256.f, dy = y - horizon;
      return dx * dx + dy * dy <= radius * radius;
    });
  }
  image.paint(226.f, horizon - 30.f, 286.f, horizon, rgb(0xffe0a0), [&](float x, float y) {
    const float dx = x - 256.f, dy = y - horizon;
    return dx * dx + dy * dy <= 30.f * 30.f;
  });
  // Low hills in front of it.
  image.paint(0.f, 120.f, static_cast<float>(w), horizon + 1.f, rgb(0x281c3c), [&](float x, float y) {
    const float ridge = horizon - 10.f - 12.f * std::sin(x * 0.013f + 1.f) - 6.f * std::sin(x * 0.041f);
    return y >= ridge && y <= horizon;
  });
  // Shimmer on the water.
  Noise noise(0x7177e001);
  for (int i = 0; i < 90; ++i) {
    const float y = horizon + 4.f + noise.unit() * (static_cast<float>(h) - horizon - 8.f);
    const float x = 256.f + noise.signedUnit() * (40.f + (y - horizon) * 1.2f);
    const float length = 6.f + noise.unit() * 18.f;
    image.strokeLine(x - length / 2.f, y, x + length / 2.f, y, 1.2f, rgb(0xffd0a0, 0.35f));
  }
  // Reeds in the lower corners, each a stalk with a cattail.
  for (int i = 0; i < 46; ++i) {
    const bool leftSide = i % 2 == 0;
    const float base = leftSide ? noise.unit() * 150.f : static_cast<float>(w) - noise.unit() * 150.f;
    const float edge = leftSide ? base / 150.f : (static_cast<float>(w) - base) / 150.f;
    const float height = 40.f + (1.f - edge) * 70.f + noise.unit() * 30.f;
    const float lean = noise.signedUnit() * 10.f;
    const float topX = base + lean, topY = static_cast<float>(h) - height;
    image.strokeLine(base, static_cast<float>(h) + 2.f, topX, topY, 1.6f, rgb(0x0e0e1a));
    if (i % 3 != 0) {
      image.fillEllipse(topX, topY + 7.f, 2.4f, 7.f, rgb(0x1a1018));
    }
  }
}

// The menu labels, 256 x 256: six rows of 40 texels, each a white word with
// a dark outline centred in its row (the models tint them).
const char* const menuLabels[] = {"NEW GAME", "CONTINUE", "OPTIONS", "QUIT", "1 PLAYER", "2 PLAYERS"};

void paintMenuLabels(Image& image) {
  for (int row = 0; row < 6; ++row) {
    letter(image, menuLabels[row], 128.f, static_cast<float>(row) * 40.f + 6.f, 4.5f, 3.2f, 2.f, rgb(0x101018, 0.85f),
           [](int, int) { return rgb(0xffffff); });
  }
}

// A band of reed silhouettes, 256 x 64, white on transparency (the batches
// colour it), that tiles from left to right: a stalk near an edge is drawn
// again one band's width away.
void paintReeds(Image& image) {
  const float w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
  Noise noise(0x7177e002);
  for (int i = 0; i < 40; ++i) {
    const float base = noise.unit() * w;
    const float height = 18.f + noise.unit() * 42.f;
    const float lean = noise.signedUnit() * 6.f;
    const bool cattail = noise.unit() < 0.5f;
    for (float shift : {-w, 0.f, w}) {
      const float x = base + shift;
      image.strokeLine(x, h + 1.f, x + lean, h - height, 1.8f, rgb(0xffffff));
      if (cattail) {
        image.fillEllipse(x + lean, h - height + 6.f, 2.2f, 6.f, rgb(0xffffff));
      }
    }
  }
}

const std::vector<PaintedPicture>& table() {
  static const std::vector<PaintedPicture> pictures = {
      {"arc/scene/title/logo.tga", 512, 128, paintLogo},
      {"arc/scene/title/backdrop.tga", 512, 256, paintBackdrop},
      {"arc/scene/title/menu.tga", 256, 256, paintMenuLabels},
      {"arc/scene/title/demo/reeds.tga", 256, 64, paintReeds},
  };
  return pictures;
}

} // namespace

const std::vector<PaintedPicture>& titlePictures() { return table(); }

} // namespace QmAssets
