#ifndef QM_BATTLE_WORLD_WORLDGRID_H
#define QM_BATTLE_WORLD_WORLDGRID_H

// The broad phase's storage: grid cells that list the objects whose shapes'
// bounding boxes reach them, and the set of candidate pairs of a frame.
// Both keep their memory from frame to frame, so that a steady world
// allocates nothing.

#include <memory>
#include <vector>

class WorldObject;

// 32 object pointers of one cell.
struct CellChunk {
  static constexpr int capacity = 32;

  WorldObject* objects[capacity];
  int count = 0;
  CellChunk* next = nullptr;
  CellChunk* previous = nullptr;
  bool keep = false;
};

struct GridCell {
  // Objects in the cell whose group mask holds the bit 1, and the bit 2.
  int group1Count = 0;
  int group2Count = 0;
  CellChunk* head = nullptr;
  CellChunk* tail = nullptr;
  // The chunk being filled (null: the head, once there is one).
  CellChunk* current = nullptr;

  bool isEmpty() const { return head == nullptr || head->count == 0; }
};

// Chunks for the cells of one World. Chunks a cell lets go of wait here for
// the next cell that needs one; all are freed with the store.
class CellChunkStore {
public:
  CellChunkStore() = default;
  ~CellChunkStore();
  CellChunkStore(const CellChunkStore&) = delete;
  CellChunkStore& operator=(const CellChunkStore&) = delete;

  // Appends object to the cell: into its current chunk, the next chunk of
  // its list when that one is full, or a new chunk at the end.
  void append(GridCell& cell, WorldObject* object);
  // After a frame: the full chunks and the first two chunks that are not
  // full stay (later ones go back to the store), every chunk is emptied,
  // the first becomes current; the counters become 0.
  void clear(GridCell& cell);
  // Gives back every chunk of the cell; the cell is empty.
  void release(GridCell& cell);

private:
  CellChunk* take();
  void give(CellChunk* chunk);

  CellChunk* mSpare = nullptr;
};

// The candidate pairs of a frame: each unordered pair once, kept in the
// order pairs were first inserted. Pairs are of slot indexes of one World's
// pool, stored lower slot first.
class PairSet {
public:
  static constexpr int blockSize = 1024;

  struct Pair {
    short first;
    short second;
  };

  explicit PairSet(int slotCount);

  // Empties the set; its blocks stay allocated.
  void clear();
  // Inserts the pair of slots a and b (in either order); false when it is
  // already present.
  bool insert(int a, int b);
  int count() const { return mCount; }
  const Pair& at(int i) const { return mBlocks[static_cast<std::size_t>(i / blockSize)]->pairs[i % blockSize]; }

private:
  struct Block {
    Pair pairs[blockSize];
  };

  int mSlotCount;
  // One bit per ordered (lower, higher) slot pair.
  std::vector<unsigned long long> mPresent;
  std::vector<std::unique_ptr<Block>> mBlocks;
  int mCount = 0;
};

#endif
