#ifndef QM_RENDER_CONTAINER_CONTAINER_H
#define QM_RENDER_CONTAINER_CONTAINER_H

// A shared handle to a loaded container file. Handles loaded with the same
// path share one ContainerImpl through the resource manager's container
// cache, which keeps a released container idle for a while for reuse.

#include "render/container/ContainerImpl.h"
#include "util/container/SharedPtr.h"

#include <string_view>

class Container {
public:
  Container() = default;
  ~Container() { release(); }
  // Each handle pairs its own acquire with its release: not copyable.
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // Drops the current container, then takes the cache's container of the
  // path (loaded on first use).
  void load(const char* path);
  // The cache releases its use and the handle becomes empty.
  void release();
  // A new root container loaded from the path, outside the cache.
  static SharedPtr<ContainerImpl> create(const char* path);

  bool isEmpty() const { return !mImpl; }
  explicit operator bool() const { return static_cast<bool>(mImpl); }
  ContainerImpl* get() const { return mImpl.get(); }
  ContainerImpl* operator->() const { return mImpl.get(); }

  // Lookups (null when empty or absent).
  Model* model(std::string_view name) const { return mImpl ? mImpl->model(name) : nullptr; }
  Batch* batch(std::string_view name) const { return mImpl ? mImpl->batch(name) : nullptr; }
  DrawState* materials(std::string_view name) const { return mImpl ? mImpl->materials(name) : nullptr; }
  Texture* texture(std::string_view name) const { return mImpl ? mImpl->texture(name) : nullptr; }
  SharedPtr<Animation> animation(std::string_view name) const;
  ContainerCollision* collision(std::string_view name) const { return mImpl ? mImpl->collision(name) : nullptr; }

private:
  SharedPtr<ContainerImpl> mImpl;
};

#endif
