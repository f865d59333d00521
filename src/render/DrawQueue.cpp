#include "render/DrawQueue.h"

#include <cstring>

QueuedHandles::QueuedHandles() : mTable(new Slot[tableSlots]) {}

void QueuedHandles::releaseAll() {
  releasePool(mVertexBuffers);
  releasePool(mIndexBuffers);
  releasePool(mTextures);
  // A new stamp empties the table; after wrapping around, clear it for real.
  if (++mStamp == 0) {
    for (int i = 0; i < tableSlots; ++i) {
      mTable[i].stamp = 0;
    }
    mStamp = 1;
  }
}

bool SortedDrawQueue::push(const Mesh& mesh, const GameLib::Graphics::Texture& texture, const DrawState& state) {
  if (mCount >= drawQueueCapacity) {
    return false;
  }
  const int fresh = mCount++;
  Node& node = mNodes[fresh];
  mHandles.setItem(mItems[fresh], mesh, texture, state);
  node.key = state.blendMode;
  node.textureOrder = texture.serial();
  node.smaller = node.greater = node.parent = node.chain = none;
  node.isGreaterChild = false;
  Head& head = headSlot(node.key, node.textureOrder);
  if (head.stamp == mStamp) {
    // Equal to a queued item: chained right behind the first one, in front
    // of earlier chained items.
    Node& first = mNodes[head.node];
    node.chain = first.chain;
    first.chain = fresh;
    return true;
  }
  head.stamp = mStamp;
  head.key = node.key;
  head.textureOrder = node.textureOrder;
  head.node = fresh;
  if (mRoot == none) {
    mRoot = fresh;
    mLargest = mSmallest = fresh;
    return true;
  }
  // Greater than the largest pair (or less than the smallest), the walk from
  // the root would end below that node: attach it there at once, so the
  // tree is the same and draws arriving in texture order never walk it.
  if (less(mNodes[mLargest], node)) {
    attach(fresh, mLargest, true);
    mLargest = fresh;
    return true;
  }
  if (less(node, mNodes[mSmallest])) {
    attach(fresh, mSmallest, false);
    mSmallest = fresh;
    return true;
  }
  int at = mRoot;
  for (;;) {
    Node& here = mNodes[at];
    const bool hereLess = less(here, node);
    const bool freshLess = less(node, here);
    if (!hereLess && !freshLess) {
      // Equal pairs are found through the table above.
      node.chain = here.chain;
      here.chain = fresh;
      return true;
    }
    const int next = hereLess ? here.greater : here.smaller;
    if (next == none) {
      attach(fresh, at, hereLess);
      return true;
    }
    at = next;
  }
}

void SortedDrawQueue::attach(int fresh, int parent, bool greaterSide) {
  (greaterSide ? mNodes[parent].greater : mNodes[parent].smaller) = fresh;
  mNodes[fresh].parent = parent;
  mNodes[fresh].isGreaterChild = greaterSide;
}

SortedDrawQueue::Head& SortedDrawQueue::headSlot(int key, unsigned textureOrder) {
  unsigned hash = (textureOrder * 2654435761u) ^ (static_cast<unsigned>(key) * 40503u);
  for (;;) {
    Head& h = mHeads[hash % headSlots];
    if (h.stamp != mStamp || (h.key == key && h.textureOrder == textureOrder)) {
      return h;
    }
    ++hash;
  }
}

void SortedDrawQueue::clear() {
  mHandles.releaseAll();
  mCount = 0;
  mRoot = mLargest = mSmallest = none;
  // A new stamp empties the table; after wrapping around, clear it for real.
  if (++mStamp == 0) {
    for (int i = 0; i < headSlots; ++i) {
      mHeads[i].stamp = 0;
    }
    mStamp = 1;
  }
}
