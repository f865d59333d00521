#ifndef QM_RENDER_DRAWQUEUE_H
#define QM_RENDER_DRAWQUEUE_H

// The renderer's draw queues. Both kinds hold at most drawQueueCapacity
// items in storage allocated once at construction, so queuing never
// allocates; a draw that finds its queue full is dropped silently.
//
// DrawQueue draws in submission order. SortedDrawQueue draws in ascending
// order of (blend mode, texture), which keeps device state changes low;
// items with equal key and texture are drawn first-submitted first, then the
// later ones newest first (an unbalanced search tree whose equal items chain
// behind the first one, newest in front). A table of the distinct (key,
// texture) pairs queued so far finds the first item of an equal pair at
// once, so a run of draws with one texture never walks the tree.

#include "render/DrawState.h"
#include "render/container/Mesh.h"

#include "GameLib/Graphics/Texture.h"
#include "GameLib/Graphics/VertexBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

constexpr int drawQueueCapacity = 4096;

// What a draw sends of its state as render state, material and light
// intensities; consecutive draws of a flush compare it to skip the setters
// (see SceneRenderer). Only 4-byte members, so that it compares as bytes (a
// float compared by its bits: values equal as floats but not as bits, like
// -0 and 0, only send the state again, which the kit then drops).
struct DrawRenderState {
  static constexpr int depthTestFlag = 1;
  static constexpr int depthWriteFlag = 2;
  static constexpr int mirrorFlag = 4;
  static constexpr int frontEndFlag = 8;

  int cull = 0;      // as in the state (inherit not resolved)
  int blendMode = 0; // likewise
  int flags = 0;
  int lightMask = 0;
  ColorTransform color;

  void set(const DrawState& state) {
    cull = state.cull;
    blendMode = state.blendMode;
    flags = (state.depthTest ? depthTestFlag : 0) | (state.depthWrite ? depthWriteFlag : 0) |
            (state.mirror ? mirrorFlag : 0) | (state.frontEnd ? frontEndFlag : 0);
    lightMask = state.lightMask;
    color = state.color;
  }
  bool frontEnd() const { return (flags & frontEndFlag) != 0; }
  // Compared as words, without a branch per word or a library call (every
  // queued draw is compared).
  bool operator==(const DrawRenderState& other) const {
    constexpr std::size_t words = sizeof(DrawRenderState) / sizeof(std::uint32_t);
    std::uint32_t a[words];
    std::uint32_t b[words];
    std::memcpy(a, this, sizeof a);
    std::memcpy(b, &other, sizeof b);
    std::uint32_t differs = 0;
    for (std::size_t i = 0; i < words; ++i) {
      differs |= a[i] ^ b[i];
    }
    return differs == 0;
  }
};
static_assert(sizeof(ColorTransform) == 15 * sizeof(float) &&
                  sizeof(DrawRenderState) == 4 * sizeof(int) + sizeof(ColorTransform),
              "the render state has no padding");

// One draw: the mesh's buffers and triangle count, the texture (an empty
// handle: none) and what drawing needs of the state (the render state, the
// world matrix, the index range and the negative flag; the rest of a
// DrawState only matters while states are composed). The handles are
// referred to, not copied: a queued item's handles are its queue's
// QueuedHandles, held until the flush; an item drawn at once refers to its
// mesh's own.
struct DrawItem {
  const GameLib::Graphics::VertexBuffer* vertexBuffer = nullptr;
  const GameLib::Graphics::IndexBuffer* indexBuffer = nullptr;
  const GameLib::Graphics::Texture* texture = nullptr;
  int primitiveCount = 0;
  int indexOffset = 0;          // the state's first index
  int statePrimitiveCount = -1; // the state's triangle count; negative = all
  bool negative = false;
  DrawRenderState renderState;
  GameLib::Math::Matrix34 world;

  // The parts of the state drawing uses.
  void setState(const DrawState& state) {
    indexOffset = state.indexOffset;
    statePrimitiveCount = state.primitiveCount;
    negative = state.negative;
    renderState.set(state);
    world = state.world;
  }
  // Refers to the mesh's and the texture's own handles.
  void set(const Mesh& mesh, const GameLib::Graphics::Texture& tex, const DrawState& drawState) {
    vertexBuffer = &mesh.vertexBuffer;
    indexBuffer = &mesh.indexBuffer;
    primitiveCount = mesh.primitiveCount;
    texture = &tex;
    setState(drawState);
  }
};

