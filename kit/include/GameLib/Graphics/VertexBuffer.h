#ifndef GAMELIB_GRAPHICS_VERTEXBUFFER_H
#define GAMELIB_GRAPHICS_VERTEXBUFFER_H

// Device vertex and index buffers. Both are shared handles: copies refer to
// the same buffer, and the device object is freed when the last holder lets
// go (main thread only). Created, filled between lock and unlock, then bound
// with Manager::setVertexBuffer / setIndexBuffer.

#include "GameLib/Graphics/Vertex.h"

#include <cstdint>
#include <memory>

namespace GameLib::Graphics {

class VertexBuffer {
public:
  VertexBuffer() = default; // empty handle

  // A buffer of vertexCount vertices (at least 1), all default vertices.
  static VertexBuffer create(int vertexCount);

  // The buffer's vertices for writing; unlock sends them to the device.
  Vertex* lock();
  void unlock();

  int vertexCount() const;
  // A number unique to this buffer (0 for an empty handle).
  unsigned serial() const;

  void release();
  explicit operator bool() const { return mImpl != nullptr; }
  bool operator==(const VertexBuffer& other) const { return mImpl == other.mImpl; }

  struct Impl;

private:
  std::shared_ptr<Impl> mImpl;
  friend class Manager;
  friend struct BufferAccess;
};

class IndexBuffer {
public:
  IndexBuffer() = default; // empty handle

  // A buffer of indexCount 16-bit indices (at least 1), all 0.
  static IndexBuffer create(int indexCount);

  std::uint16_t* lock();
  void unlock();

  int indexCount() const;
  unsigned serial() const;

  void release();
  explicit operator bool() const { return mImpl != nullptr; }
  bool operator==(const IndexBuffer& other) const { return mImpl == other.mImpl; }

  struct Impl;

private:
  std::shared_ptr<Impl> mImpl;
  friend class Manager;
  friend struct BufferAccess;
};

} // namespace GameLib::Graphics

#endif
