#ifndef QM_BATTLE_WORLD_WORLDGRID_H
#define QM_BATTLE_WORLD_WORLDGRID_H

// The broad phase's storage: grid cells that list the objects whose shapes'
// bounding boxes reach them, and the set of candidate pairs of a frame.
// Both keep their memory from frame to frame, so that a steady world
// allocates nothing.

#include <memory>
#include <vector>

class WorldObject;

// 32 object pointers of one cell; count is valid while the chunk is in use
// in the current pass. The count comes first: a cell holding a few objects
// is then one cache line.
struct CellChunk {
  static constexpr int capacity = 32;

  int count = 0;
  bool keep = false;
  CellChunk* next = nullptr;
  CellChunk* previous = nullptr;
  WorldObject* objects[capacity];
};

struct GridCell {
  // Objects in the cell whose group mask holds the bit 1, and the bit 2.
  int group1Count = 0;
  int group2Count = 0;
  // Objects in the cell in this pass, filling its chunks in list order;
  // and how many chunks the list holds.
  int count = 0;
  int chunkCount = 0;
  CellChunk* head = nullptr;
  // The chunk being filled (the last one in use).
  CellChunk* current = nullptr;

  bool isEmpty() const { return count == 0; }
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
  void append(GridCell& cell, WorldObject* object) {
    if (cell.count == 0 && cell.head) {
      cell.head->count = 0;
      cell.current = cell.head;
    } else if (cell.count % CellChunk::capacity == 0) {
      startChunk(cell);
    }
    CellChunk* chunk = cell.current;
    chunk->objects[chunk->count++] = object;
    cell.count += 1;
  }
  // After a frame: the full chunks and the first two chunks that are not
  // full stay (later ones go back to the store) and the cell is empty; the
  // counters become 0. Chunks are filled in order, so the chunks after the
  // full ones are the ones not full, and only a cell that once held more
  // than its chunks now need has any to give back.
  void clear(GridCell& cell) {
    cell.group1Count = 0;
    cell.group2Count = 0;
    if (cell.count == 0) {
      return;
    }
    if (cell.chunkCount > cell.count / CellChunk::capacity + 2) {
      trim(cell);
    }
    cell.count = 0;
    cell.current = cell.head;
  }
  // Gives back every chunk of the cell; the cell is empty.
  void release(GridCell& cell);

private:
  // The next chunk of the list starts filling, or a new one at its end.
  void startChunk(GridCell& cell);
  // Gives back the chunks after the first two that are not full.
  void trim(GridCell& cell);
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
  bool insert(int a, int b) {
    const int lower = a < b ? a : b;
    const int higher = a < b ? b : a;
    const std::size_t bit =
        static_cast<std::size_t>(lower) * static_cast<std::size_t>(mSlotCount) + static_cast<std::size_t>(higher);
    unsigned long long& word = mPresent[bit / 64];
    const unsigned long long mask = 1ull << (bit % 64);
    if (word & mask) {
      return false;
    }
    word |= mask;
    mMarked = true;
    if (mCount % blockSize == 0 && static_cast<std::size_t>(mCount / blockSize) == mBlocks.size()) {
      addBlock();
    }
    mBlocks[static_cast<std::size_t>(mCount / blockSize)]->pairs[mCount % blockSize] =
        Pair{static_cast<short>(lower), static_cast<short>(higher)};
    ++mCount;
    return true;
  }
  // Appends a pair the caller knows is not in the set yet (lower slot
  // first); it must not be inserted later.
  void appendNew(int lower, int higher) {
    if (mCount % blockSize == 0 && static_cast<std::size_t>(mCount / blockSize) == mBlocks.size()) {
      addBlock();
    }
    mBlocks[static_cast<std::size_t>(mCount / blockSize)]->pairs[mCount % blockSize] =
        Pair{static_cast<short>(lower), static_cast<short>(higher)};
    ++mCount;
  }
  int count() const { return mCount; }
  const Pair& at(int i) const { return mBlocks[static_cast<std::size_t>(i / blockSize)]->pairs[i % blockSize]; }

private:
  struct Block {
    Pair pairs[blockSize];
  };
  void addBlock();

  int mSlotCount;
  // One bit per ordered (lower, higher) slot pair.
  std::vector<unsigned long long> mPresent;
  std::vector<std::unique_ptr<Block>> mBlocks;
  int mCount = 0;
  // Whether insert set bits in mPresent since the last clear (appendNew
  // sets none).
  bool mMarked = false;
};

#endif
