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
#include "render/Mesh.h"

#include "GameLib/Graphics/Texture.h"
#include "GameLib/Graphics/VertexBuffer.h"

#include <memory>

constexpr int drawQueueCapacity = 4096;

// One queued draw: the mesh's buffers and triangle count (shared handles),
// the texture (empty: none) and a full copy of the state.
struct DrawItem {
  GameLib::Graphics::VertexBuffer vertexBuffer;
  GameLib::Graphics::IndexBuffer indexBuffer;
  int primitiveCount = 0;
  GameLib::Graphics::Texture texture;
  DrawState state;

  void set(const Mesh& mesh, const GameLib::Graphics::Texture& tex, const DrawState& drawState) {
    vertexBuffer = mesh.vertexBuffer;
    indexBuffer = mesh.indexBuffer;
    primitiveCount = mesh.primitiveCount;
    texture = tex;
    state = drawState;
  }
  void releaseHandles() {
    indexBuffer.release();
    vertexBuffer.release();
    texture.release();
  }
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
    mItems[mCount++].set(mesh, texture, state);
    return true;
  }

  // draw(DrawItem&) for every item with a vertex buffer, in order; every
  // handle is let go and the queue emptied.
  template <class Draw>
  void flush(Draw&& draw) {
    for (int i = 0; i < mCount; ++i) {
      DrawItem& item = mItems[i];
      if (item.vertexBuffer) {
        draw(item);
      }
      item.releaseHandles();
    }
    mCount = 0;
  }

  int count() const { return mCount; }
  // Lets every held handle go without drawing.
  void clear() {
    for (int i = 0; i < mCount; ++i) {
      mItems[i].releaseHandles();
    }
    mCount = 0;
  }

private:
  std::unique_ptr<DrawItem[]> mItems;
  int mCount = 0;
};

class SortedDrawQueue {
public:
  SortedDrawQueue() : mNodes(new Node[drawQueueCapacity]), mHeads(new Head[headSlots]) {}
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
    for (int n = leftmost(mRoot); n != none;) {
      draw(mNodes[n].item);
      for (int c = mNodes[n].chain; c != none; c = mNodes[c].chain) {
        draw(mNodes[c].item);
      }
      n = successor(n);
    }
    clear();
  }

  int count() const { return mCount; }
  void clear();

private:
  static constexpr int none = -1;
  struct Node {
    DrawItem item;
    int key = 0;
    unsigned textureOrder = 0;
    int smaller = none;
    int greater = none;
    int parent = none;
    bool isGreaterChild = false;
    int chain = none; // further items with an equal key and texture
  };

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

  std::unique_ptr<Node[]> mNodes;
  std::unique_ptr<Head[]> mHeads;
  unsigned mStamp = 1;
  int mCount = 0;
  int mRoot = none;
};

#endif
