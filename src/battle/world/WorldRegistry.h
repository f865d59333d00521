#ifndef QM_BATTLE_WORLD_WORLDREGISTRY_H
#define QM_BATTLE_WORLD_WORLDREGISTRY_H

// The program-wide list of live object Worlds (at most 4), from a fixed pool
// of nodes with a free stack. A World takes a node when it is built and
// returns it when it is destroyed; the list keeps the order in which the
// Worlds were registered.

class World;

class WorldRegistry {
public:
  static constexpr int capacity = 4;

  // Every node free, the list empty.
  static void initialize();
  // Links a World at the end of the list; returns its node position. A fifth
  // World halts.
  static int acquire(World* world);
  // Unlinks the World of a node and frees the node (a free node: nothing).
  static void remove(int position);
  // Returns to the free stack every node that is unlinked and not on it yet.
  static void releaseAll();

  // The live Worlds in registry order:
  //   for (int p = first(); p >= 0; p = next(p)) ... world(p) ...
  // first and next give -1 past the end.
  static int first();
  static int next(int position);
  static World* world(int position);

  static int liveCount();
  static int freeCount();
};

#endif
