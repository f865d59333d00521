#ifndef QM_BATTLE_MAP_MAPCOLLISION_H
#define QM_BATTLE_MAP_MAPCOLLISION_H

// The map's static collision: wall segments and circles, each with a range
// of heights and a mask of attribute bits (1 wall, 2 pit, 4 water, 8
// keepOut), and two grids of 32 × 32 unit cells listing the segments and the
// circles that touch each cell, so that a query looks only at the cells its
// bounds cover.
//
// Building: reset, then the chip walls in half-cell units (addWall) and the
// shapes in map units (addShape), then finishBuild. Chip walls keep their
// direction (one-way walls depend on it) and are resolved against the walls
// already stored of the same mask as they come:
//   - same heights (in either order), same line, overlapping, opposite
//     directions: the two exchange their second ends (GridSegment::
//     cancelOverlap), so the common stretch cancels (the shared side of two
//     solid cells becomes two empty walls, which are dropped);
//   - different heights: a wall on and within another whose height range
//     holds both of its heights is not kept.
// finishBuild repeats both rules between the stored walls until nothing
// changes, scales them to map units (× 16), turns polygon shapes into one
// wall per edge and circle shapes into circles, and fills the grids.

#include "battle/world/MapContacts.h"
#include "render/collision/CollisionShape.h"
#include "render/collision/GridGeometry.h"
#include "util/math/PlaneGeometry.h"

#include "GameLib/Math/Vector2.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Map2D {

struct MapSegment {
  float bottom = 0.f;
  float top = 0.f;
  GameLib::Math::Vector2 start;
  GameLib::Math::Vector2 end;
  int mask = 0;
};

struct MapCircle {
  float bottom = 0.f;
  float top = 0.f;
  GameLib::Math::Vector2 centre;
  float radius = 0.f;
  int mask = 0;
};

// The nearest wall a ray meets, or its end point when it meets none.
struct RayHit {
  bool hit = false;
  GameLib::Math::Vector2 point;
};

class MapCollision {
public:
  // Empties the store and sizes the grids for a map of width × height cells.
  void reset(int width, int height);
  // A chip wall from cell (x, y)'s lower-left corner in half cells; an empty
  // one is not added.
  void addWall(const GridSegment& edge, int cellX, int cellY, float bottom, float top, int mask);
  // A shape already placed in map units.
  void addShape(const Shape& shape, float bottom, float top, int mask);
  void finishBuild();

  // The shape against every wall and circle sharing a mask bit whose height
  // range overlaps the shape's. Without a result: whether any touches. With
  // one: it is emptied, then receives the hits (each once, 6 of each kind at
  // most); the return says whether it holds any.
  bool collide(const CollisionShape& shape, int mask, MapContacts* result) const;
  // Whether the segment meets a wall or circle sharing a mask bit (heights
  // are not looked at).
  bool segmentHits(const Math::Segment& segment, int mask) const;
  // The segment with the height range against the walls (mask 1): the hit
  // nearest to from among all it meets, or its end.
  RayHit clipRay(const GameLib::Math::Vector2& from, const GameLib::Math::Vector2& to, float bottom, float top) const;

  const std::vector<MapSegment>& segments() const { return mSegments; }
  const std::vector<MapCircle>& circles() const { return mCircles; }
  const GridGeometry& grid() const { return mGrid; }

private:
  struct Wall {
    GridSegment edge;
    float bottom = 0.f;
    float top = 0.f;
    int mask = 0;
    bool alive = true;
  };
  struct LineKey {
    int mask;
    int dx;
    int dy;
    long long offset;
    bool operator==(const LineKey& other) const {
      return mask == other.mask && dx == other.dx && dy == other.dy && offset == other.offset;
    }
  };
  struct LineKeyHash {
    std::size_t operator()(const LineKey& key) const;
  };
  struct CellLists {
    std::vector<int> start; // per cell (x × ny + y), and one past the last
    std::vector<int> items;
    void fill(const GridGeometry& grid, const std::vector<std::vector<GridCellIndex>>& cellsOfItem);
  };

  static LineKey lineOf(const GridSegment& edge, int mask);
  // One of the two rules between a stored wall and a newer one on its line;
  // true when either changed or went.
  static bool resolve(Wall& stored, Wall& newer);
  // For each cell of the range: segmentVisit(index) for each of its
  // segments, then circleVisit(index) for each of its circles, each item
  // once per query; a visit returning true ends the walk with true.
  template <class SegmentVisit, class CircleVisit>
  bool visitCells(const GridCellRange& range, SegmentVisit segmentVisit, CircleVisit circleVisit) const;

  GridGeometry mGrid;
  std::vector<Wall> mWalls;
  std::unordered_map<LineKey, std::vector<int>, LineKeyHash> mLines;
  std::vector<MapSegment> mShapeSegments;
  std::vector<MapSegment> mSegments;
  std::vector<MapCircle> mCircles;
  CellLists mSegmentCells;
  CellLists mCircleCells;
  // Query stamps, so that an item held by several cells is tested once.
  mutable std::vector<std::uint32_t> mSegmentStamps;
  mutable std::vector<std::uint32_t> mCircleStamps;
  mutable std::uint32_t mStamp = 0;
};

} // namespace Map2D

#endif
