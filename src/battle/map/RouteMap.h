#ifndef QM_BATTLE_MAP_ROUTEMAP_H
#define QM_BATTLE_MAP_ROUTEMAP_H

// Route search on half cells (16 × 16 units). A RouteMap holds, for one
// kind of mover (the attribute bits that block it), a cost grid and a set of
// flood fields grown once at map build from landmark half cells near
// obstacles; a route is read back from the flood that serves the target by
// walking down its marks from both ends to the flood's origin.
//
// Half cells are (row, column) with row the first coordinate: the half cell
// of map point (x, y) is (int(x / 32 × 2), int(y / 32 × 2)), and the centre
// of (a, b) is ((a × 0.5 + 0.25) × 32, (b × 0.5 + 0.25) × 32). Neighbours are
// taken in the order (+1, 0), (0, +1), (-1, 0), (0, -1); those outside the
// grid are skipped.

#include "util/container/Array2D.h"

#include "GameLib/Math/Vector2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Map2D {

struct HalfCell {
  int row = -1;
  int column = -1;

  bool operator==(const HalfCell& other) const { return row == other.row && column == other.column; }
  bool isNone() const { return row < 0; }
  // The half cell holding a map point (either coordinate may fall outside
  // the grid).
  static HalfCell of(const GameLib::Math::Vector2& point);
  GameLib::Math::Vector2 centre() const;
};

// Up to 256 half cells.
struct RoutePath {
  static constexpr int capacity = 256;
  std::array<HalfCell, capacity> cells;
  int length = 0;

  void clear() { length = 0; }
  // False (nothing added) when full.
  bool add(const HalfCell& cell);
};

// The cost of entering each half cell: 1 open, 2 near an obstacle, 256
// blocked.
class RouteCosts {
public:
  static constexpr std::uint16_t open = 1;
  static constexpr std::uint16_t nearObstacle = 2;
  static constexpr std::uint16_t blocked = 256;

  void resize(int rows, int columns);
  int rows() const { return mRows; }
  int columns() const { return mColumns; }
  int cellCount() const { return mRows * mColumns; }
  bool contains(int row, int column) const { return row >= 0 && row < mRows && column >= 0 && column < mColumns; }
  int indexOf(int row, int column) const { return row + column * mRows; }
  std::uint16_t at(int index) const { return mCosts[static_cast<std::size_t>(index)]; }
  std::uint16_t at(int row, int column) const { return at(indexOf(row, column)); }
  void set(int row, int column, std::uint16_t cost) { mCosts[static_cast<std::size_t>(indexOf(row, column))] = cost; }
  std::size_t bytesHeld() const { return mCosts.capacity() * sizeof(std::uint16_t); }

private:
  int mRows = 0;
  int mColumns = 0;
  std::vector<std::uint16_t> mCosts;
};

// One flood field: accumulated costs from its origin (the mark, 1 at the
// origin, 0 where the flood has not arrived) and step counts.
class RouteFlood {
public:
  static constexpr int queueCapacity = 1024;

  explicit RouteFlood(const RouteCosts& costs);
  RouteFlood(const RouteFlood&) = delete;
  RouteFlood& operator=(const RouteFlood&) = delete;

  // One step: when the flood is dirty, has another origin or is asked for a
  // greater maxDistance, it starts again from (row, column) first. Then the
  // queue's head half cell lowers the marks of its neighbours that it
  // reaches more cheaply, queueing those below maxDistance; a full queue
  // ends the step.
  void step(int maxDistance, int column, int row);
  // Steps until the queue is empty.
  void run(int maxDistance, int column, int row);
  // Keeps the marks in 16 bits when every mark fits (a restart widens them
  // again on a grid that may need more).
  void compactMarks();
  // The neighbour with the steepest drop of mark (at most 255), the first in
  // neighbour order on a tie; none when no neighbour's mark is lower.
  HalfCell descend(int row, int column) const;
  // The half cells from (row, column) down to the origin, the origin not
  // included. False when the way down stops or reaches 256 half cells.
  bool trace(int row, int column, RoutePath& path) const;

  std::uint32_t mark(int index) const { return mWideMarks ? mMarks32[index] : mMarks16[index]; }
  std::uint32_t mark(int row, int column) const { return mark(mCosts.indexOf(row, column)); }
  // Steps from the origin, counted up to 255 (only fewer than 12 is ever
  // asked).
  int steps(int index) const { return mSteps[static_cast<std::size_t>(index)]; }
  const HalfCell& origin() const { return mOrigin; }
  int queueCount() const { return mQueueCount; }
  int largestQueueCount() const { return mLargestQueueCount; }
  void markDirty() { mDirty = true; }
  std::size_t bytesHeld() const;

private:
  void restart(int maxDistance, const HalfCell& origin);
  void setMark(int index, std::uint32_t value) {
    if (mWideMarks) {
      mMarks32[static_cast<std::size_t>(index)] = value;
    } else {
      mMarks16[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(value);
    }
  }

  const RouteCosts& mCosts;
  // A mark is the cost of a path of distinct half cells (at most 2 a step)
  // or past maxDistance by at most 2: 16 bits hold every mark of a grid of
  // up to 32768 half cells; a flood of a larger grid runs in 32 and keeps 16
  // when its marks fit.
  bool mWideMarks = false;
  std::vector<std::uint16_t> mMarks16;
  std::vector<std::uint32_t> mMarks32;
  std::vector<std::uint8_t> mSteps;
  HalfCell mOrigin;
  int mMaxDistance = 0;
  bool mDirty = true;
  std::array<std::int32_t, queueCapacity> mQueue{};
  int mQueueHead = 0;
  int mQueueCount = 0;
  int mLargestQueueCount = 0;
};

class RouteMap {
public:
  static constexpr int landmarkSpacing = 12;
  static constexpr int floodReach = 65536;

  explicit RouteMap(int mask) : mMask(mask) {}
  RouteMap(const RouteMap&) = delete;
  RouteMap& operator=(const RouteMap&) = delete;

  // The cost grid, the floods and the owner grid from the attribute grid
  // (2 × width by 2 × height half cells). mapName names the map in halts.
  void build(const Array2D<std::uint8_t>& attributes, const std::string& mapName);
  void clear();

  // The route from start to target through the flood that serves the
  // target: start's way down to its origin, the origin, then target's way
  // down in reverse; entries past 256 are dropped. Length 0: no route.
  int route(const HalfCell& target, const HalfCell& start, RoutePath& path) const;

  int mask() const { return mMask; }
  const RouteCosts& costs() const { return mCosts; }
  int floodCount() const { return static_cast<int>(mFloods.size()); }
  const RouteFlood& flood(int i) const { return *mFloods[static_cast<std::size_t>(i)]; }
  // The flood that serves a half cell (the smallest mark there, the first on
  // a tie), or null.
  const RouteFlood* owner(int row, int column) const;
  std::size_t bytesHeld() const;

private:
  static constexpr std::uint16_t noOwner = 0xFFFF;

  int mMask;
  RouteCosts mCosts;
  std::vector<std::unique_ptr<RouteFlood>> mFloods;
  std::vector<std::uint16_t> mOwners;
};

} // namespace Map2D

#endif
