#include "file/nml/NmlArena.h"

#include <cstring>
#include <new>

NmlArena::~NmlArena() {
  Chunk* chunk = mChunks;
  while (chunk) {
    Chunk* next = chunk->next;
    ::operator delete(chunk);
    chunk = next;
  }
}

void NmlArena::grow(std::size_t atLeast) {
  // The chunk header takes the first aligned bytes.
  const std::size_t header = roundUp(sizeof(Chunk));
  std::size_t bytes = mNextChunkBytes;
  while (bytes < header + atLeast) {
    bytes *= 2;
  }
  if (mNextChunkBytes < largestChunkBytes) {
    mNextChunkBytes *= 2;
  }
  char* memory = static_cast<char*>(::operator new(bytes));
  Chunk* chunk = reinterpret_cast<Chunk*>(memory);
  chunk->next = mChunks;
  mChunks = chunk;
  mCursor = memory + header;
  mEnd = memory + bytes;
}

char* NmlArena::keep(const char* bytes, std::size_t size, std::size_t padding) {
  // A chunk of its own, freed with the others; the current chunk goes on.
  const std::size_t header = roundUp(sizeof(Chunk));
  char* memory = static_cast<char*>(::operator new(header + size + 1 + padding));
  Chunk* chunk = reinterpret_cast<Chunk*>(memory);
  chunk->next = mChunks;
  mChunks = chunk;
  char* copy = memory + header;
  std::memcpy(copy, bytes, size);
  std::memset(copy + size, 0, 1 + padding);
  return copy;
}
