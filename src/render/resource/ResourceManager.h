#ifndef QM_RENDER_RESOURCE_RESOURCEMANAGER_H
#define QM_RENDER_RESOURCE_RESOURCEMANAGER_H

// The one global owner of the resource caches. Created by Application in its
// start order and destroyed in reverse; members are destroyed in reverse
// order of their creation (containers, data files, waves, textures, then the
// geometry cache).

#include "util/container/ResourceCache.h"

#include <memory>

namespace GameLib::FileIO { class InFile; }
namespace GameLib::Graphics { class Texture; }
namespace GameLib::Sound { class Wave; }

class ContainerImpl;
class GeometryCache;

class ResourceManager {
public:
  // Creates the global instance; a second call does nothing.
  static void create();
  // The global instance (null before create and after destroy).
  static ResourceManager* instance();
  static void destroy();

  // Data files by path (NmlElement::load, File, the map loader).
  ResourceCache<GameLib::FileIO::InFile>& fileCache();
  // Textures and sound waves by file name.
  ResourceCache<GameLib::Graphics::Texture>& textureCache();
  ResourceCache<GameLib::Sound::Wave>& waveCache();
  // Device buffers of tiny meshes shared by content.
  GeometryCache& geometryCache();
  // Scene containers by file name, as SharedPtr<ContainerImpl>.
  ResourceCache<ContainerImpl>& containerCache();

private:
  ResourceManager();
  ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  struct Members;
  std::unique_ptr<Members> mMembers;
};

#endif
