/*
 * Finds the cells of a uniform grid that a segment, circle or shape may cover or touches, and
 * resolves overlaps between segments on integer grid points. The range queries work from a
 * bounding box alone. The touching queries use the box only to narrow the search, then test each
 * candidate cell's rectangle. The segment functions use integer cross products, so their test for
 * lying on one line needs no tolerance.
 */
#include "render/collision/GridGeometry.h"

#include "file/nml/NmlElement.h"
#include "render/collision/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using GameLib::Math::Vector2;

namespace {

// The cells along one axis that can touch [low, high], with a cell to spare
// on each side against rounding; every cell when that cannot be told.
void candidateCells(float low, float high, float origin, float size, int n, int& first, int& last) {
  // With origin 0, size 10 and 8 cells, the range 25 to 31 gives cells 1 to 4. Clamping comes
  // before the cast because a huge quotient would not fit an int. n must be at least 1, or the
  // clamp limits would be reversed.
  first = 0;
  last = n - 1;
  if (!(size > 0.f) || !std::isfinite(low) || !std::isfinite(high)) {
    return;
  }
  const double top = n - 1;
  first = static_cast<int>(std::clamp(std::floor((static_cast<double>(low) - origin) / size) - 1.0, 0.0, top));
  last = static_cast<int>(std::clamp(std::floor((static_cast<double>(high) - origin) / size) + 1.0, 0.0, top));
}

std::int64_t gridCross(const GridSegment::Point& origin, const GridSegment::Point& u, const GridSegment::Point& v) {
  // Widened before subtracting, since the difference of two ints may not fit an int. The result is
  // zero when the three points lie on one line, or when u equals origin.
  const std::int64_t ux = static_cast<std::int64_t>(u.x) - origin.x;
  const std::int64_t uy = static_cast<std::int64_t>(u.y) - origin.y;
  const std::int64_t vx = static_cast<std::int64_t>(v.x) - origin.x;
  const std::int64_t vy = static_cast<std::int64_t>(v.y) - origin.y;
  return ux * vy - uy * vx;
}

} // namespace

Math::Rectangle GridGeometry::cellRectangle(int i, int j) const {
  const float x = static_cast<float>(i);
  const float y = static_cast<float>(j);
  // The far edge uses the same formula as the next cell's near edge, so neighbours share the exact
  // same value and leave no gap.
  return Math::Rectangle(originX + x * cellWidth, originY + y * cellHeight, originX + (x + 1.f) * cellWidth,
                         originY + (y + 1.f) * cellHeight);
}

// A slanted segment can get cells here that its line misses; cellsTouchingSegment leaves those
// out.
GridCellRange GridGeometry::segmentCells(const Math::Segment& segment) const {
  const Vector2 min(std::min(segment.a.x, segment.b.x), std::min(segment.a.y, segment.b.y));
  const Vector2 max(std::max(segment.a.x, segment.b.x), std::max(segment.a.y, segment.b.y));
  return cellRangeOf(min, max);
}

GridCellRange GridGeometry::shapeCells(const Shape& shape) const {
  Vector2 min;
  Vector2 max;
  if (!shape.bounds(min, max)) {
    return GridCellRange();
  }
  return cellRangeOf(min, max);
}

// Results are ordered by i, then j. A box wholly outside the grid still yields border candidates,
// which the touches test then has to reject.
template <class Touches>
void GridGeometry::cellsTouching(const Vector2& low, const Vector2& high, Touches touches,
                                 std::vector<GridCellIndex>& out) const {
  out.clear();
  if (!hasCells()) {
    return;
  }
  // Only cells near the bounding box can touch; the rest are skipped, which
  // leaves the result and its order as a walk over every cell gives them.
  int iFirst = 0;
  int iLast = 0;
  int jFirst = 0;
  int jLast = 0;
  candidateCells(low.x, high.x, originX, cellWidth, nx, iFirst, iLast);
  candidateCells(low.y, high.y, originY, cellHeight, ny, jFirst, jLast);
  for (int i = iFirst; i <= iLast; ++i) {
    for (int j = jFirst; j <= jLast; ++j) {
      if (touches(cellRectangle(i, j))) {
        out.push_back(GridCellIndex{i, j});
      }
    }
  }
}

void GridGeometry::cellsTouchingCircle(const Math::Circle& circle, std::vector<GridCellIndex>& out) const {
  // A negative radius would otherwise swap low and high and upset the candidate range.
  const float reach = std::fabs(circle.radius);
  const Vector2 low(circle.centre.x - reach, circle.centre.y - reach);
  const Vector2 high(circle.centre.x + reach, circle.centre.y + reach);
  cellsTouching(
      low, high, [&](const Math::Rectangle& cell) { return cell.touchesCircle(circle); }, out);
}

void GridGeometry::cellsTouchingSegment(const Math::Segment& segment, std::vector<GridCellIndex>& out) const {
  const Vector2 low(std::min(segment.a.x, segment.b.x), std::min(segment.a.y, segment.b.y));
  const Vector2 high(std::max(segment.a.x, segment.b.x), std::max(segment.a.y, segment.b.y));
  cellsTouching(
      low, high, [&](const Math::Rectangle& cell) { return cell.touchesSegment(segment); }, out);
}

// Both attributes are required, as they are used without a check.
void GridSegment::read(const NmlElement& element) {
  element.attribute("start")->getInt2(a.x, a.y);
  element.attribute("end")->getInt2(b.x, b.y);
}

bool GridSegment::onSegment(const GridSegment& s, const Point& p) {
  // The cross product accepts the whole infinite line and the box limits it to the segment. On (0,
  // 0) to (4, 2), both (2, 1) and (6, 3) give zero, but 6 lies past 4.
  return gridCross(s.a, s.b, p) == 0 && std::min(s.a.x, s.b.x) <= p.x && p.x <= std::max(s.a.x, s.b.x) &&
         std::min(s.a.y, s.b.y) <= p.y && p.y <= std::max(s.a.y, s.b.y);
}

// Exchanges the end points of two segments on one line that meet. For opposite directions this
// removes the shared part: 0 to 4 and 6 to 2 become 0 to 2 and 6 to 4. Exact opposites both shrink
// to points.
bool GridSegment::cancelOverlap(GridSegment& s, GridSegment& t) {
  if (&s == &t || s.isEmpty() || t.isEmpty()) {
    return false;
  }
  if (gridCross(s.a, s.b, t.a) != 0 || gridCross(s.a, s.b, t.b) != 0) {
    return false;
  }
  // s.b needs no test: if neither end of t lies on s, the two can only meet when t contains all of
  // s, including s.a.
  if (!onSegment(s, t.a) && !onSegment(s, t.b) && !onSegment(t, s.a)) {
    return false;
  }
  // With a common start the exchange would merely swap the two segments, and with a common end it
  // would change nothing.
  if (t.a == s.a || t.b == s.b) {
    return false;
  }
  const Point sEnd = s.b;
  s.b = t.b;
  t.b = sEnd;
  return true;
}
