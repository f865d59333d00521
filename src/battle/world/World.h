#ifndef QM_BATTLE_WORLD_WORLD_H
#define QM_BATTLE_WORLD_WORLD_H

// An object World: the pool of moving, drawn and colliding objects of a
// battle or of the title's demo. Each World is listed in the WorldRegistry
// while it lives, so that a Model being destroyed can first kill every
// object that shows it, in every World (releaseTemplate).
//
// This is the part every World shares: its registration and the
// template-release call. A World kind supplies killObjectsUsing over its
// own objects.

class Model;

class World {
public:
  // For every registered World, in registry order, kills every active object
  // whose model is the given one. Model's destructor calls it.
  static void releaseTemplate(const Model* model);

  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  bool isRegistered() const { return mRegistryPosition >= 0; }

protected:
  // Registers the World (a fifth live World halts).
  World();
  // Takes the World out of the registry; a World kind calls it first in its
  // destructor, so that no release reaches it while its objects go.
  void unregister();
  // Kills this World's active objects whose model is the given one.
  virtual void killObjectsUsing(const Model* model) = 0;

private:
  int mRegistryPosition = -1;
};

#endif
