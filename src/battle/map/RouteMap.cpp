/*
 * Prepares a grid so that later route queries need no search of their own. Building grades the
 * half cells by cost, grows flood fields from landmarks near obstacles and records for each half
 * cell which flood reaches it most cheaply. A query takes the flood that owns the target, walks
 * both ends down its marks to the origin and joins the two walks there. Floods read the cost grid
 * through a reference, so it must outlive them, and marks go stale when costs change.
 */
#include "battle/map/RouteMap.h"

#include "util/math/MathUtil.h"

#include "GameLib/GameLib.h"

#include <algorithm>

using GameLib::Math::Vector2;

namespace Map2D {

namespace {

constexpr int neighbourRow[4] = {1, 0, -1, 0};
constexpr int neighbourColumn[4] = {0, 1, 0, -1};
// The largest drop of mark that descend follows is 255.
constexpr long long largestSquaredDrop = 255 * 255;
// Grids of more half cells than this may hold marks above 16 bits.
constexpr int narrowMarkCells = 32768;

} // namespace

// A coordinate of 40 gives 40 / 32 × 2 = 2.5, so half cell 2, whose centre is (1 + 0.25) × 32 = 40
// again. No bounds are checked here; callers test the result with contains.
HalfCell HalfCell::of(const Vector2& point) {
  return HalfCell{Math::truncate(point.x / 32.f * 2.f), Math::truncate(point.y / 32.f * 2.f)};
}

Vector2 HalfCell::centre() const {
  return Vector2((static_cast<float>(row) * 0.5f + 0.25f) * 32.f, (static_cast<float>(column) * 0.5f + 0.25f) * 32.f);
}

bool RoutePath::add(const HalfCell& cell) {
  if (length >= capacity) {
    return false;
  }
  cells[static_cast<std::size_t>(length++)] = cell;
  return true;
}

// Every half cell starts out blocked, whatever the grid held before, and negative sizes count as
// 0.
void RouteCosts::resize(int rows, int columns) {
  mRows = std::max(rows, 0);
  mColumns = std::max(columns, 0);
  mCosts.assign(static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mColumns), blocked);
}

// Nothing is flooded yet: mDirty starts out true, so the first step restarts from the origin it is
// given.
RouteFlood::RouteFlood(const RouteCosts& costs) : mCosts(costs) {
  const auto cells = static_cast<std::size_t>(costs.cellCount());
  mWideMarks = costs.cellCount() > narrowMarkCells;
  if (mWideMarks) {
    mMarks32.assign(cells, 0);
  } else {
    mMarks16.assign(cells, 0);
  }
  mSteps.assign(cells, 0);
}

// Forgets all marks and seeds the queue with the origin alone. An origin outside the grid leaves
// the queue empty and every mark 0, which ends a run at once.
void RouteFlood::restart(int maxDistance, const HalfCell& origin) {
  // Marks compacted after an earlier run may not fit 16 bits while a new flood is growing, so a
  // large grid gets its wide marks back first.
  if (!mWideMarks && mCosts.cellCount() > narrowMarkCells) {
    mMarks16 = std::vector<std::uint16_t>();
    mMarks32.assign(static_cast<std::size_t>(mCosts.cellCount()), 0);
    mWideMarks = true;
  }
  mMaxDistance = maxDistance;
  mOrigin = origin;
  mDirty = false;
  std::fill(mMarks16.begin(), mMarks16.end(), 0);
  std::fill(mMarks32.begin(), mMarks32.end(), 0);
  std::fill(mSteps.begin(), mSteps.end(), 0);
  mQueueHead = 0;
  mQueueCount = 0;
  if (!mCosts.contains(origin.row, origin.column)) {
    return;
  }
  const int index = mCosts.indexOf(origin.row, origin.column);
  // The origin starts at 1, not 0, because 0 means that the flood has not arrived.
  setMark(index, 1);
  mQueue[0] = index;
  mQueueCount = 1;
  mLargestQueueCount = std::max(mLargestQueueCount, 1);
}

