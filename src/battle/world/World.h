#ifndef QM_BATTLE_WORLD_WORLD_H
#define QM_BATTLE_WORLD_WORLD_H

// An object World: the fixed pool of 512 moving, drawn and colliding objects
// of a battle or of the title's demo, with the broad-phase grid and the
// collision pass.
//
// Pool: a stack of free slots (the most recently freed slot is reused
// first; a new World hands out 0, 1, 2, ...) and the used range low..high
// that every active object lies in (dead slots may lie in it too). Scans
// run over the range clamped to 0..511. Each new object takes the World's
// next serial, so a handle taken before a kill stays invalid after the slot
// is reused.
//
// Drawing goes through a list of handles in creation order (a fixed pool of
// 1024 nodes); a killed object's node is recycled at the next preUpdate.
// An object created while no node is free is complete but never drawn.
//
// Frame: update steps every active object (objects created during the step
// at higher slots are stepped in the same frame), then collides: shapes
// from the models, the grid, the pairs and their contacts, the map's walls,
// and the push-out. Killing during the step is safe.
//
// While a World lives it is listed in the WorldRegistry service (a fifth
// live World halts), so that a Model being destroyed first kills every
// object that shows it, in every World.
//
// The World is used on the main thread only. Nothing is allocated per
// object or per frame: pools are fixed and the grid's chunks and the pair
// set's blocks are kept from frame to frame.

#include "battle/world/MapContacts.h"
#include "battle/world/WorldGrid.h"
#include "battle/world/WorldObject.h"
#include "render/collision/GridGeometry.h"

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Model;
class WorldRegistry;

// A unit's round-robin target search between frames.
struct TargetCursor {
  WorldObjectHandle current;
  int nextIndex = 0;
};

class World {
public:
  static constexpr int objectCapacity = 512;
  static constexpr int listCapacity = 1024;
  // More cells than this in one grid halt (a grid the size of a map of
  // thousands of chips a side).
  static constexpr long long maxGridCells = 1ll << 24;

  // For every registered World, in registry order, kills every active object
  // whose model is the given one. Model's destructor calls it (through the
  // hook the registry installs).
  static void releaseTemplate(const Model* model);

  // The empty World, registered (the WorldRegistry service must run).
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  bool isRegistered() const { return mRegistry != nullptr; }

  // A new object showing the model (may be null), or null when all 512
  // slots are in use.
  WorldObject* create(const Model* model);
  // Kills every active object, in slot order.
  void clear();

  // One frame: every active object's update, then the collision pass against
  // the map (null: none). Returns the number of pairs processed.
  int update(const MapContactSource* map);
  // Every active object's transform update, then the drawing list drops the
  // handles of dead objects. The battle also calls it at the start of a
  // frame.
  void preUpdate();
  // Draws the live, visible, started objects with a model, in creation
  // order.
  void draw() const;

  // The collision pass: preUpdate, shapes, grid, pairs, map contacts,
  // push-out, preUpdate. Returns the number of pairs processed.
  int collide(const MapContactSource* map);
  // The object's shape of this frame from its model at its time, through
  // its world matrix; the body's contacts are emptied.
  void buildShape(WorldObject& object);
  // Empties every cell, then inserts every active object.
  void fillGrid();
  // The candidate pairs of the grid, each handed once to testPair. Returns
  // their number.
  int findPairs();
  // The narrow test of one pair and the contacts each side records (first:
  // the object in the higher slot).
  void testPair(WorldObject& first, WorldObject& second);

  // The grid over (minX, minY)-(maxX, maxY) in cells of the given size:
  // trunc(extent / size) + 1 cells per axis; none when either count is 0 or
  // less (then nothing is inserted and the queries find nothing).
  void setGrid(float minX, float minY, float maxX, float maxY, float cellWidth, float cellHeight);
  const GridGeometry& grid() const { return mGrid; }
  const GridCell* cell(int cx, int cy) const;
  const PairSet& pairs() const { return mPairs; }

  // Whether an object of the mask (other than exclude) inserted by the last
  // collision pass overlaps the shape.
  bool overlapsAny(const CollisionShape& shape, int mask, const WorldObject* exclude) const;
  // Where a segment moving from start to end first touches an object of the
  // mask (other than exclude), found by halving in 10 passes; hitPoint is
  // end when nothing is hit.
  bool castSegment(const GameLib::Math::Vector2& start, const GameLib::Math::Vector2& end, float bottom, float top,
                   int mask, const WorldObject* exclude, GameLib::Math::Vector2& hitPoint) const;
  // The active object whose attack mask meets the mask nearest to the
  // point (the lower slot on ties), or null.
  WorldObject* findNearest(int mask, const GameLib::Math::Vector3& point);
  // Examines one slot: keeps the cursor's target, or takes a strictly
  // nearer object of the mask, or any when the target is gone.
  void searchTarget(TargetCursor& cursor, const GameLib::Math::Vector3& point, int mask);
  // The group-1 and group-2 counts of the cell holding the point; 0 outside
  // the grid's area.
  int countGroup1At(float x, float y) const;
  int countGroup2At(float x, float y) const;

  // The pool, for tests and owners that walk it.
  WorldObject& object(int index) { return mObjects[index]; }
  const WorldObject& object(int index) const { return mObjects[index]; }
  int low() const { return mLow; }
  int high() const { return mHigh; }
  int freeCount() const { return mFreeCount; }
  int listedCount() const;

private:
  friend class WorldObject;
  friend class WorldRegistry;

  struct ListNode {
    WorldObject* object = nullptr;
    int serial = 0;
    // 1 free or listed, 2 marked for removal, 0 unlinked.
    int state = 1;
    int next = -1;
    int previous = -1;
  };

  // The used range clamped to the pool.
  int scanFirst() const;
  int scanLast() const;
  // A slot going back to the free stack.
  void release(WorldObject& object);
  void killObjectsUsing(const Model* model);
  void detachFromRegistry() { mRegistry = nullptr; }
  void insertObject(WorldObject& object);
  const GridCell* cellAt(float x, float y) const;
  void freeCells();

  GridGeometry mGrid;
  std::vector<GridCell> mCells;
  // One bit per cell (storage order) that received an object in this pass:
  // only those need emptying, and only those can hold pairs.
  std::vector<std::uint64_t> mOccupied;
  CellChunkStore mChunks;
  PairSet mPairs{objectCapacity};
  // A cell's objects gathered when they span several chunks.
  WorldObject* mCellObjects[objectCapacity];
  // What the pair search reads of each inserted object, kept together so
  // that the search stays in a few cache lines.
  struct PairInfo {
    const WorldObject* owner;
    int groupMask;
    int collideMask;
    // The lowest cell the object was inserted in: the first cell in storage
    // order that two objects share is (the larger cxMin, the larger cyMin).
    int cxMin;
    int cyMin;
    GameLib::Math::Vector2 boundsMin;
    GameLib::Math::Vector2 boundsMax;
  };
  PairInfo mPairInfo[objectCapacity];

  int mLow = 0;
  int mHigh = 0;
  WorldObject mObjects[objectCapacity];
  int mFreeStack[objectCapacity];
  int mFreeCount = 0;
  int mNextSerial = 0;

  ListNode mNodes[listCapacity];
  int mFreeNodes[listCapacity];
  int mFreeNodeCount = 0;
  int mHead = -1;
  int mTail = -1;

  WorldRegistry* mRegistry = nullptr;
  int mRegistryPosition = -1;
};

#endif
