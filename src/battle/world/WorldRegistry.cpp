#include "battle/world/WorldRegistry.h"

#include "GameLib/GameLib.h"

namespace {

struct Node {
  World* world = nullptr;
  bool linked = false;
  bool free = true;
  int next = -1;
  int previous = -1;
};

Node gNodes[WorldRegistry::capacity];
int gFreeStack[WorldRegistry::capacity];
int gFreeTop = 0;
int gHead = -1;
int gTail = -1;

void pushFree(int position) {
  gNodes[position].free = true;
  gFreeStack[gFreeTop++] = position;
}

void checkPosition(int position) { STRONG_ASSERT(position >= 0 && position < WorldRegistry::capacity); }

struct StartUp {
  StartUp() { WorldRegistry::initialize(); }
} gStartUp;

} // namespace

void WorldRegistry::initialize() {
  gFreeTop = 0;
  gHead = -1;
  gTail = -1;
  for (int i = capacity - 1; i >= 0; --i) {
    gNodes[i] = Node();
    gNodes[i].free = false;
    pushFree(i);
  }
}

int WorldRegistry::acquire(World* world) {
  if (gFreeTop == 0) {
    HALT("more than four object worlds at once");
  }
  const int position = gFreeStack[--gFreeTop];
  Node& node = gNodes[position];
  node.world = world;
  node.linked = true;
  node.free = false;
  node.next = -1;
  node.previous = gTail;
  if (gTail >= 0) {
    gNodes[gTail].next = position;
  } else {
    gHead = position;
  }
  gTail = position;
  return position;
}

void WorldRegistry::remove(int position) {
  checkPosition(position);
  Node& node = gNodes[position];
  if (!node.linked) {
    return;
  }
  if (node.previous >= 0) {
    gNodes[node.previous].next = node.next;
  } else {
    gHead = node.next;
  }
  if (node.next >= 0) {
    gNodes[node.next].previous = node.previous;
  } else {
    gTail = node.previous;
  }
  node.linked = false;
  node.world = nullptr;
  node.next = -1;
  node.previous = -1;
  pushFree(position);
}

void WorldRegistry::releaseAll() {
  for (int i = 0; i < capacity; ++i) {
    if (!gNodes[i].linked && !gNodes[i].free) {
      pushFree(i);
    }
  }
}

int WorldRegistry::first() { return gHead; }

int WorldRegistry::next(int position) {
  checkPosition(position);
  return gNodes[position].next;
}

World* WorldRegistry::world(int position) {
  checkPosition(position);
  return gNodes[position].world;
}

int WorldRegistry::liveCount() {
  int n = 0;
  for (const Node& node : gNodes) {
    n += node.linked ? 1 : 0;
  }
  return n;
}

int WorldRegistry::freeCount() { return gFreeTop; }
