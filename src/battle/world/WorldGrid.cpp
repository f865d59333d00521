/*
 * Recycles the chunks that hold the objects of grid cells, and resets the set of found pairs. A
 * cell owns a linked list of chunks; those it gives up go through give to the spare list and come
 * back through take, which allocates only when no spare is left.
 */
#include "battle/world/WorldGrid.h"

CellChunkStore::~CellChunkStore() {
  while (mSpare) {
    CellChunk* next = mSpare->next;
    delete mSpare;
    mSpare = next;
  }
}

CellChunk* CellChunkStore::take() {
  if (!mSpare) {
    return new CellChunk();
  }
  CellChunk* chunk = mSpare;
  // next must be read before the reset below erases it.
  mSpare = chunk->next;
  *chunk = CellChunk();
  return chunk;
}

void CellChunkStore::give(CellChunk* chunk) {
  chunk->next = mSpare;
  chunk->previous = nullptr;
  mSpare = chunk;
}

void CellChunkStore::startChunk(GridCell& cell) {
  CellChunk* chunk = cell.count == 0 ? cell.head : cell.current->next;
  if (!chunk) {
    chunk = take();
    // The chunk in use last is the list's end.
    chunk->previous = cell.count == 0 ? nullptr : cell.current;
    (cell.count == 0 ? cell.head : cell.current->next) = chunk;
    cell.chunkCount += 1;
  }
  chunk->count = 0;
  cell.current = chunk;
}

void CellChunkStore::trim(GridCell& cell) {
  // Covers the chunks in use, at most count / capacity + 1, and at least one more. The cell must
  // own that many, as the walk follows next without a test.
  const int keep = cell.count / CellChunk::capacity + 2;
  CellChunk* last = cell.head;
  for (int i = 1; i < keep; ++i) {
    last = last->next;
  }
  for (CellChunk* chunk = last->next; chunk;) {
    CellChunk* next = chunk->next;
    give(chunk);
    chunk = next;
  }
  last->next = nullptr;
  cell.chunkCount = keep;
}

void CellChunkStore::release(GridCell& cell) {
  for (CellChunk* chunk = cell.head; chunk;) {
    CellChunk* next = chunk->next;
    give(chunk);
    chunk = next;
  }
  cell = GridCell();
}

PairSet::PairSet(int slotCount)
  : mSlotCount(slotCount),
    mPresent((static_cast<std::size_t>(slotCount) * static_cast<std::size_t>(slotCount) + 63) / 64, 0ull) {}

void PairSet::clear() {
  // Clears only the bits of the listed pairs, not all 4096 words of a 512-slot set. It needs
  // mCount, so it comes before the reset.
  if (mMarked) {
    for (int i = 0; i < mCount; ++i) {
      const Pair& pair = at(i);
      const std::size_t bit = static_cast<std::size_t>(pair.first) * static_cast<std::size_t>(mSlotCount) +
                              static_cast<std::size_t>(pair.second);
      mPresent[bit / 64] &= ~(1ull << (bit % 64));
    }
  }
  mCount = 0;
  mMarked = false;
}

void PairSet::addBlock() { mBlocks.push_back(std::make_unique<Block>()); }
