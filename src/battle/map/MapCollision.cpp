/*
 * Builds a map's static collision and answers shape, segment and ray queries against it. Chip
 * walls are grouped by mask and line, so that they can cancel or absorb one another; finishBuild
 * joins what is left with the polygon edges and lists for each grid cell the items touching it.
 * The queries share visitCells, which hands each listed item to an exact test. It writes stamps
 * although the queries are const, so two queries on one object must not overlap. Each build runs
 * reset, the adds, then finishBuild.
 */
#include "battle/map/MapCollision.h"

#include "util/math/MathUtil.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

using GameLib::Math::Vector2;

namespace Map2D {

namespace {

constexpr float cellSize = 32.f;
constexpr float halfCell = 16.f;

bool sameHeights(float bottom1, float top1, float bottom2, float top2) {
  return (bottom1 == bottom2 && top1 == top2) || (bottom1 == top2 && top1 == bottom2);
}

// Both heights of the second range lie in the first.
bool holdsHeights(float bottom1, float top1, float bottom2, float top2) {
  return Math::intervalInside(Math::Interval{bottom1, top1}, Math::Interval{bottom2, top2});
}

// Both ends of inner lie on outer.
bool liesWithin(const GridSegment& inner, const GridSegment& outer) {
  return GridSegment::onSegment(outer, inner.a) && GridSegment::onSegment(outer, inner.b);
}

bool opposite(const GridSegment& s, const GridSegment& t) {
  // The sign of the dot product decides: (2, 0) against (-1, 0) gives -2. The products need 64
  // bits, as a wall 131072 half cells long squares to 2^34.
  const long long sx = static_cast<long long>(s.b.x) - s.a.x;
  const long long sy = static_cast<long long>(s.b.y) - s.a.y;
  const long long tx = static_cast<long long>(t.b.x) - t.a.x;
  const long long ty = static_cast<long long>(t.b.y) - t.a.y;
  return sx * tx + sy * ty < 0;
}

bool heightsOverlap(float bottom1, float top1, float bottom2, float top2) {
  return Math::intervalsOverlap(Math::Interval{bottom1, top1}, Math::Interval{bottom2, top2});
}

Math::Segment segmentOf(const MapSegment& s) { return Math::Segment(s.start, s.end); }

} // namespace

std::size_t MapCollision::LineKeyHash::operator()(const LineKey& key) const {
  // dx, dy and mask go through unsigned, which keeps a negative dy from being sign-extended into
  // the upper bits.
  std::size_t h = static_cast<std::size_t>(key.offset) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::size_t>(static_cast<unsigned>(key.dx)) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(static_cast<unsigned>(key.dy)) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(static_cast<unsigned>(key.mask)) + (h << 6) + (h >> 2);
  return h;
}

// The line through a non-empty wall: its reduced direction, pointing right
// (or up), and the constant dy·x - dx·y shared by every point on it.
MapCollision::LineKey MapCollision::lineOf(const GridSegment& edge, int mask) {
  int dx = edge.b.x - edge.a.x;
  int dy = edge.b.y - edge.a.y;
  // The wall must not be empty: both differences would be 0, and so would the divisor.
  const int g = std::gcd(std::abs(dx), std::abs(dy));
  dx /= g;
  dy /= g;
  // A wall and its reverse must get one key, or they would never meet to cancel. From (4, 6) to
  // (0, 6) the direction reduces to (-1, 0) and flips to (1, 0), with offset 0 * 4 - 1 * 6 = -6,
  // the same as from (0, 6) to (4, 6).
  if (dx < 0 || (dx == 0 && dy < 0)) {
    dx = -dx;
    dy = -dy;
  }
  const long long offset = static_cast<long long>(dy) * edge.a.x - static_cast<long long>(dx) * edge.a.y;
  return LineKey{mask, dx, dy, offset};
}

void MapCollision::reset(int width, int height) {
  mGrid = GridGeometry();
  mGrid.cellWidth = cellSize;
  mGrid.cellHeight = cellSize;
  mGrid.nx = std::max(width, 0);
  mGrid.ny = std::max(height, 0);
  mWalls.clear();
  mLines.clear();
  mShapeSegments.clear();
  mSegments.clear();
  mCircles.clear();
  mSegmentCells = CellLists();
  mCircleCells = CellLists();
  mSegmentStamps.clear();
  mCircleStamps.clear();
  mStamp = 0;
}

bool MapCollision::resolve(Wall& stored, Wall& newer) {
  // Equal heights settle the case here: walls that run the same way both stay, even when one
  // covers the other.
  if (sameHeights(stored.bottom, stored.top, newer.bottom, newer.top)) {
    if (!opposite(stored.edge, newer.edge) || !GridSegment::cancelOverlap(stored.edge, newer.edge)) {
      return false;
    }
    // Either remainder may be empty. Along one line, 0 to 4 and 6 to 2 become 0 to 2 and 6 to 4;
    // but 0 to 2 and 2 to 0 become 0 to 0 and 2 to 2, and both go.
    stored.alive = !stored.edge.isEmpty();
    newer.alive = !newer.edge.isEmpty();
    return true;
  }
  // Direction is not asked about here. With a stored wall of heights 0..64, a newer one of 0..32
  // on the same stretch goes.
  if (liesWithin(newer.edge, stored.edge) && holdsHeights(stored.bottom, stored.top, newer.bottom, newer.top)) {
    newer.alive = false;
    return true;
  }
  if (liesWithin(stored.edge, newer.edge) && holdsHeights(newer.bottom, newer.top, stored.bottom, stored.top)) {
    stored.alive = false;
    return true;
  }
  return false;
}

void MapCollision::addWall(const GridSegment& edge, int cellX, int cellY, float bottom, float top, int mask) {
  if (edge.isEmpty()) {
    return;
  }
  Wall wall;
  // Half cells keep the ends whole numbers: corner 2 of cell 3 is 2 * 3 + 2 = 8, which finishBuild
  // scales to 8 * 16 = 128.
  wall.edge = GridSegment(2 * cellX + edge.a.x, 2 * cellY + edge.a.y, 2 * cellX + edge.b.x, 2 * cellY + edge.b.y);
  wall.bottom = bottom;
  wall.top = top;
  wall.mask = mask;
  // Only walls on one line can cancel or hold each other.
  std::vector<int>& line = mLines[lineOf(wall.edge, mask)];
  for (int index : line) {
    Wall& stored = mWalls[static_cast<std::size_t>(index)];
    if (!stored.alive) {
      continue;
    }
    // What is left of a shortened wall goes on to the next stored one. Earlier ones are not tried
    // again here; finishBuild's passes do that.
    resolve(stored, wall);
    if (!wall.alive) {
      return;
    }
  }
  line.push_back(static_cast<int>(mWalls.size()));
  mWalls.push_back(wall);
}

// Polygon edges wait apart from the chip walls and are never cancelled or absorbed. Circles go
// straight to the final list, which only reset empties, so a second build without it would keep
// the old ones.
void MapCollision::addShape(const Shape& shape, float bottom, float top, int mask) {
  if (shape.isPolygon()) {
    for (int i = 0; i < shape.count; ++i) {
      const Math::Segment edge = shape.edge(i);
      mShapeSegments.push_back(MapSegment{bottom, top, edge.a, edge.b, mask});
    }
  } else if (shape.isCircle()) {
    mCircles.push_back(MapCircle{bottom, top, shape.circle.centre, shape.circle.radius, mask});
  }
}

// A counting sort into one flat array: cell k owns items from start[k] up to, not including,
// start[k + 1]. With three cells, item 0 in cells 0 and 2 and item 1 in cell 2, the counts 0, 1,
// 0, 2 sum to 0, 1, 1, 3 and items becomes 0, 0, 1. The cells must lie inside the grid, as their
// index is not checked.
void MapCollision::CellLists::fill(const GridGeometry& grid,
                                   const std::vector<std::vector<GridCellIndex>>& cellsOfItem) {
  const std::size_t cellCount = static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
  start.assign(cellCount + 1, 0);
  for (const auto& cells : cellsOfItem) {
    for (const GridCellIndex& c : cells) {
      ++start[static_cast<std::size_t>(c.x) * grid.ny + c.y + 1];
    }
  }
  for (std::size_t i = 1; i <= cellCount; ++i) {
    start[i] += start[i - 1];
  }
  items.assign(static_cast<std::size_t>(start[cellCount]), 0);
  std::vector<int> next(start.begin(), start.end() - 1);
  for (std::size_t item = 0; item < cellsOfItem.size(); ++item) {
    for (const GridCellIndex& c : cellsOfItem[item]) {
      items[static_cast<std::size_t>(next[static_cast<std::size_t>(c.x) * grid.ny + c.y]++)] = static_cast<int>(item);
    }
  }
}

void MapCollision::finishBuild() {
  // The merge: both rules between every two stored walls of a line, again
  // until a pass changes nothing.
  bool changed = true;
  // One change can open another: a shortened wall may now fit within one that did not hold it
  // before.
  while (changed) {
    changed = false;
    for (auto& [key, line] : mLines) {
      for (std::size_t i = 0; i < line.size(); ++i) {
        for (std::size_t j = i + 1; j < line.size(); ++j) {
          Wall& first = mWalls[static_cast<std::size_t>(line[i])];
          Wall& second = mWalls[static_cast<std::size_t>(line[j])];
          if (first.alive && second.alive && resolve(first, second)) {
            changed = true;
          }
        }
      }
      // Trimmed only after the pair loops, whose positions would shift otherwise. mWalls keeps its
      // dead entries, so the remaining indexes hold.
      std::erase_if(line, [&](int index) { return !mWalls[static_cast<std::size_t>(index)].alive; });
    }
  }

  mSegments.clear();
  // Taken from mWalls rather than mLines, so the segments keep the order in which the walls were
  // added, not that of the hash map.
  for (const Wall& wall : mWalls) {
    if (!wall.alive) {
      continue;
    }
    const Vector2 start(static_cast<float>(wall.edge.a.x) * halfCell, static_cast<float>(wall.edge.a.y) * halfCell);
    const Vector2 end(static_cast<float>(wall.edge.b.x) * halfCell, static_cast<float>(wall.edge.b.y) * halfCell);
    mSegments.push_back(MapSegment{wall.bottom, wall.top, start, end, wall.mask});
  }
  mSegments.insert(mSegments.end(), mShapeSegments.begin(), mShapeSegments.end());
  mWalls.clear();
  mLines.clear();
  mShapeSegments.clear();

  std::vector<std::vector<GridCellIndex>> cells(mSegments.size());
  for (std::size_t i = 0; i < mSegments.size(); ++i) {
    mGrid.cellsTouchingSegment(segmentOf(mSegments[i]), cells[i]);
  }
  mSegmentCells.fill(mGrid, cells);
  cells.assign(mCircles.size(), {});
  for (std::size_t i = 0; i < mCircles.size(); ++i) {
    mGrid.cellsTouchingCircle(Math::Circle(mCircles[i].centre, mCircles[i].radius), cells[i]);
  }
  mCircleCells.fill(mGrid, cells);
  mSegmentStamps.assign(mSegments.size(), 0);
  mCircleStamps.assign(mCircles.size(), 0);
  mStamp = 0;
}

template <class SegmentVisit, class CircleVisit>
bool MapCollision::visitCells(const GridCellRange& range, SegmentVisit segmentVisit, CircleVisit circleVisit) const {
  if (range.isEmpty() || mSegmentCells.start.empty()) {
    return false;
  }
  // A new stamp makes all old marks stale without touching them. When the counter wraps to 0,
  // marks from long ago could match again, so they are wiped and counting restarts at 1.
  if (++mStamp == 0) {
    std::fill(mSegmentStamps.begin(), mSegmentStamps.end(), 0);
    std::fill(mCircleStamps.begin(), mCircleStamps.end(), 0);
    mStamp = 1;
  }
  for (int x = range.xMin; x <= range.xMax; ++x) {
    for (int y = range.yMin; y <= range.yMax; ++y) {
      const std::size_t cell = static_cast<std::size_t>(x) * mGrid.ny + y;
      for (int k = mSegmentCells.start[cell]; k < mSegmentCells.start[cell + 1]; ++k) {
        const int index = mSegmentCells.items[static_cast<std::size_t>(k)];
        if (mSegmentStamps[static_cast<std::size_t>(index)] == mStamp) {
          continue;
        }
        mSegmentStamps[static_cast<std::size_t>(index)] = mStamp;
        if (segmentVisit(index)) {
          return true;
        }
      }
      for (int k = mCircleCells.start[cell]; k < mCircleCells.start[cell + 1]; ++k) {
        const int index = mCircleCells.items[static_cast<std::size_t>(k)];
        if (mCircleStamps[static_cast<std::size_t>(index)] == mStamp) {
          continue;
        }
        mCircleStamps[static_cast<std::size_t>(index)] = mStamp;
        if (circleVisit(index)) {
          return true;
        }
      }
    }
  }
  return false;
}

bool MapCollision::collide(const CollisionShape& shape, int mask, MapContacts* result) const {
  if (result) {
    result->clear();
  }
  const GridCellRange range = mGrid.shapeCells(shape);
  const bool found = visitCells(
      range,
      [&](int index) {
        const MapSegment& s = mSegments[static_cast<std::size_t>(index)];
        // One common bit is enough: a query mask of 5 meets items of mask 1 or 4.
        if ((s.mask & mask) == 0 || !heightsOverlap(s.bottom, s.top, shape.bottom, shape.top) ||
            !shape.touchesSegment(segmentOf(s))) {
          return false;
        }
        if (!result) {
          return true;
        }
        if (result->segmentCount < MapContacts::capacity) {
          result->addSegment(segmentOf(s), s.mask);
        }
        return false;
      },
      [&](int index) {
        const MapCircle& c = mCircles[static_cast<std::size_t>(index)];
        if ((c.mask & mask) == 0 || !heightsOverlap(c.bottom, c.top, shape.bottom, shape.top)) {
          return false;
        }
        Shape circle;
        circle.circle = Math::Circle(c.centre, c.radius);
        if (!Shape::overlapsShape(shape, circle)) {
          return false;
        }
        if (!result) {
          return true;
        }
        if (result->circleCount < MapContacts::capacity) {
          result->addCircle(circle.circle, c.mask);
        }
        return false;
      });
  // With a result the visits return false throughout, so found says nothing and the contents
  // decide.
  return result ? !result->isEmpty() : found;
}

bool MapCollision::segmentHits(const Math::Segment& segment, int mask) const {
  return visitCells(
      mGrid.segmentCells(segment),
      [&](int index) {
        const MapSegment& s = mSegments[static_cast<std::size_t>(index)];
        return (s.mask & mask) != 0 && Math::segmentsIntersect(segment, segmentOf(s));
      },
      [&](int index) {
        const MapCircle& c = mCircles[static_cast<std::size_t>(index)];
        return (c.mask & mask) != 0 && Math::segmentTouchesCircle(segment.a, segment.b, c.centre, c.radius);
      });
}

RayHit MapCollision::clipRay(const Vector2& from, const Vector2& to, float bottom, float top) const {
  CollisionShape ray;
  ray.vertices[0] = from;
  ray.vertices[1] = to;
  ray.count = 2;
  ray.bottom = bottom;
  ray.top = top;
  const Math::Segment path(from, to);
  const Vector2 direction = to - from;
  RayHit nearest;
  nearest.point = to;
  float nearestDistance = 0.f;
  auto consider = [&](const Vector2& p) {
    const float d = (p - from).squareLength();
    // The hit flag lets the first point in whatever its distance, since nearestDistance starts at
    // 0.
    if (!nearest.hit || d < nearestDistance) {
      nearest.hit = true;
      nearest.point = p;
      nearestDistance = d;
    }
  };
  constexpr int wallMask = 1;
  visitCells(
      mGrid.shapeCells(ray),
      [&](int index) {
        const MapSegment& s = mSegments[static_cast<std::size_t>(index)];
        const Math::Segment wall = segmentOf(s);
        if ((s.mask & wallMask) == 0 || !heightsOverlap(s.bottom, s.top, bottom, top) || !ray.touchesSegment(wall)) {
          return false;
        }
        Vector2 crossing;
        if (Math::lineIntersection(path, wall, crossing)) {
          consider(crossing);
          return false;
        }
        // Along the wall: the first point of it the ray reaches.
        if (Math::distanceToLineSquared(wall, from) == 0.f && (from - wall.a).dot(from - wall.b) <= 0.f) {
          // The ray starts on the wall, so the distance is 0 and no other point can be nearer.
          consider(from);
        }
        for (const Vector2& end : {wall.a, wall.b}) {
          // Not positive when the end lies between from and to: on a ray from 0 to 10, an end at 4
          // gives 4 * -6 = -24 and counts, one at 12 gives 12 * 2 = 24 and does not.
          if ((end - from).dot(end - to) <= 0.f) {
            consider(end);
          }
        }
        return false;
      },
      [&](int index) {
        const MapCircle& c = mCircles[static_cast<std::size_t>(index)];
        if ((c.mask & wallMask) == 0 || !heightsOverlap(c.bottom, c.top, bottom, top) ||
            !Math::segmentTouchesCircle(from, to, c.centre, c.radius)) {
          return false;
        }
        Vector2 first;
        Vector2 second;
        if (Math::lineCircleIntersections(direction, from, Math::Circle(c.centre, c.radius), first, second)) {
          for (const Vector2& p : {first, second}) {
            // A negative dot product means the point lies behind from, where the ray does not go.
            if ((p - from).dot(direction) >= 0.f) {
              consider(p);
            }
          }
        }
        return false;
      });
  return nearest;
}

} // namespace Map2D
