#ifndef QM_RENDER_CONTAINER_MESH_H
#define QM_RENDER_CONTAINER_MESH_H

// Geometry in device buffers: a vertex buffer, an index buffer and the
// number of triangles (index count / 3). The handles are shared: a draw
// queue copies them and lets them go after the flush.

#include "GameLib/Graphics/VertexBuffer.h"

#include <cstdint>

class Texture;
struct MeshVertex;

struct Mesh {
  GameLib::Graphics::VertexBuffer vertexBuffer;
  GameLib::Graphics::IndexBuffer indexBuffer;
  int primitiveCount = 0;

  void releaseBuffers() {
    vertexBuffer.release();
    indexBuffer.release();
    primitiveCount = 0;
  }

  // Device buffers from a primitive's output (Mesh.cpp): the current ones
  // are released first; colours are packed as ARGB and texture coordinates,
  // given in texels, are divided by the texture's size (waiting for the
  // texture unless it declares its size; 1 × 1 without one). Meshes of at
  // most 8 vertices (12 indices) share their buffers through the resource
  // manager's GeometryCache.
  void build(Texture* texture, const MeshVertex* vertices, int vertexCount, const std::uint16_t* indices,
             int indexCount);
  // Returns shared buffers to the GeometryCache, then releaseBuffers.
  void release();
};

#endif
