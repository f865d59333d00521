#ifndef QM_RENDER_RESOURCE_RESOURCEMANAGER_H
#define QM_RENDER_RESOURCE_RESOURCEMANAGER_H

// The owner of the resource caches, one service for the whole run. Its
// members are destroyed in reverse order of their creation (containers,
// data files, waves, textures, then the geometry cache).

#include "file/FileCache.h"
#include "util/container/ResourceCache.h"

#include <memory>

namespace GameLib::Graphics {
class Texture;
}
namespace GameLib::Sound {
class Wave;
}

class ContainerImpl;
class GeometryCache;

class ResourceManager {
public:
  static constexpr const char* serviceName = "ResourceManager";

  ResourceManager();
  ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // Data files by path (NmlElement::load, File, the map loader).
  FileCache& fileCache();
  // Textures and sound waves by file name.
  ResourceCache<GameLib::Graphics::Texture>& textureCache();
  ResourceCache<GameLib::Sound::Wave>& waveCache();
  // Device buffers of tiny meshes shared by content.
  GeometryCache& geometryCache();
  // Scene containers by file name, as SharedPtr<ContainerImpl>.
  ResourceCache<ContainerImpl>& containerCache();

private:
  struct Members;
  std::unique_ptr<Members> mMembers;
};

#endif
