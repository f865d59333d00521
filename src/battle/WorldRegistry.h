#ifndef QM_BATTLE_WORLDREGISTRY_H
#define QM_BATTLE_WORLDREGISTRY_H

// The program-wide list of live object Worlds (at most 4), from a fixed pool
// of nodes with a free stack. A World takes a node when it is built and
// returns it when it is destroyed.

class World;

class WorldRegistry {
public:
  static constexpr int capacity = 4;

  // Every node free, the list empty.
  static void initialize();
  // Links a World; returns its node position. A fifth World halts.
  static int acquire(World* world);
  static void remove(int position);
  // Returns to the free stack every node that is unlinked and not on it yet.
  static void releaseAll();

  static int liveCount();
  static int freeCount();
};

#endif
