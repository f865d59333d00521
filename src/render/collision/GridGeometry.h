#ifndef QM_RENDER_COLLISION_GRIDGEOMETRY_H
#define QM_RENDER_COLLISION_GRIDGEOMETRY_H

// A uniform grid of cells over the plane (the object world's broad phase and
// the map's grids), and the integer chip-wall segments of the map build.

#include "util/math/PlaneGeometry.h"
#include "util/math/Rectangle.h"

#include <cmath>
#include <vector>

class NmlElement;
class Shape;

struct GridCellIndex {
  int x = 0;
  int y = 0;

  bool operator==(const GridCellIndex& other) const { return x == other.x && y == other.y; }
};

// An inclusive range of cells; empty when the grid has no cells.
struct GridCellRange {
  int xMin = 0;
  int yMin = 0;
  int xMax = -1;
  int yMax = -1;

  bool isEmpty() const { return xMin > xMax || yMin > yMax; }
};

class GridGeometry {
public:
  float cellWidth = 0.f;
  float cellHeight = 0.f;
  float originX = 0.f;
  float originY = 0.f;
  int nx = 0;
  int ny = 0;

  bool hasCells() const { return nx > 0 && ny > 0; }
  // The rectangle of cell (i, j): origin + (i, j) × size to origin + (i + 1,
  // j + 1) × size.
  Math::Rectangle cellRectangle(int i, int j) const;

  // The cell holding (x, y): trunc((x - origin) / size) on each axis,
  // clamped into the grid, so outside points fall into the border cells; a
  // non-finite coordinate gives 0. False (cell 0, 0) without cells.
  bool cellOf(float x, float y, GridCellIndex& out) const {
    if (!hasCells()) {
      out = GridCellIndex();
      return false;
    }
    out.x = cellIndex(x, originX, cellWidth, nx);
    out.y = cellIndex(y, originY, cellHeight, ny);
    return true;
  }
  // The cells of the two corners of a bounding box (inline: the object
  // world asks for every object in every frame).
  GridCellRange cellRangeOf(const GameLib::Math::Vector2& min, const GameLib::Math::Vector2& max) const {
    if (!hasCells()) {
      return GridCellRange();
    }
    return GridCellRange{cellIndex(min.x, originX, cellWidth, nx), cellIndex(min.y, originY, cellHeight, ny),
                         cellIndex(max.x, originX, cellWidth, nx), cellIndex(max.y, originY, cellHeight, ny)};
  }
  // The cell range of the segment's bounding box.
  GridCellRange segmentCells(const Math::Segment& segment) const;
  // The cell range of the shape's bounding box; empty for an empty shape.
  GridCellRange shapeCells(const Shape& shape) const;

  // Empty out, then append every cell (i over nx outer, j over ny inner)
  // whose rectangle touches the circle, or the segment.
  void cellsTouchingCircle(const Math::Circle& circle, std::vector<GridCellIndex>& out) const;
  void cellsTouchingSegment(const Math::Segment& segment, std::vector<GridCellIndex>& out) const;

private:
  // trunc((value - origin) / size) clamped into 0..n - 1; a non-finite
  // value or quotient below or at 0 (NaN too) gives 0.
  static int cellIndex(float value, float origin, float size, int n) {
    const double q = (static_cast<double>(value) - origin) / size;
    if (!(q > 0.0) || !std::isfinite(value)) {
      return 0;
    }
    return q >= n - 1 ? n - 1 : static_cast<int>(q);
  }

  template <class Touches>
  void cellsTouching(const GameLib::Math::Vector2& low, const GameLib::Math::Vector2& high, Touches touches,
                     std::vector<GridCellIndex>& out) const;
};

// A chip wall in integer (half-cell) units, before it becomes a float
// segment. nml form: start x,y; end x,y; (integers, both required).
class GridSegment {
public:
  struct Point {
    int x = 0;
    int y = 0;

    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
  };

  Point a;
  Point b;

  GridSegment() = default;
  GridSegment(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}

  void read(const NmlElement& element);
  bool isEmpty() const { return a == b; }

  // p is collinear with s and lies between its ends on both axes.
  static bool onSegment(const GridSegment& s, const Point& p);
  // Two collinear walls that overlap exchange their second ends, s = (s.a,
  // t.b) and t = (t.a, s.b), so that two walls running in opposite
  // directions over the same stretch lose their common part (an exact
  // reverse pair becomes two empty segments). False, nothing changed, when s
  // and t are the same record, either is empty, they are not collinear, they
  // do not overlap (no end of t on s and s's start not on t), or they share
  // their start or their end point.
  static bool cancelOverlap(GridSegment& s, GridSegment& t);
};

#endif
