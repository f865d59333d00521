/*
 * Hands out positions in a fixed node array and keeps the unused ones on a stack. A static object
 * fills the stack at start-up; after that acquire pops a position and remove pushes it back. The
 * caller must keep its position to give the node back.
 */
#include "battle/WorldRegistry.h"

#include "GameLib/GameLib.h"

namespace {

struct Node {
  World* world = nullptr;
  bool linked = false;
  bool free = true;
};

Node gNodes[WorldRegistry::capacity];
int gFreeStack[WorldRegistry::capacity];
int gFreeTop = 0;

void pushFree(int position) {
  gNodes[position].free = true;
  gFreeStack[gFreeTop++] = position;
}

struct StartUp {
  StartUp() { WorldRegistry::initialize(); }
} gStartUp;

} // namespace

void WorldRegistry::initialize() {
  gFreeTop = 0;
  // Pushed from 3 down to 0, so the first acquire pops position 0.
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
  gNodes[position].world = world;
  gNodes[position].linked = true;
  gNodes[position].free = false;
  return position;
}

void WorldRegistry::remove(int position) {
  STRONG_ASSERT(position >= 0 && position < capacity);
  // Removing a position that is already free does nothing, so no position gets onto the stack
  // twice.
  if (gNodes[position].linked) {
    gNodes[position].linked = false;
    gNodes[position].world = nullptr;
    pushFree(position);
  }
}

void WorldRegistry::releaseAll() {
  for (int i = 0; i < capacity; ++i) {
    if (!gNodes[i].linked && !gNodes[i].free) {
      pushFree(i);
    }
  }
}

int WorldRegistry::liveCount() {
  int n = 0;
  for (const Node& node : gNodes) {
    n += node.linked ? 1 : 0;
  }
  return n;
}

int WorldRegistry::freeCount() {
  return gFreeTop;
}
