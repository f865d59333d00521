#include "file/nml/NmlArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__)
// size bytes (a multiple of alignment) at an address aligned to it, mapped
// anonymously and marked for huge pages; null when the mapping fails.
char* mapAligned(std::size_t size, std::size_t alignment) {
  // One alignment more than needed ensures that an aligned block of size bytes lies inside; the
  // parts before and after it are unmapped below.
  void* area = mmap(nullptr, size + alignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) {
    return nullptr;
  }
  char* start = static_cast<char*>(area);
  char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + alignment - 1) & ~(alignment - 1));
  if (aligned > start) {
    munmap(start, static_cast<std::size_t>(aligned - start));
  }
  const std::size_t tail = static_cast<std::size_t>(start + size + alignment - (aligned + size));
  if (tail > 0) {
    munmap(aligned + size, tail);
  }
#if defined(MADV_HUGEPAGE)
  madvise(aligned, size, MADV_HUGEPAGE);
#endif
  return aligned;
}
#endif

} // namespace

NmlArena::~NmlArena() {
  Chunk* chunk = mChunks;
  while (chunk) {
    // Read first, because the header lies in the memory that is freed next.
    Chunk* next = chunk->next;
#if defined(__linux__)
    if (chunk->mappedBytes != 0) {
      munmap(chunk, chunk->mappedBytes);
      chunk = next;
      continue;
    }
#endif
    ::operator delete(chunk);
    chunk = next;
  }
}

char* NmlArena::newChunk(std::size_t bytes) {
  char* memory = nullptr;
  std::size_t mapped = 0;
#if defined(__linux__)
  if (bytes >= hugePageBytes) {
    // Whole huge pages: a request of 3 MB maps 4 MB. If the mapping fails, mapped returns to 0 so
    // that the destructor uses operator delete.
    mapped = (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
    memory = mapAligned(mapped, hugePageBytes);
    if (memory == nullptr) {
      mapped = 0;
    }
  }
#endif
  if (memory == nullptr) {
    memory = static_cast<char*>(::operator new(bytes));
  }
  Chunk* chunk = reinterpret_cast<Chunk*>(memory);
  chunk->next = mChunks;
  chunk->mappedBytes = mapped;
  mChunks = chunk;
  return memory;
}

void NmlArena::grow(std::size_t atLeast) {
  // The chunk header takes the first aligned bytes.
  const std::size_t header = roundUp(sizeof(Chunk));
  std::size_t bytes = mNextChunkBytes;
  // A need of 5000 bytes with a chunk size of 4096 gives 8192. What is left of the old chunk stays
  // unused until the arena is freed.
  while (bytes < header + atLeast) {
    bytes *= 2;
  }
  if (mNextChunkBytes < largestChunkBytes) {
    mNextChunkBytes *= 2;
  }
  char* memory = newChunk(bytes);
  mCursor = memory + header;
  mEnd = memory + bytes;
}

char* NmlArena::keep(const char* bytes, std::size_t size, std::size_t padding) {
  // A chunk of its own, freed with the others; the current chunk goes on.
  const std::size_t header = roundUp(sizeof(Chunk));
  char* copy = newChunk(header + size + 1 + padding) + header;
  std::memcpy(copy, bytes, size);
  std::memset(copy + size, 0, 1 + padding);
  std::uint64_t start = 0;
  if (!mSources.empty()) {
    start = std::uint64_t(mSources.back().start) + mSources.back().size + 1;
  }
  // Past 4 GiB of sources the later ones get no positions (start stays out
  // of range, and nodes beyond it are unplaced).
  mSources.push_back({copy, size, static_cast<std::uint32_t>(std::min<std::uint64_t>(start, UINT32_MAX)), {}});
  return copy;
}

bool NmlArena::findSource(std::uint32_t position, std::string_view& source, std::size_t& offset,
                          std::size_t* index) const {
  for (auto it = mSources.rbegin(); it != mSources.rend(); ++it) {
    if (position >= it->start) {
      if (std::uint64_t(position) - it->start > it->size) {
        return false;
      }
      source = std::string_view(it->bytes, it->size);
      offset = position - it->start;
      if (index) {
        *index = static_cast<std::size_t>(mSources.rend() - it) - 1;
      }
      return true;
    }
  }
  return false;
}
