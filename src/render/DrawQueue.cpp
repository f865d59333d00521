#include "render/DrawQueue.h"

bool SortedDrawQueue::push(const Mesh& mesh, const GameLib::Graphics::Texture& texture, const DrawState& state) {
  if (mCount >= drawQueueCapacity) {
    return false;
  }
  const int fresh = mCount++;
  Node& node = mNodes[fresh];
  node.item.set(mesh, texture, state);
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
    return true;
  }
  int at = mRoot;
  for (;;) {
    Node& here = mNodes[at];
    const bool hereLess = here.key < node.key || (here.key == node.key && here.textureOrder < node.textureOrder);
    const bool freshLess = node.key < here.key || (node.key == here.key && node.textureOrder < here.textureOrder);
    if (!hereLess && !freshLess) {
      // Equal pairs are found through the table above.
      node.chain = here.chain;
      here.chain = fresh;
      return true;
    }
    int& slot = hereLess ? here.greater : here.smaller;
    if (slot == none) {
      slot = fresh;
      node.parent = at;
      node.isGreaterChild = hereLess;
      return true;
    }
    at = slot;
  }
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
  for (int i = 0; i < mCount; ++i) {
    mNodes[i].item.releaseHandles();
  }
  mCount = 0;
  mRoot = none;
  // A new stamp empties the table; after wrapping around, clear it for real.
  if (++mStamp == 0) {
    for (int i = 0; i < headSlots; ++i) {
      mHeads[i].stamp = 0;
    }
    mStamp = 1;
  }
}