// The flushes ask for the item they draw a few draws later, so that its
// bytes are in the cache by then (a pass's items fill megabytes).
constexpr int prefetchDistance = 4;
inline void prefetchItem(const DrawItem& item) {
  const char* bytes = reinterpret_cast<const char*>(&item);
  for (std::size_t offset = 0; offset < sizeof(DrawItem); offset += 64) {
    __builtin_prefetch(bytes + offset);
  }
}

// The distinct buffers and textures of a queue's items, one shared handle
// each, let go together at the flush. Every copy and release of a shared
// handle is an atomic operation, and the draws of a pass share few meshes
// and textures, so a queue holds each once instead of once per item.
class QueuedHandles {
public:
  QueuedHandles();
  QueuedHandles(const QueuedHandles&) = delete;
  QueuedHandles& operator=(const QueuedHandles&) = delete;

  // A held copy of the handle (an empty handle stays empty), valid until
  // releaseAll.
  const GameLib::Graphics::VertexBuffer* hold(const GameLib::Graphics::VertexBuffer& buffer) {
    return hold(mVertexBuffers, buffer);
  }
  const GameLib::Graphics::IndexBuffer* hold(const GameLib::Graphics::IndexBuffer& buffer) {
    return hold(mIndexBuffers, buffer);
  }
  const GameLib::Graphics::Texture* hold(const GameLib::Graphics::Texture& texture) { return hold(mTextures, texture); }
  // Queues the item's draw: what it needs of the state copied, its handles
  // held.
  void setItem(DrawItem& item, const Mesh& mesh, const GameLib::Graphics::Texture& texture, const DrawState& state) {
    item.vertexBuffer = hold(mesh.vertexBuffer);
    item.indexBuffer = hold(mesh.indexBuffer);
    item.primitiveCount = mesh.primitiveCount;
    item.texture = hold(texture);
    item.setState(state);
  }
  void releaseAll();

private:
  // Each item holds at most one handle of each kind.
  template <class Handle>
  struct Pool {
    std::unique_ptr<Handle[]> handles{new Handle[drawQueueCapacity]};
    int count = 0;
    Handle empty;
  };
  // Kit serials are unique across buffers and textures, so one table of
  // serials finds the held handle of every kind. Open addressing, at most
  // three quarters full; a slot is in use when its stamp is this flush's.
  static constexpr int tableBits = 14;
  static constexpr int tableSlots = 1 << tableBits;
  static_assert(3 * drawQueueCapacity <= tableSlots * 3 / 4, "the table stays at most three quarters full");
  struct Slot {
    unsigned stamp = 0;
    unsigned serial = 0;
    int index = 0;
  };

  template <class Handle>
  const Handle* hold(Pool<Handle>& pool, const Handle& handle) {
    const unsigned serial = handle.serial();
    if (serial == 0) {
      return &pool.empty;
    }
    unsigned at = (serial * 2654435761u) >> (32 - tableBits);
    for (;; at = (at + 1) & (tableSlots - 1)) {
      Slot& slot = mTable[at];
      if (slot.stamp != mStamp) {
        slot.stamp = mStamp;
        slot.serial = serial;
        slot.index = pool.count;
        pool.handles[pool.count] = handle;
        return &pool.handles[pool.count++];
      }
      if (slot.serial == serial) {
        return &pool.handles[slot.index];
      }
    }
  }
  template <class Handle>
  static void releasePool(Pool<Handle>& pool) {
    for (int i = 0; i < pool.count; ++i) {
      pool.handles[i].release();
    }
    pool.count = 0;
  }

  Pool<GameLib::Graphics::VertexBuffer> mVertexBuffers;
  Pool<GameLib::Graphics::IndexBuffer> mIndexBuffers;
  Pool<GameLib::Graphics::Texture> mTextures;
  std::unique_ptr<Slot[]> mTable;
  unsigned mStamp = 1;
};

class DrawQueue {
public:
  DrawQueue() : mItems(new DrawItem[drawQueueCapacity]) {}
  DrawQueue(const DrawQueue&) = delete;
  DrawQueue& operator=(const DrawQueue&) = delete;

  // False when the queue was full and the draw was dropped.
  bool push(const Mesh& mesh, const GameLib::Graphics::Texture& texture, const DrawState& state) {
    if (mCount >= drawQueueCapacity) {
      return false;
    }
    mHandles.setItem(mItems[mCount++], mesh, texture, state);
    return true;
  }

