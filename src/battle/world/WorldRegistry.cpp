/*
 * Keeps the live Worlds in a doubly linked list threaded by index through a fixed node array,
 * beside a stack of free positions. Registering pops a position and links it at the tail, so a
 * walk from the head follows registration order; removal unlinks the node and pushes its position
 * back. A position stays the same while its World is linked.
 */
#include "battle/world/WorldRegistry.h"

#include "battle/world/World.h"
#include "render/container/Model.h"

#include "GameLib/GameLib.h"

namespace {

void checkPosition(int position) { STRONG_ASSERT(position >= 0 && position < WorldRegistry::capacity); }

} // namespace

WorldRegistry::WorldRegistry() {
  initialize();
  // Objects of a World may show any model: before a model goes, every World
  // kills the objects that show it.
  Model::setReleaseHook(&World::releaseTemplate);
}

WorldRegistry::~WorldRegistry() {
  // The hook stays: without a registry running it reaches no World.
  for (int p = mHead; p >= 0; p = mNodes[p].next) {
    // Leaves no listed World pointing at the destroyed registry.
    mNodes[p].world->detachFromRegistry();
  }
}

void WorldRegistry::pushFree(int position) {
  mNodes[position].free = true;
  mFreeStack[mFreeTop++] = position;
}

void WorldRegistry::initialize() {
  mFreeTop = 0;
  mHead = -1;
  mTail = -1;
  for (Node& node : mNodes) {
    node = Node();
    // releaseAll skips nodes marked free, so with the mark left on the stack would stay empty.
    node.free = false;
  }
  releaseAll();
}

// Positions need not follow list order: with 0, 1, 2 linked, removing 1 and acquiring again gives
// the walk 0, 2, 1.
int WorldRegistry::acquire(World* world) {
  if (mFreeTop == 0) {
    HALT("more than four object worlds at once");
  }
  const int position = mFreeStack[--mFreeTop];
  Node& node = mNodes[position];
  node.world = world;
  node.linked = true;
  node.free = false;
  node.next = -1;
  node.previous = mTail;
  if (mTail >= 0) {
    mNodes[mTail].next = position;
  } else {
    mHead = position;
  }
  mTail = position;
  return position;
}

void WorldRegistry::remove(int position) {
  checkPosition(position);
  Node& node = mNodes[position];
  // A repeated removal stops here, so a position cannot enter the free stack twice.
  if (!node.linked) {
    return;
  }
  if (node.previous >= 0) {
    mNodes[node.previous].next = node.next;
  } else {
    mHead = node.next;
  }
  if (node.next >= 0) {
    mNodes[node.next].previous = node.previous;
  } else {
    mTail = node.previous;
  }
  node.linked = false;
  node.world = nullptr;
  // A walk that removes nodes must read next beforehand.
  node.next = -1;
  node.previous = -1;
  pushFree(position);
}

void WorldRegistry::releaseAll() {
  // From the last node down, so that node 0 is taken first.
  for (int i = capacity - 1; i >= 0; --i) {
    if (!mNodes[i].linked && !mNodes[i].free) {
      pushFree(i);
    }
  }
}

int WorldRegistry::next(int position) const {
  checkPosition(position);
  return mNodes[position].next;
}

World* WorldRegistry::world(int position) const {
  checkPosition(position);
  return mNodes[position].world;
}

int WorldRegistry::liveCount() const {
  int n = 0;
  for (const Node& node : mNodes) {
    n += node.linked ? 1 : 0;
  }
  return n;
}
