// The collision pass of a World and the queries on its grid.

#include "battle/world/World.h"

#include "render/container/Model.h"
#include "util/math/MathUtil.h"

#include "GameLib/GameLib.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

bool isFinite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float squareDistance(const Vector3& a, const Vector3& b) {
  const float x = a.x - b.x;
  const float y = a.y - b.y;
  const float z = a.z - b.z;
  return x * x + y * y + z * z;
}

} // namespace

// The order of the stages matters. Shapes need the world matrices as the first preUpdate leaves
// them, the grid needs the bounds of the shapes, and pushes are applied only after the pairs and
// map contacts are recorded, so that no object moves while others are still being tested. The
// closing preUpdate runs the transform update again for the pushed positions.
int World::collide(const MapContactSource* map) {
  preUpdate();
  for (int i = scanFirst(); i <= scanLast(); ++i) {
    if (mObjects[i].mActive) {
      buildShape(mObjects[i]);
    }
  }
  fillGrid();
  const int pairCount = findPairs();
  if (map) {
    MapContacts found;
    for (int i = scanFirst(); i <= scanLast(); ++i) {
      WorldObject& object = mObjects[i];
      CollisionBody& body = object.body;
      // A query of mask 0 finds nothing.
      if (!object.mActive || body.shape().isEmpty() || body.staticCollideMask == 0) {
        continue;
      }
      found.clear();
      map->collide(body.shape(), body.staticCollideMask, &found);
      body.addMapContacts(found);
    }
  }
  for (int i = scanFirst(); i <= scanLast(); ++i) {
    WorldObject& object = mObjects[i];
    if (!object.mActive) {
      continue;
    }
    CollisionBody& body = object.body;
    Vector2 push = body.softPush() + body.hardPush();
    // A degenerate shape (a non-finite position, say) gets no push.
    if (!isFinite(push)) {
      push = Vector2();
    }
    body.push = push;
    if (push.squareLength() > 0.f) {
      object.position.x.position += push.x;
      object.position.y.position += push.y;
      object.mDirty = true;
    }
  }
  preUpdate();
  return pairCount;
}

void World::buildShape(WorldObject& object) {
  CollisionBody& body = object.body;
  body.clearContacts();
  // Stays empty for an object without a model; insertObject and the map query both skip an empty
  // shape, so such an object touches nothing.
  CollisionShape shape;
  if (object.mModel) {
    shape = object.mModel->collisionShape(object.time);
    if (!shape.isEmpty()) {
      shape.transform(object.mWorldState.world);
    }
  }
  body.setShape(shape);
}

// Cells are stored column by column, cell (cx, cy) at cx * ny + cy. An extent of 100 in cells of
// 32 truncates to 3, and the added cell covers the rest, so the grid reaches to 128. The old cells
// go first, so that their chunks return to the store for reuse; the new cells stay empty until the
// next fillGrid.
void World::setGrid(float minX, float minY, float maxX, float maxY, float cellWidth, float cellHeight) {
  freeCells();
  // Wrapping like the 32-bit sum it is: a saturated count gives no cells.
  const int nx = static_cast<int>(static_cast<unsigned>(Math::truncate((maxX - minX) / cellWidth)) + 1u);
  const int ny = static_cast<int>(static_cast<unsigned>(Math::truncate((maxY - minY) / cellHeight)) + 1u);
  mGrid = GridGeometry();
  if (nx <= 0 || ny <= 0) {
    return;
  }
  // Widened before multiplying, since 100000 by 100000 cells would overflow an int.
  const long long cells = static_cast<long long>(nx) * ny;
  if (cells > maxGridCells) {
    const std::string message = "object world grid of " + std::to_string(nx) + " x " + std::to_string(ny) +
                                " cells is larger than " + std::to_string(maxGridCells) + " cells";
    HALT(message.c_str());
  }
  mGrid.cellWidth = cellWidth;
  mGrid.cellHeight = cellHeight;
  mGrid.originX = minX;
  mGrid.originY = minY;
  mGrid.nx = nx;
  mGrid.ny = ny;
  mCells.assign(static_cast<std::size_t>(cells), GridCell());
  mOccupied.assign((static_cast<std::size_t>(cells) + 63) / 64, 0u);
}

void World::freeCells() {
  for (GridCell& cell : mCells) {
    mChunks.release(cell);
  }
  mCells.clear();
  mCells.shrink_to_fit();
  mOccupied.clear();
  mOccupied.shrink_to_fit();
  mGrid = GridGeometry();
}

