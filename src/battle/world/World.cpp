#include "battle/world/World.h"

#include "battle/world/WorldRegistry.h"

World::World() {
  mRegistryPosition = WorldRegistry::acquire(this);
}

World::~World() {
  unregister();
}

void World::unregister() {
  if (mRegistryPosition >= 0) {
    WorldRegistry::remove(mRegistryPosition);
    mRegistryPosition = -1;
  }
}

void World::releaseTemplate(const Model* model) {
  for (int p = WorldRegistry::first(); p >= 0; p = WorldRegistry::next(p)) {
    if (World* world = WorldRegistry::world(p)) {
      world->killObjectsUsing(model);
    }
  }
}