// The arguments come as column, row, the reverse of HalfCell's order. Asking for a smaller
// maxDistance does not restart the flood; it only limits what this step queues.
void RouteFlood::step(int maxDistance, int column, int row) {
  const HalfCell origin{row, column};
  if (mDirty || !(origin == mOrigin) || maxDistance > mMaxDistance) {
    restart(maxDistance, origin);
  }
  if (mQueueCount == 0) {
    return;
  }
  const int current = mQueue[static_cast<std::size_t>(mQueueHead)];
  mQueueHead = (mQueueHead + 1) % queueCapacity;
  --mQueueCount;
  const std::uint32_t currentMark = mark(current);
  const int currentSteps = mSteps[static_cast<std::size_t>(current)];
  const int rows = mCosts.rows();
  // Undoes indexOf: with 10 rows, index 23 is row 3, column 2.
  const int r = current % rows;
  const int c = current / rows;
  for (int k = 0; k < 4; ++k) {
    const int nr = r + neighbourRow[k];
    const int nc = c + neighbourColumn[k];
    if (!mCosts.contains(nr, nc)) {
      continue;
    }
    const int n = mCosts.indexOf(nr, nc);
    const std::uint32_t cost = mCosts.at(n);
    if (cost >= RouteCosts::blocked) {
      continue;
    }
    const std::uint32_t m = cost + currentMark;
    const std::uint32_t old = mark(n);
    // Only a strictly lower mark goes on. This lets a cheaper way found later correct a half cell
    // and queue it again, and it also makes the flood end, since marks cannot fall forever.
    if (old != 0 && m >= old) {
      continue;
    }
    setMark(n, m);
    // The count belongs to the cheapest way found so far, which may take more steps than another.
    // It stops at 255 to fit its byte.
    mSteps[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(std::min(currentSteps + 1, 255));
    // A half cell at or past maxDistance keeps its mark but is not queued, so the flood does not
    // spread beyond it.
    if (m < static_cast<std::uint32_t>(maxDistance)) {
      if (mQueueCount == queueCapacity) {
        return;
      }
      mQueue[static_cast<std::size_t>((mQueueHead + mQueueCount) % queueCapacity)] = n;
      ++mQueueCount;
      mLargestQueueCount = std::max(mLargestQueueCount, mQueueCount);
    }
  }
}

// The step must come before the test: a fresh flood has an empty queue, which only the restart
// inside step fills.
void RouteFlood::run(int maxDistance, int column, int row) {
  do {
    step(maxDistance, column, row);
  } while (mQueueCount > 0);
}

void RouteFlood::compactMarks() {
  if (!mWideMarks || *std::max_element(mMarks32.begin(), mMarks32.end()) > 0xFFFFu) {
    return;
  }
  mMarks16.assign(mMarks32.begin(), mMarks32.end());
  // Assigning an empty vector gives up the 32-bit storage; clear would keep its capacity.
  mMarks32 = std::vector<std::uint32_t>();
  mWideMarks = false;
}

// Ranks neighbours by 65025 minus the squared drop, the lowest score winning. From mark 10, a
// neighbour at 8 scores 65021 and one at 9 scores 65024, so the one at 8 is taken.
HalfCell RouteFlood::descend(int row, int column) const {
  HalfCell best;
  if (!mCosts.contains(row, column)) {
    return best;
  }
  const long long here = mark(row, column);
  long long bestScore = largestSquaredDrop + 1;
  for (int k = 0; k < 4; ++k) {
    const int nr = row + neighbourRow[k];
    const int nc = column + neighbourColumn[k];
    if (!mCosts.contains(nr, nc)) {
      continue;
    }
    const long long there = mark(nr, nc);
    // An unreached neighbour has mark 0 and would otherwise look like the deepest drop.
    if (there == 0) {
      continue;
    }
    const long long d = there - here;
    if (d >= 0 || d * d > largestSquaredDrop) {
      continue;
    }
    const long long score = largestSquaredDrop - d * d;
    if (score < bestScore) {
      bestScore = score;
      best = HalfCell{nr, nc};
    }
  }
  return best;
}

// Each hop goes to a strictly lower mark, so the walk cannot circle. Starting on the origin
// succeeds with an empty path; starting on an unreached half cell fails after adding that one.
bool RouteFlood::trace(int row, int column, RoutePath& path) const {
  path.clear();
  HalfCell position{row, column};
  while (!(position == mOrigin)) {
    path.add(position);
    // Tested right after adding, so a successful trace holds at most 255 half cells.
    if (path.length >= RoutePath::capacity) {
      return false;
    }
    position = descend(position.row, position.column);
    if (position.isNone()) {
      return false;
    }
  }
  return true;
}

std::size_t RouteFlood::bytesHeld() const {
  return sizeof(*this) + mMarks16.capacity() * sizeof(std::uint16_t) + mMarks32.capacity() * sizeof(std::uint32_t) +
         mSteps.capacity();
}

void RouteMap::clear() {
  mFloods.clear();
  mOwners.clear();
  mCosts.resize(0, 0);
}

// Works in ordered passes over the costs, then grows floods, then assigns owners. A grid without a
// blocked half cell gets no landmarks, hence no floods and no routes.
void RouteMap::build(const Array2D<std::uint8_t>& attributes, const std::string& mapName) {
  clear();
  const int rows = attributes.width();
  const int columns = attributes.height();
  mCosts.resize(rows, columns);
  if (mCosts.cellCount() == 0) {
    return;
  }

  // Blocked where an attribute bit blocks this mover, else near an obstacle
  // until a free 2 × 2 block clears it: a half cell in no free block stays
  // blocked, so that routes keep a whole cell of room.
  for (int a = 0; a < rows; ++a) {
    for (int b = 0; b < columns; ++b) {
      mCosts.set(a, b, (attributes(a, b) & mMask) != 0 ? RouteCosts::blocked : RouteCosts::nearObstacle);
    }
  }
  for (int a = 0; a + 1 < rows; ++a) {
    for (int b = 0; b + 1 < columns; ++b) {
      // Blocks overlap, so a half cell may already have been lowered to 1 by an earlier one;
      // testing for at most 2 accepts both values.
      if (mCosts.at(a, b) <= 2 && mCosts.at(a + 1, b) <= 2 && mCosts.at(a, b + 1) <= 2 &&
          mCosts.at(a + 1, b + 1) <= 2) {
        mCosts.set(a, b, RouteCosts::open);
        mCosts.set(a + 1, b, RouteCosts::open);
        mCosts.set(a, b + 1, RouteCosts::open);
        mCosts.set(a + 1, b + 1, RouteCosts::open);
      }
    }
  }
  for (int a = 0; a < rows; ++a) {
    for (int b = 0; b < columns; ++b) {
      if (mCosts.at(a, b) > 1) {
        mCosts.set(a, b, RouteCosts::blocked);
      }
    }
  }
  // Widens each obstacle by two half cells in both directions, diagonals included: one at row 5
  // makes rows 3 to 7 cost 2 where they are free. Blocked half cells are left alone, so the result
  // does not depend on the scan order.
  for (int a = 0; a < rows; ++a) {
    for (int b = 0; b < columns; ++b) {
      if (mCosts.at(a, b) != RouteCosts::blocked) {
        continue;
      }
      for (int na = std::max(a - 2, 0); na <= std::min(a + 2, rows - 1); ++na) {
        for (int nb = std::max(b - 2, 0); nb <= std::min(b + 2, columns - 1); ++nb) {
          if (mCosts.at(na, nb) != RouteCosts::blocked) {
            mCosts.set(na, nb, RouteCosts::nearObstacle);
          }
        }
      }
    }
  }

  // Landmarks: half cells near an obstacle at even rows and columns that no
  // flood yet reaches within 12 steps. nearest holds, per half cell, the
  // fewest steps of any flood reaching it (255: none).
  const auto cells = static_cast<std::size_t>(mCosts.cellCount());
  std::vector<std::uint8_t> nearest(cells, 255);
  for (int a = 0; a < rows; a += 2) {
    for (int b = 0; b < columns; b += 2) {
      const int index = mCosts.indexOf(a, b);
      if (mCosts.at(index) != RouteCosts::nearObstacle || nearest[static_cast<std::size_t>(index)] < landmarkSpacing) {
        continue;
      }
      // Owners are stored as 16-bit flood numbers with 0xFFFF kept for none, so the count must
      // stop before a flood would get that number.
      if (mFloods.size() >= noOwner) {
        const std::string message =
            mapName + ": more than " + std::to_string(noOwner) + " route landmarks for mask " + std::to_string(mMask);
        HALT(message.c_str());
      }
      mFloods.push_back(std::make_unique<RouteFlood>(mCosts));
      RouteFlood& flood = *mFloods.back();
      // Landmarks depend on the floods before them, so each flood is finished before the scan goes
      // on.
      flood.run(floodReach, b, a);
      flood.compactMarks();
      for (std::size_t i = 0; i < cells; ++i) {
        // Unreached half cells also have 0 steps; without the mark test they would pass for being
        // at the landmark itself.
        if (flood.mark(static_cast<int>(i)) > 0) {
          nearest[i] = std::min<std::uint8_t>(nearest[i], static_cast<std::uint8_t>(flood.steps(static_cast<int>(i))));
        }
      }
    }
  }

  mOwners.assign(cells, noOwner);
  std::vector<std::uint32_t> best(cells, 0);
  for (std::size_t f = 0; f < mFloods.size(); ++f) {
    const RouteFlood& flood = *mFloods[f];
    for (std::size_t i = 0; i < cells; ++i) {
      const std::uint32_t m = flood.mark(static_cast<int>(i));
      // The strict comparison keeps the earlier flood on a tie: if floods 0 and 3 both mark 9,
      // flood 0 stays, and a later mark of 7 takes over.
      if (m > 0 && (mOwners[i] == noOwner || m < best[i])) {
        mOwners[i] = static_cast<std::uint16_t>(f);
        best[i] = m;
      }
    }
  }
}

const RouteFlood* RouteMap::owner(int row, int column) const {
  if (mOwners.empty() || !mCosts.contains(row, column)) {
    return nullptr;
  }
  const std::uint16_t f = mOwners[static_cast<std::size_t>(mCosts.indexOf(row, column))];
  return f == noOwner ? nullptr : mFloods[f].get();
}

// The route passes through the flood's origin even when both ends lie close together, so it need
// not be the shortest.
int RouteMap::route(const HalfCell& target, const HalfCell& start, RoutePath& path) const {
  path.clear();
  const RouteFlood* flood = owner(target.row, target.column);
  if (!flood || !mCosts.contains(start.row, start.column) || flood->mark(start.row, start.column) == 0 ||
      flood->mark(target.row, target.column) == 0) {
    return 0;
  }
  RoutePath fromTarget;
  RoutePath fromStart;
  if (!flood->trace(target.row, target.column, fromTarget) || !flood->trace(start.row, start.column, fromStart)) {
    return 0;
  }
  for (int i = 0; i < fromStart.length; ++i) {
    path.add(fromStart.cells[static_cast<std::size_t>(i)]);
  }
  // Neither trace includes the origin, so it is added once: 3 half cells from the start and 4 from
  // the target give a length of 8. When both ends are the origin, the length is 1.
  path.add(flood->origin());
  for (int i = fromTarget.length - 1; i >= 0; --i) {
    path.add(fromTarget.cells[static_cast<std::size_t>(i)]);
  }
  return path.length;
}

std::size_t RouteMap::bytesHeld() const {
  std::size_t bytes = sizeof(*this) + mCosts.bytesHeld() + mOwners.capacity() * sizeof(std::uint16_t) +
                      mFloods.capacity() * sizeof(mFloods[0]);
  for (const auto& flood : mFloods) {
    bytes += flood->bytesHeld();
  }
  return bytes;
}

} // namespace Map2D
