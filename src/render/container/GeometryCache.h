#ifndef QM_RENDER_CONTAINER_GEOMETRYCACHE_H
#define QM_RENDER_CONTAINER_GEOMETRYCACHE_H

// Device buffers of tiny meshes shared by content: quads and sprites of at
// most 8 vertices and 12 indices are made once and counted while in use, so
// that hundreds of identical sprites use one buffer. Larger meshes are never
// compared and get buffers of their own. A member of the ResourceManager;
// main thread only.

#include "GameLib/Graphics/Vertex.h"
#include "GameLib/Graphics/VertexBuffer.h"

#include <cstdint>
#include <map>
#include <string>

class GeometryCache {
public:
  static constexpr int maxSharedVertices = 8;
  static constexpr int maxSharedIndices = 12;

  GeometryCache() = default;
  GeometryCache(const GeometryCache&) = delete;
  GeometryCache& operator=(const GeometryCache&) = delete;

  // A filled buffer of this content: the shared one when the same content
  // is already held (its use count grows), else a new one entered with use
  // count 1. count must be 1..maxSharedVertices (maxSharedIndices).
  GameLib::Graphics::VertexBuffer acquireVertices(const GameLib::Graphics::Vertex* vertices, int count);
  GameLib::Graphics::IndexBuffer acquireIndices(const std::uint16_t* indices, int count);
  // One use of a buffer this cache handed out ends; the entry goes at 0. A
  // buffer the cache does not hold changes nothing.
  void releaseVertices(const GameLib::Graphics::VertexBuffer& buffer);
  void releaseIndices(const GameLib::Graphics::IndexBuffer& buffer);

  // Inspection (tests).
  int vertexEntryCount() const { return static_cast<int>(mVertexEntries.size()); }
  int indexEntryCount() const { return static_cast<int>(mIndexEntries.size()); }
  // The use count of a buffer (0 when the cache does not hold it).
  int useCount(const GameLib::Graphics::VertexBuffer& buffer) const;
  int useCount(const GameLib::Graphics::IndexBuffer& buffer) const;

private:
  template <class Buffer>
  struct Entry {
    Buffer buffer;
    int useCount = 0;
  };
  // Content (the raw bytes of the device data) → buffer; serial → content.
  std::map<std::string, Entry<GameLib::Graphics::VertexBuffer>> mVertexEntries;
  std::map<std::string, Entry<GameLib::Graphics::IndexBuffer>> mIndexEntries;
  std::map<unsigned, std::string> mVertexContent;
  std::map<unsigned, std::string> mIndexContent;
};

#endif
