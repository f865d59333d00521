#include "battle/world/World.h"

#include "battle/world/WorldRegistry.h"
#include "render/container/Model.h"

World::World() {
  // Objects of a World may show any model: before a model goes, every
  // World kills the objects that show it.
  Model::setReleaseHook(&World::releaseTemplate);
  mRegistryPosition = WorldRegistry::acquire(this);
}

World::~World() { unregister(); }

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
