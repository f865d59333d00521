/*
 * Ties a handle to the shared container cache, and lets create() load a container directly,
 * outside that cache.
 */
#include "render/container/Container.h"

#include "render/resource/ResourceManager.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

void Container::load(const char* path) {
  release();
  mImpl = Services::require<ResourceManager>().containerCache().acquire(path);
}

void Container::release() {
  if (!mImpl) {
    return;
  }
  // Without a manager there is no cache to tell, and the handle just drops its reference.
  if (ResourceManager* manager = Services::find<ResourceManager>()) {
    manager->containerCache().release(mImpl);
  }
  mImpl.release();
}

SharedPtr<ContainerImpl> Container::create(const char* path) {
  SharedPtr<ContainerImpl> container(new ContainerImpl());
  container->load(path);
  return container;
}

SharedPtr<Animation> Container::animation(std::string_view name) const {
  return mImpl ? mImpl->animation(name) : SharedPtr<Animation>();
}
