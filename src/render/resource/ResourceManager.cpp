/*
 * Creates all the resource caches together in the constructor and hands out references to them,
 * which hold for as long as the manager lives.
 */
#include "render/resource/ResourceManager.h"

#include "render/container/ContainerImpl.h"
#include "render/container/GeometryCache.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/Graphics/Texture.h"
#include "GameLib/Sound/Wave.h"

// Members in creation order; destroyed in reverse.
struct ResourceManager::Members {
  GeometryCache geometry;
  ResourceCache<GameLib::Graphics::Texture> textures;
  ResourceCache<GameLib::Sound::Wave> waves;
  FileCache files;
  ResourceCache<ContainerImpl> containers;
};

ResourceManager::ResourceManager() : mMembers(std::make_unique<Members>()) {}

// Defaulted here rather than in the header because the unique_ptr can only delete Members where
// that type is complete.
ResourceManager::~ResourceManager() = default;

FileCache& ResourceManager::fileCache() { return mMembers->files; }

ResourceCache<GameLib::Graphics::Texture>& ResourceManager::textureCache() { return mMembers->textures; }

ResourceCache<GameLib::Sound::Wave>& ResourceManager::waveCache() { return mMembers->waves; }

GeometryCache& ResourceManager::geometryCache() { return mMembers->geometry; }

ResourceCache<ContainerImpl>& ResourceManager::containerCache() { return mMembers->containers; }
