#ifndef QM_FILE_NML_NMLARENA_H
#define QM_FILE_NML_NMLARENA_H

// NmlArena: the storage of one nml document. Every element, attribute and
// value node of a tree is cut from the arena of its root, in chunks that grow
// from 4 KB to 2 MB, so parsing a large document makes a few dozen
// allocations instead of one or more per node. Chunks of 2 MB and more are
// mapped from the system directly, in huge pages where the system offers
// them: a large document then costs a page fault per 2 MB instead of one
// per 4 KB, which is most of the time of reading it. A node destroyed while the
// tree lives (clear, reset, purge) goes to a free list of its size and is
// taken again by the next node of that size, so a tree that is edited or
// rebuilt many times does not grow. The arena is freed whole with its root.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

class NmlArena {
public:
  NmlArena() = default;
  NmlArena(const NmlArena&) = delete;
  NmlArena& operator=(const NmlArena&) = delete;
  ~NmlArena();

  // Raw memory for one node of size bytes (a multiple of the alignment
  // below is used), from the free list of that size when it has one.
  void* take(std::size_t size) {
    const std::size_t rounded = roundUp(size);
    if (rounded <= maxRecycled) {
      FreeNode*& head = mFree[rounded / alignment];
      if (head) {
        FreeNode* node = head;
        head = node->next;
        return node;
      }
    }
    if (static_cast<std::size_t>(mEnd - mCursor) < rounded) {
      grow(rounded);
    }
    void* result = mCursor;
    mCursor += rounded;
    return result;
  }

  // Gives back the memory of a destroyed node of size bytes. While the
  // arena is being dismantled nothing is kept.
  void give(void* memory, std::size_t size) {
    const std::size_t rounded = roundUp(size);
    if (mDismantling || rounded > maxRecycled) {
      return;
    }
    FreeNode* node = static_cast<FreeNode*>(memory);
    node->next = mFree[rounded / alignment];
    mFree[rounded / alignment] = node;
  }

  // Whether memory of that size is cut from the arena (and kept for reuse).
  static constexpr bool isRecycledSize(std::size_t size) { return roundUp(size) <= maxRecycled; }

  // Memory for a text of size bytes; a long one comes from the heap, so
  // giveText always frees it.
  char* takeText(std::size_t size) {
    return roundUp(size) <= maxRecycled ? static_cast<char*>(take(size)) : static_cast<char*>(::operator new(size));
  }
  void giveText(char* text, std::size_t size) {
    if (roundUp(size) <= maxRecycled) {
      give(text, size);
    } else {
      ::operator delete(text);
    }
  }

  // A copy of size bytes, then a NUL and padding zero bytes, that lives as
  // long as the arena: the source text of a parse, which the attributes'
  // value texts then point into instead of holding copies of their own.
  char* keep(const char* bytes, std::size_t size, std::size_t padding);

  // Positions: every source kept gets a range of positions of its own, its
  // bytes counted on from the last byte of the one kept before (its NUL
  // included), so a 32-bit position names a byte of any source of the
  // document. The position of byte 0 of the source kept last:
  std::uint32_t lastSourceStart() const { return mSources.empty() ? 0 : mSources.back().start; }
  // The source that holds a position, and the byte's offset in it (false
  // when no source does).
  bool findSource(std::uint32_t position, std::string_view& source, std::size_t& offset,
                  std::size_t* index = nullptr) const;
  // The sources kept, oldest first.
  std::size_t sourceCount() const { return mSources.size(); }
  std::string_view source(std::size_t i) const { return std::string_view(mSources[i].bytes, mSources[i].size); }
  // A cache kept beside source i for the tree: the offsets its lines start
  // at, worked out the first time a place in it is asked for (empty until).
  std::vector<std::uint32_t>& lineStarts(std::size_t i) const { return mSources[i].lineStarts; }

  // Told when a node takes memory outside the arena (a long name, an index,
  // value nodes, a long text); until then the document goes whole with
  // its arena, without a walk over its nodes.
  void noteNodeHoldsHeap() { mNodesHoldHeap = true; }
  bool nodesHoldHeap() const { return mNodesHoldHeap; }

  // Set by the owner before it destroys the nodes for good.
  void beginDismantling() { mDismantling = true; }
  bool isDismantling() const { return mDismantling; }

  // Enough for the node types (pointers, sizes and std::string).
  static constexpr std::size_t alignment = alignof(void*);

private:
  struct FreeNode {
    FreeNode* next;
  };
  struct Chunk {
    Chunk* next;
    std::size_t mappedBytes; // 0: from operator new
  };
  static constexpr std::size_t maxRecycled = 512;
  static constexpr std::size_t firstChunkBytes = 4096;
  static constexpr std::size_t largestChunkBytes = 2u << 20;
  static constexpr std::size_t hugePageBytes = 2u << 20;

  static constexpr std::size_t roundUp(std::size_t size) { return (size + alignment - 1) & ~(alignment - 1); }
  void grow(std::size_t atLeast);
  // A chunk of at least bytes (its header included), linked first.
  char* newChunk(std::size_t bytes);

  struct KeptSource {
    const char* bytes;
    std::size_t size;
    std::uint32_t start;
    mutable std::vector<std::uint32_t> lineStarts;
  };

  char* mCursor = nullptr;
  char* mEnd = nullptr;
  Chunk* mChunks = nullptr;
  std::size_t mNextChunkBytes = firstChunkBytes;
  FreeNode* mFree[maxRecycled / alignment + 1] = {};
  std::vector<KeptSource> mSources;
  bool mDismantling = false;
  bool mNodesHoldHeap = false;
};

#endif
