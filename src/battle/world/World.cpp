/*
 * Hands out and takes back pool slots, steps the objects once a frame and draws them through a
 * linked list in creation order. create takes a slot and appends a list node, but release gives
 * back only the slot; the node waits for preUpdate, which knows it by an inactive object or a
 * differing serial. Until then the list may hold nodes whose slot already shows another object, so
 * draw makes the same test. update narrows the used range before stepping and ends in the
 * collision pass.
 */
#include "battle/world/World.h"

#include "battle/world/WorldRegistry.h"
#include "util/service/Services.h"

#include <algorithm>
#include <cstdint>

World::World() {
  for (int i = 0; i < objectCapacity; ++i) {
    mObjects[i].mWorld = this;
    mObjects[i].mIndex = i;
  }
  // 511 is pushed first, so that slot 0 is on top.
  for (int i = objectCapacity - 1; i >= 0; --i) {
    mFreeStack[mFreeCount++] = i;
  }
  for (int i = listCapacity - 1; i >= 0; --i) {
    mFreeNodes[mFreeNodeCount++] = i;
  }
  mRegistry = &Services::require<WorldRegistry>();
  mRegistryPosition = mRegistry->acquire(this);
}

World::~World() {
  // mRegistry is null once detachFromRegistry has run, and then there is no entry to remove.
  if (mRegistry) {
    mRegistry->remove(mRegistryPosition);
    mRegistry = nullptr;
  }
  mHead = -1;
  mTail = -1;
  // The chunk store deletes only its spare chunks, so the cells must hand theirs back before the
  // members are destroyed.
  freeCells();
}

void World::releaseTemplate(const Model* model) {
  const WorldRegistry* registry = Services::find<WorldRegistry>();
  if (!registry) {
    return;
  }
  for (int p = registry->first(); p >= 0; p = registry->next(p)) {
    if (World* world = registry->world(p)) {
      world->killObjectsUsing(model);
    }
  }
}

void World::killObjectsUsing(const Model* model) {
  for (int i = scanFirst(); i <= scanLast(); ++i) {
    WorldObject& object = mObjects[i];
    if (object.mActive && object.mModel == model) {
      object.kill();
    }
  }
}

// Releasing slot 0 when high is 0 leaves high at -1, and the next update copies that into low; the
// clamp keeps such a value from becoming an index.
int World::scanFirst() const { return std::max(mLow, 0); }

int World::scanLast() const { return std::min(mHigh, objectCapacity - 1); }

WorldObject* World::create(const Model* model) {
  if (mFreeCount == 0) {
    return nullptr;
  }
  const int index = mFreeStack[--mFreeCount];
  mHigh = std::max(mHigh, index);
  mLow = std::min(mLow, index);
  WorldObject& object = mObjects[index];
  object.reset();
  object.mSerial = mNextSerial;
  // Wraps rather than overflows; a World never lives that long.
  mNextSerial = static_cast<int>(static_cast<std::uint32_t>(mNextSerial) + 1u);
  object.mModel = model;
  if (mFreeNodeCount > 0) {
    const int n = mFreeNodes[--mFreeNodeCount];
    ListNode& node = mNodes[n];
    node.object = &object;
    node.serial = object.mSerial;
    node.state = 1;
    node.next = -1;
    node.previous = mTail;
    (mTail >= 0 ? mNodes[mTail].next : mHead) = n;
    mTail = n;
  }
  return &object;
}

// Each edge of the range moves by one slot only, even if the slot next to it is dead too; update
// finds the tight range again.
void World::release(WorldObject& object) {
  const int index = object.mIndex;
  if (index == mHigh) {
    mHigh -= 1;
  }
  if (index == mLow) {
    mLow += 1;
  }
  mFreeStack[mFreeCount++] = index;
}

void World::clear() {
  for (int i = scanFirst(); i <= scanLast(); ++i) {
    mObjects[i].kill();
  }
}

int World::update(const MapContactSource* map) {
  const int oldHigh = mHigh;
  mLow = oldHigh;
  mHigh = 0;
  for (int i = 0; i <= std::min(oldHigh, objectCapacity - 1); ++i) {
    if (mObjects[i].mActive) {
      mLow = std::min(mLow, i);
      mHigh = i;
    }
  }
  // high is read again after each object: objects created meanwhile at
  // higher slots are stepped in this frame too.
  for (int i = scanFirst(); i <= scanLast(); ++i) {
    mObjects[i].update();
  }
  return collide(map);
}

void World::preUpdate() {
  for (int i = scanFirst(); i <= scanLast(); ++i) {
    if (mObjects[i].mActive) {
      mObjects[i].updateTransform();
    }
  }
  bool marked = false;
  for (int n = mHead; n >= 0; n = mNodes[n].next) {
    ListNode& node = mNodes[n];
    const WorldObject& object = *node.object;
    // A slot reused since the kill is active again under a new serial, so testing mActive alone
    // would keep the old node beside the new object's own.
    if (!object.mActive || object.mSerial != node.serial) {
      node.state = 2;
      marked = true;
    }
  }
  if (!marked) {
    return;
  }
  for (int n = mHead; n >= 0;) {
    ListNode& node = mNodes[n];
    const int next = node.next;
    if (node.state == 2) {
      (node.previous >= 0 ? mNodes[node.previous].next : mHead) = node.next;
      (node.next >= 0 ? mNodes[node.next].previous : mTail) = node.previous;
      node.state = 0;
    }
    n = next;
  }
  // Only nodes unlinked above have state 0, and the reset gives them state 1, so nodes that are
  // already free are not pushed a second time.
  for (int n = 0; n < listCapacity; ++n) {
    ListNode& node = mNodes[n];
    if (node.state == 0) {
      node = ListNode();
      mFreeNodes[mFreeNodeCount++] = n;
    }
  }
}

void World::draw() const {
  for (int n = mHead; n >= 0; n = mNodes[n].next) {
    const ListNode& node = mNodes[n];
    const WorldObject& object = *node.object;
    if (object.mActive && object.mSerial == node.serial && object.visible && object.time >= 0.f && object.mModel) {
      object.draw();
    }
  }
}

int World::listedCount() const {
  int count = 0;
  for (int n = mHead; n >= 0; n = mNodes[n].next) {
    ++count;
  }
  return count;
}
