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
  mSpare = chunk->next;
  *chunk = CellChunk();
  return chunk;
}

void CellChunkStore::give(CellChunk* chunk) {
  chunk->next = mSpare;
  chunk->previous = nullptr;
  mSpare = chunk;
}

void CellChunkStore::append(GridCell& cell, WorldObject* object) {
  CellChunk* chunk = cell.current ? cell.current : cell.head;
  if (chunk && chunk->count == CellChunk::capacity) {
    chunk = chunk->next;
  }
  if (!chunk) {
    chunk = take();
    chunk->previous = cell.tail;
    if (cell.tail) {
      cell.tail->next = chunk;
    } else {
      cell.head = chunk;
    }
    cell.tail = chunk;
  }
  cell.current = chunk;
  chunk->objects[chunk->count++] = object;
}

void CellChunkStore::clear(GridCell& cell) {
  cell.group1Count = 0;
  cell.group2Count = 0;
  if (cell.isEmpty()) {
    return;
  }
  int partial = 0;
  for (CellChunk* chunk = cell.head; chunk; chunk = chunk->next) {
    chunk->keep = chunk->count == CellChunk::capacity || partial++ < 2;
  }
  for (CellChunk* chunk = cell.head; chunk;) {
    CellChunk* next = chunk->next;
    if (chunk->keep) {
      chunk->count = 0;
    } else {
      (chunk->previous ? chunk->previous->next : cell.head) = chunk->next;
      (chunk->next ? chunk->next->previous : cell.tail) = chunk->previous;
      give(chunk);
    }
    chunk = next;
  }
  cell.current = cell.head;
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
  for (int i = 0; i < mCount; ++i) {
    const Pair& pair = at(i);
    const std::size_t bit = static_cast<std::size_t>(pair.first) * static_cast<std::size_t>(mSlotCount) +
                            static_cast<std::size_t>(pair.second);
    mPresent[bit / 64] &= ~(1ull << (bit % 64));
  }
  mCount = 0;
}

bool PairSet::insert(int a, int b) {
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
  const std::size_t block = static_cast<std::size_t>(mCount / blockSize);
  if (block == mBlocks.size()) {
    mBlocks.push_back(std::make_unique<Block>());
  }
  mBlocks[block]->pairs[mCount % blockSize] = Pair{static_cast<short>(lower), static_cast<short>(higher)};
  ++mCount;
  return true;
}
