#include "WindowPictures.h"

#include <functional>

namespace QmAssets {
namespace {

// The digit sheet, 256 x 16: the digits 0 to 9 in cells of 12 x 16 texels
// from x = 0, and the word "miss" in texels (128, 0)-(172, 16); white
// strokes with a dark edge, on transparency, so that a colour tints them.
constexpr int digitWidth = 12;
constexpr int missX = 128;
constexpr int missWidth = 44;

struct Stroke {
  float ax, ay, bx, by;
};

void paintStrokes(Image& image, float ox, const std::vector<Stroke>& strokes) {
  for (const Stroke& s : strokes) {
    image.strokeLine(ox + s.ax, s.ay, ox + s.bx, s.by, 3.6f, rgb(0x101018));
  }
  for (const Stroke& s : strokes) {
    image.strokeLine(ox + s.ax, s.ay, ox + s.bx, s.by, 2.0f, rgb(0xffffff));
  }
}

// Seven segments: a top, b upper right, c lower right, d bottom, e lower
// left, f upper left, g middle, in a 12 x 16 cell.
std::vector<Stroke> segments(const char* lit) {
  const float l = 2.5f, r = 9.5f, t = 2.f, m = 8.f, b = 14.f;
  std::vector<Stroke> out;
  for (const char* p = lit; *p; ++p) {
    switch (*p) {
    case 'a':
      out.push_back({l, t, r, t});
      break;
    case 'b':
      out.push_back({r, t, r, m});
      break;
    case 'c':
      out.push_back({r, m, r, b});
      break;
    case 'd':
      out.push_back({l, b, r, b});
      break;
    case 'e':
      out.push_back({l, m, l, b});
      break;
    case 'f':
      out.push_back({l, t, l, m});
      break;
    case 'g':
      out.push_back({l, m, r, m});
      break;
    default:
      break;
    }
  }
  return out;
}

void paintNumberSheet(Image& image) {
  const char* digits[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
  for (int i = 0; i < 10; ++i) {
    paintStrokes(image, static_cast<float>(i * digitWidth), segments(digits[i]));
  }
  // "miss": M, I and two S.
  std::vector<Stroke> word = {
      {1.5f, 14, 1.5f, 2}, {1.5f, 2, 5.5f, 9}, {5.5f, 9, 9.5f, 2}, {9.5f, 2, 9.5f, 14}, {14.5f, 2, 14.5f, 14}};
  for (float ox : {20.f, 32.f}) {
    for (const Stroke& s : segments("afgcd")) {
      word.push_back({s.ax + ox - 1, s.ay, s.bx + ox - 1, s.by});
    }
  }
  paintStrokes(image, static_cast<float>(missX), word);
  static_assert(missX + missWidth <= 256);
}

const std::vector<PaintedPicture>& table() {
  static const std::vector<PaintedPicture> pictures = {
      {"arc/system/number.tga", 256, 16, paintNumberSheet},
  };
  return pictures;
}

} // namespace

const std::vector<PaintedPicture>& windowPictures() { return table(); }

} // namespace QmAssets