  // draw(DrawItem&) for every item with a vertex buffer, in order; then
  // every handle is let go and the queue emptied.
  template <class Draw>
  void flush(Draw&& draw) {
    for (int i = 0; i < mCount; ++i) {
      if (i + prefetchDistance < mCount) {
        prefetchItem(mItems[i + prefetchDistance]);
      }
      DrawItem& item = mItems[i];
      if (*item.vertexBuffer) {
        draw(item);
      }
    }
    clear();
  }

  int count() const { return mCount; }
  // Lets every held handle go without drawing.
  void clear() {
    mHandles.releaseAll();
    mCount = 0;
  }

private:
  std::unique_ptr<DrawItem[]> mItems;
  QueuedHandles mHandles;
  int mCount = 0;
};

class SortedDrawQueue {
public:
  SortedDrawQueue()
    : mItems(new DrawItem[drawQueueCapacity]), mNodes(new Node[drawQueueCapacity]), mHeads(new Head[headSlots]),
      mOrder(new int[drawQueueCapacity]) {}
  SortedDrawQueue(const SortedDrawQueue&) = delete;
  SortedDrawQueue& operator=(const SortedDrawQueue&) = delete;

  // The key is the state's blend mode, the tie-break the texture's identity
  // (an empty handle first). False when the pool was used up and the draw
  // was dropped.
  bool push(const Mesh& mesh, const GameLib::Graphics::Texture& texture, const DrawState& state);

  // draw(DrawItem&) for every item in ascending order (see above); the
  // queue is emptied and the handles let go.
  template <class Draw>
  void flush(Draw&& draw) {
    // The order first (the walk reads only the small nodes), then the draws,
    // each fetching an item ahead: they lie scattered in memory.
    int drawn = 0;
    for (int n = leftmost(mRoot); n != none;) {
      mOrder[drawn++] = n;
      for (int c = mNodes[n].chain; c != none; c = mNodes[c].chain) {
        mOrder[drawn++] = c;
      }
      n = successor(n);
    }
    for (int i = 0; i < drawn; ++i) {
      if (i + prefetchDistance < drawn) {
        prefetchItem(mItems[mOrder[i + prefetchDistance]]);
      }
      draw(mItems[mOrder[i]]);
    }
    clear();
  }

  int count() const { return mCount; }
  void clear();

private:
  static constexpr int none = -1;
  // The tree links of item i, apart from the items so that a walk down the
  // tree reads only small nodes.
  struct Node {
    int key = 0;
    unsigned textureOrder = 0;
    int smaller = none;
    int greater = none;
    int parent = none;
    bool isGreaterChild = false;
    int chain = none; // further items with an equal key and texture
  };

  static bool less(const Node& a, const Node& b) {
    return a.key < b.key || (a.key == b.key && a.textureOrder < b.textureOrder);
  }
  // Links fresh as the child of parent on the given side.
  void attach(int fresh, int parent, bool greaterSide);

  int leftmost(int n) const {
    if (n == none) {
      return none;
    }
    while (mNodes[n].smaller != none) {
      n = mNodes[n].smaller;
    }
    return n;
  }
  // The next node in ascending order: the smallest of the greater subtree,
  // else the first ancestor reached from its smaller side.
  int successor(int n) const {
    if (mNodes[n].greater != none) {
      return leftmost(mNodes[n].greater);
    }
    while (mNodes[n].parent != none && mNodes[n].isGreaterChild) {
      n = mNodes[n].parent;
    }
    return mNodes[n].parent;
  }

  // Open addressing over twice the pool's size; a slot is in use when its
  // stamp is this flush's.
  static constexpr int headSlots = 2 * drawQueueCapacity;
  struct Head {
    unsigned stamp = 0;
    int key = 0;
    unsigned textureOrder = 0;
    int node = none;
  };
  Head& headSlot(int key, unsigned textureOrder);

  std::unique_ptr<DrawItem[]> mItems;
  QueuedHandles mHandles;
  std::unique_ptr<Node[]> mNodes;
  std::unique_ptr<Head[]> mHeads;
  std::unique_ptr<int[]> mOrder; // the items in drawing order, during a flush
  unsigned mStamp = 1;
  int mCount = 0;
  int mRoot = none;
  int mLargest = none; // the nodes of the largest and smallest pairs
  int mSmallest = none;
};

#endif