const GridCell* World::cell(int cx, int cy) const {
  if (cx < 0 || cy < 0 || cx >= mGrid.nx || cy >= mGrid.ny) {
    return nullptr;
  }
  return &mCells[static_cast<std::size_t>(cx) * static_cast<std::size_t>(mGrid.ny) + static_cast<std::size_t>(cy)];
}

void World::fillGrid() {
  // Cells that received nothing are empty already, their counters 0.
  for (std::size_t word = 0; word < mOccupied.size(); ++word) {
    // bits & (bits - 1) removes the lowest set bit, the one countr_zero located, so the loop runs
    // once per occupied cell.
    for (std::uint64_t bits = mOccupied[word]; bits != 0; bits &= bits - 1) {
      mChunks.clear(mCells[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
    }
    mOccupied[word] = 0;
  }
  for (int i = scanFirst(); i <= scanLast(); ++i) {
    if (mObjects[i].mActive) {
      insertObject(mObjects[i]);
    }
  }
}

void World::insertObject(WorldObject& object) {
  const CollisionBody& body = object.body;
  // With both masks 0 no pair test could pass and no grid query could match the object. Its
  // mPairInfo entry keeps old values, but entries are read only for slots found in cells.
  if (body.shape().isEmpty() || (body.groupMask == 0 && body.collideMask == 0)) {
    return;
  }
  const GridCellRange range = mGrid.cellRangeOf(body.boundsMin(), body.boundsMax());
  mPairInfo[object.mIndex] = PairInfo{body.ownerObject, body.groupMask,   body.collideMask, range.xMin,
                                      range.yMin,       body.boundsMin(), body.boundsMax()};
  const int group1 = (body.groupMask & 1) != 0 ? 1 : 0;
  const int group2 = (body.groupMask & 2) != 0 ? 1 : 0;
  const std::size_t ny = static_cast<std::size_t>(mGrid.ny);
  for (int cx = range.xMin; cx <= range.xMax; ++cx) {
    // The column's cells are consecutive in storage: one run of bits.
    const std::size_t first = static_cast<std::size_t>(cx) * ny + static_cast<std::size_t>(range.yMin);
    const std::size_t last = static_cast<std::size_t>(cx) * ny + static_cast<std::size_t>(range.yMax);
    for (std::size_t word = first / 64; word <= last / 64; ++word) {
      const std::size_t from = word == first / 64 ? first % 64 : 0;
      const std::size_t to = word == last / 64 ? last % 64 : 63;
      // The right shift keeps the bits up to the last cell, the left shift those from the first.
      // With ny 100, column 0 and rows 60 to 70, word 0 gets bits 60 to 63 and word 1 gets bits 0
      // to 6, which are cells 64 to 70.
      mOccupied[word] |= (~std::uint64_t{0} >> (63 - to)) & (~std::uint64_t{0} << from);
    }
    for (GridCell* cell = &mCells[first]; cell <= &mCells[last]; ++cell) {
      // An object spanning several cells enters each of them and is counted in each, so adding up
      // the counts of neighbouring cells can count it twice.
      mChunks.append(*cell, &object);
      cell->group1Count += group1;
      cell->group2Count += group2;
    }
  }
}

// Gathers the pairs first and tests them afterwards. Gathering compares the copies in mPairInfo
// instead of reading the objects, and the returned count includes pairs whose boxes or shapes turn
// out to be apart.
int World::findPairs() {
  mPairs.clear();
  // The occupied cells, in storage order.
  for (std::size_t word = 0; word < mOccupied.size(); ++word) {
    for (std::uint64_t bits = mOccupied[word]; bits != 0; bits &= bits - 1) {
      const std::size_t index = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      const GridCell& cell = mCells[index];
      if (cell.count < 2) {
        continue; // no pair in it
      }
      const int cellIndex = static_cast<int>(index);
      WorldObject* const* objects = cell.head->objects;
      int count = cell.count;
      if (count > CellChunk::capacity) {
        count = 0;
        // Stops at the cell's count because the list may go on with chunks kept from a fuller
        // pass, whose contents do not belong to this one.
        for (const CellChunk* chunk = cell.head; chunk && count < cell.count; chunk = chunk->next) {
          for (int k = 0; k < chunk->count && count < objectCapacity; ++k) {
            mCellObjects[count++] = chunk->objects[k];
          }
        }
        objects = mCellObjects;
      }
      for (int i = 0; i < count; ++i) {
        const WorldObject* a = objects[i];
        const int slotA = static_cast<int>(a - mObjects);
        const PairInfo& infoA = mPairInfo[slotA];
        // With ny 10, an object in columns 2..4, rows 3..5 and one in columns 3..6, rows 1..4
        // share the cells 33, 34, 43 and 44. Only in 33, that is 3 * 10 + 3, is their pair taken.
        for (int j = i + 1; j < count; ++j) {
          const WorldObject* b = objects[j];
          const int slotB = static_cast<int>(b - mObjects);
          const PairInfo& infoB = mPairInfo[slotB];
          // Only in the first cell the two share (in storage order) is the
          // pair new: met in an earlier cell, it is in the set already.
          if (std::max(infoA.cxMin, infoB.cxMin) * mGrid.ny + std::max(infoA.cyMin, infoB.cyMin) != cellIndex) {
            continue;
          }
          // An object is not paired with its owner, whichever of the two the cell lists first; two
          // objects of the same owner can still be paired.
          if (infoB.owner == a || infoA.owner == b) {
            continue;
          }
          // One direction is enough: an object that collides with the other's group makes the pair
          // even when the other ignores it.
          if ((infoB.collideMask & infoA.groupMask) == 0 && (infoB.groupMask & infoA.collideMask) == 0) {
            continue;
          }
          // Ordered by slot, so that a pair has one key whichever object the cell lists first.
          mPairs.appendNew(std::min(slotA, slotB), std::max(slotA, slotB));
        }
      }
    }
  }
  const int pairCount = mPairs.count();
  for (int i = 0; i < pairCount; ++i) {
    const PairSet::Pair& pair = mPairs.at(i);
    const PairInfo& lower = mPairInfo[pair.first];
    const PairInfo& higher = mPairInfo[pair.second];
    // Bounding boxes apart: testPair would find nothing.
    if (lower.boundsMax.x < higher.boundsMin.x || higher.boundsMax.x < lower.boundsMin.x ||
        lower.boundsMax.y < higher.boundsMin.y || higher.boundsMax.y < lower.boundsMin.y) {
      continue;
    }
    testPair(mObjects[pair.second], mObjects[pair.first]);
  }
  return pairCount;
}

void World::testPair(WorldObject& first, WorldObject& second) {
  CollisionBody& a = first.body;
  CollisionBody& b = second.body;
  // Bounding boxes apart: the shapes cannot overlap.
  if (a.boundsMax().x < b.boundsMin().x || b.boundsMax().x < a.boundsMin().x || a.boundsMax().y < b.boundsMin().y ||
      b.boundsMax().y < a.boundsMin().y) {
    return;
  }
  // Edges are collected only for a side that the other reacts to. If a has reactMask 1 and
  // groupMask 2, and b has groupMask 1 and reactMask 0, only wantB is true: a records the contact
  // with b's edges, b records it with null.
  const bool wantB = (b.groupMask & a.reactMask) != 0;
  const bool wantA = (a.groupMask & b.reactMask) != 0;
  if (!wantA && !wantB) {
    // Two boxes along the axes whose extents meet (tested above) overlap
    // when their heights do.
    const bool overlapping = a.isAxisAlignedBox() && b.isAxisAlignedBox()
                                 ? CollisionShape::heightsOverlap(a.shape(), b.shape())
                                 : CollisionShape::overlaps(a.shape(), b.shape(), nullptr, nullptr);
    if (overlapping) {
      b.addContacts(first, nullptr);
      a.addContacts(second, nullptr);
    }
    return;
  }
  EdgeList edgesOfB;
  EdgeList edgesOfA;
  if (!CollisionShape::overlaps(a.shape(), b.shape(), wantB ? &edgesOfB : nullptr, wantA ? &edgesOfA : nullptr)) {
    return;
  }
  b.addContacts(first, wantA ? &edgesOfA : nullptr);
  a.addContacts(second, wantB ? &edgesOfB : nullptr);
}

// Reads the cells as the last fillGrid left them. An object spanning several cells may be tested
// more than once, which costs time but cannot change a yes-or-no answer.
bool World::overlapsAny(const CollisionShape& shape, int mask, const WorldObject* exclude) const {
  GameLib::Math::Vector2 low;
  GameLib::Math::Vector2 high;
  if (!shape.bounds(low, high)) {
    return false;
  }
  const GridCellRange range = mGrid.cellRangeOf(low, high);
  for (int cx = range.xMin; cx <= range.xMax; ++cx) {
    for (int cy = range.yMin; cy <= range.yMax; ++cy) {
      const GridCell* found = cell(cx, cy);
      // Counts down what the cell still holds, and so ends before any kept chunk that follows the
      // last one in use.
      int left = found->count;
      for (const CellChunk* chunk = found->head; left > 0; left -= chunk->count, chunk = chunk->next) {
        for (int k = 0; k < chunk->count; ++k) {
          const WorldObject* object = chunk->objects[k];
          const CollisionBody& body = object->body;
          // The cheap tests come first. Boxes that just touch are not apart, so they go on to the
          // exact test.
          if (object != exclude && (body.groupMask & mask) != 0 && !(body.boundsMax().x < low.x) &&
              !(high.x < body.boundsMin().x) && !(body.boundsMax().y < low.y) && !(high.y < body.boundsMin().y) &&
              CollisionShape::overlaps(shape, body.shape(), nullptr, nullptr)) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

bool World::castSegment(const Vector2& start, const Vector2& end, float bottom, float top, int mask,
                        const WorldObject* exclude, Vector2& hitPoint) const {
  bool hit = false;
  Vector2 a = start;
  Vector2 b = end;
  hitPoint = end;
  CollisionShape swept;
  swept.count = 2;
  swept.bottom = bottom;
  swept.top = top;
  // A hit on the window a..b narrows it to its near half; a miss moves it on by half its length.
  // On a line from 0 to 8 with an object starting at 5.2, 0..8 hits, 0..4 misses, 2..6 hits, 2..4
  // and 3..5 miss, and 4..6 hits. hitPoint is the far end of the last window that hit, so it lies
  // at the first touch or a little beyond.
  for (int pass = 0; pass < 10; ++pass) {
    swept.vertices[0] = a;
    swept.vertices[1] = b;
    if (mask != 0 && overlapsAny(swept, mask, exclude)) {
      hit = true;
      hitPoint = b;
      b = (a + b) * 0.5f;
    } else if (pass == 0) {
      break; // nothing on the segment
    } else {
      const Vector2 step = (b - a) * 0.5f;
      a += step;
      b += step;
    }
  }
  return hit;
}

// Walks the pool and not the grid, so objects without a shape are found too. Squared distances
// give the same order as distances and need no root.
WorldObject* World::findNearest(int mask, const Vector3& point) {
  WorldObject* nearest = nullptr;
  float nearestSquare = 0.f;
  for (int i = scanFirst(); i <= scanLast(); ++i) {
    WorldObject& object = mObjects[i];
    if (!object.mActive || (object.attackMask & mask) == 0) {
      continue;
    }
    const float square = squareDistance(object.mWorldPosition, point);
    if (!nearest || square < nearestSquare) {
      nearest = &object;
      nearestSquare = square;
    }
  }
  return nearest;
}

// Going once round the used range takes one call per slot, so a nearer object may be noticed only
// some calls after it appears.
void World::searchTarget(TargetCursor& cursor, const Vector3& point, int mask) {
  if (cursor.nextIndex > mHigh || cursor.nextIndex < 0) {
    cursor.nextIndex = mLow;
  }
  // low is not clamped and can lie outside the pool, so a cursor restarted from it is tested
  // before it serves as an index.
  if (cursor.nextIndex >= 0 && cursor.nextIndex < objectCapacity) {
    WorldObject& candidate = mObjects[cursor.nextIndex];
    if (candidate.mActive && (candidate.attackMask & mask) != 0) {
      WorldObject* current = cursor.current.get();
      if (!current) {
        cursor.current = WorldObjectHandle(&candidate);
        cursor.nextIndex += 1;
        return;
      }
      if (squareDistance(candidate.mWorldPosition, point) < squareDistance(current->mWorldPosition, point)) {
        cursor.current = WorldObjectHandle(&candidate);
      }
    }
  }
  cursor.nextIndex += 1;
}

const GridCell* World::cellAt(float x, float y) const {
  if (!mGrid.hasCells()) {
    return nullptr;
  }
  const float right = mGrid.originX + static_cast<float>(mGrid.nx) * mGrid.cellWidth;
  const float topEdge = mGrid.originY + static_cast<float>(mGrid.ny) * mGrid.cellHeight;
  // Also false for a non-finite point.
  if (!(x >= mGrid.originX && x <= right && y >= mGrid.originY && y <= topEdge)) {
    return nullptr;
  }
  GridCellIndex index;
  mGrid.cellOf(x, y, index);
  // The area's edges count as inside; should a point on the right or top edge give an index past
  // the grid, cell() answers null.
  return cell(index.x, index.y);
}

int World::countGroup1At(float x, float y) const {
  const GridCell* found = cellAt(x, y);
  return found ? found->group1Count : 0;
}

int World::countGroup2At(float x, float y) const {
  const GridCell* found = cellAt(x, y);
  return found ? found->group2Count : 0;
}
