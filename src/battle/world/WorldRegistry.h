#ifndef QM_BATTLE_WORLD_WORLDREGISTRY_H
#define QM_BATTLE_WORLD_WORLDREGISTRY_H

// The list of live object Worlds (at most 4), from a fixed pool of nodes with
// a free stack: a service, created in the start-up order. A World takes a
// node when it is built and returns it when it is destroyed; the list keeps
// the order in which the Worlds were registered. While the registry runs, a
// Model being destroyed first makes every listed World kill the objects that
// show it (World::releaseTemplate).

class World;

class WorldRegistry {
public:
  static constexpr const char* serviceName = "WorldRegistry";
  static constexpr int capacity = 4;

  // Every node free, the list empty; installs the models' release hook.
  WorldRegistry();
  // Worlds still listed are let go of (they no longer unregister).
  ~WorldRegistry();
  WorldRegistry(const WorldRegistry&) = delete;
  WorldRegistry& operator=(const WorldRegistry&) = delete;

  // Every node free, the list empty.
  void initialize();
  // Links a World at the end of the list; returns its node position. A fifth
  // World halts.
  int acquire(World* world);
  // Unlinks the World of a node and frees the node (a free node: nothing).
  void remove(int position);
  // Returns to the free stack every node that is unlinked and not on it yet.
  void releaseAll();

  // The live Worlds in registry order:
  //   for (int p = first(); p >= 0; p = next(p)) ... world(p) ...
  // first and next give -1 past the end.
  int first() const { return mHead; }
  int next(int position) const;
  World* world(int position) const;

  int liveCount() const;
  int freeCount() const { return mFreeTop; }

private:
  struct Node {
    World* world = nullptr;
    bool linked = false;
    bool free = true;
    int next = -1;
    int previous = -1;
  };

  void pushFree(int position);

  Node mNodes[capacity];
  int mFreeStack[capacity] = {};
  int mFreeTop = 0;
  int mHead = -1;
  int mTail = -1;
};

#endif
