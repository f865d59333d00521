/*
 * Converts a primitive's vertices to the device format and places them in shared or private
 * buffers. build() gives up the old buffers, then scales and packs into a temporary array, which
 * either goes to the cache as the content to look up or is copied into a new buffer. release()
 * applies the same size limits, so that small buffers are counted down in the cache before the
 * handles are dropped.
 */
#include "render/container/Mesh.h"

#include "render/container/GeometryCache.h"
#include "render/container/Texture.h"
#include "render/primitive/MeshBuffer.h"
#include "render/resource/ResourceManager.h"
#include "util/service/Services.h"

#include <vector>

using GameLib::Graphics::IndexBuffer;
using GameLib::Graphics::Vertex;
using GameLib::Graphics::VertexBuffer;

namespace {

// Null when no ResourceManager is registered; build() then makes private buffers and release()
// only drops its handles.
GeometryCache* geometryCache() {
  ResourceManager* manager = Services::find<ResourceManager>();
  return manager ? &manager->geometryCache() : nullptr;
}

} // namespace

void Mesh::build(Texture* texture, const MeshVertex* vertices, int vertexCount, const std::uint16_t* indices,
                 int indexCount) {
  release();
  if (vertexCount <= 0) {
    return;
  }
  // Integer division drops an incomplete last triangle: 8 indices give 2.
  primitiveCount = indexCount / 3;

  float scaleU = 1.f;
  float scaleV = 1.f;
  if (texture) {
    if (!texture->hasDeclaredSize()) {
      texture->wait();
    }
    // A texture of no size (empty, or not decoded) counts as one texel.
    scaleU = texture->width() > 0 ? static_cast<float>(texture->width()) : 1.f;
    scaleV = texture->height() > 0 ? static_cast<float>(texture->height()) : 1.f;
  }

  std::vector<Vertex> device(static_cast<std::size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    const MeshVertex& source = vertices[i];
    Vertex& target = device[static_cast<std::size_t>(i)];
    target.x = source.position.x;
    target.y = source.position.y;
    target.z = source.position.z;
    target.nx = source.normal.x;
    target.ny = source.normal.y;
    target.nz = source.normal.z;
    target.color = source.color.toARGB();
    // At 64 texels in a texture 256 wide, u becomes 0.25; without a texture the scale is 1 and the
    // value passes unchanged.
    target.u = source.uv.x / scaleU;
    target.v = source.uv.y / scaleV;
  }

  GeometryCache* cache = geometryCache();
  if (cache && vertexCount <= GeometryCache::maxSharedVertices) {
    vertexBuffer = cache->acquireVertices(device.data(), vertexCount);
  } else {
    vertexBuffer = VertexBuffer::create(vertexCount);
    Vertex* out = vertexBuffer.lock();
    for (int i = 0; i < vertexCount; ++i) {
      out[i] = device[static_cast<std::size_t>(i)];
    }
    vertexBuffer.unlock();
  }

  if (indexCount <= 0) {
    return;
  }
  if (cache && indexCount <= GeometryCache::maxSharedIndices) {
    indexBuffer = cache->acquireIndices(indices, indexCount);
  } else {
    indexBuffer = IndexBuffer::create(indexCount);
    std::uint16_t* out = indexBuffer.lock();
    for (int i = 0; i < indexCount; ++i) {
      out[i] = indices[i];
    }
    indexBuffer.unlock();
  }
}

void Mesh::release() {
  GeometryCache* cache = geometryCache();
  if (cache) {
    // Small size alone does not prove that a buffer is shared: one made while there was no cache
    // can be this small too, and the cache ignores it because it does not know its serial.
    if (vertexBuffer && vertexBuffer.vertexCount() <= GeometryCache::maxSharedVertices) {
      cache->releaseVertices(vertexBuffer);
    }
    if (indexBuffer && indexBuffer.indexCount() <= GeometryCache::maxSharedIndices) {
      cache->releaseIndices(indexBuffer);
    }
  }
  releaseBuffers();
}
