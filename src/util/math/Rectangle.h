#ifndef QM_UTIL_MATH_RECTANGLE_H
#define QM_UTIL_MATH_RECTANGLE_H

// Axis-aligned rectangles {min, max} (min <= max on both axes) and the
// free-space list that talk balloons are placed into.

#include "util/container/List.h"
#include "util/math/PlaneGeometry.h"
#include "GameLib/Math/Vector2.h"

namespace Math {

struct RectanglePieces;

class Rectangle {
public:
  GameLib::Math::Vector2 min;
  GameLib::Math::Vector2 max;

  using Pieces = RectanglePieces;

  // Overlap results.
  static constexpr int apart = 0;
  static constexpr int touching = 1;
  static constexpr int overlapping = 2;

  Rectangle() = default;
  Rectangle(const GameLib::Math::Vector2& low, const GameLib::Math::Vector2& high) : min(low), max(high) {}
  Rectangle(float minX, float minY, float maxX, float maxY) : min(minX, minY), max(maxX, maxY) {}

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }

  // min <= p <= max on both axes.
  bool contains(const GameLib::Math::Vector2& p) const;
  // p with each axis clamped into [min, max].
  GameLib::Math::Vector2 clamp(const GameLib::Math::Vector2& p) const;
  // The corners clockwise from the top left: (min.x, max.y), (max.x, max.y),
  // (max.x, min.y), (min.x, min.y).
  void corners(GameLib::Math::Vector2 out[4]) const;
  // The rectangle as a polygon contains the centre, its top-left corner is in
  // the circle, or one of its edges touches the circle.
  bool touchesCircle(const Circle& circle) const;
  // An end of the segment lies in the rectangle, or the segment meets one of
  // the rectangle's diagonals.
  bool touchesSegment(const Segment& segment) const;

  // apart (a gap on some axis), touching (an edge distance of exactly 0) or
  // overlapping (a common area).
  static int overlap(const Rectangle& a, const Rectangle& b);
  // Empties out. Unless a and b overlap with area, returns false. Otherwise
  // appends the parts of a outside b that have positive width and height, in
  // the order left, bottom, top, right strip, and returns true. The strips
  // are the largest free rectangles, so they overlap at the corners.
  static bool subtract(const Rectangle& a, const Rectangle& b, Pieces& out);

  bool operator==(const Rectangle& other) const { return min == other.min && max == other.max; }
};

// What a subtraction leaves: at most four strips.
struct RectanglePieces {
  static constexpr int capacity = 4;

  Rectangle pieces[capacity];
  int count = 0;

  const Rectangle* begin() const { return pieces; }
  const Rectangle* end() const { return pieces + count; }
};

// A list of free rectangles that may overlap each other. It never holds more
// than maxEntries: pieces beyond that are dropped (with one debug line per
// subtraction), which only loses free space.
class FreeSpaceList : public List<Rectangle> {
public:
  static constexpr int maxEntries = 4096;

  // Empties the list and makes rectangle its one entry.
  void setTo(const Rectangle& rectangle);
  // Replaces every entry that overlaps r with area by its pieces outside r
  // (appended at the end); entries that only touch r or lie apart stay.
  void subtract(const Rectangle& r);
};

} // namespace Math

#endif
