// Vertex and index buffers: a copy in memory (what lock hands out) and the
// device object made from it on the main thread.
#include "graphics/Device.h"
#include "GameLib/GameLib.h"
#include "GameLib/Graphics/VertexBuffer.h"

#include <algorithm>

namespace GameLib::Graphics {

// 16-bit indices reach 65536 vertices; a bigger buffer could not be drawn whole.
constexpr int MAX_VERTICES = 65536;
// 1 << 22 is 4194304 indices, enough for 1398101 whole triangles.
constexpr int MAX_INDICES = 1 << 22;

// A handle means something only to the device generation that made it. After a device change the
// same number could name another object, so a stale handle is dropped without a call.
VertexBuffer::Impl::~Impl() {
  if (handle != 0 && generation == Device::generation() && Device::backend()) {
    Device::backend()->destroyVertexBuffer(handle);
  }
}

// Creates the device object on first use or after a device change, and otherwise sends the
// contents again only when dirty. Halts without a backend.
unsigned VertexBuffer::Impl::deviceHandle() {
  Backend& backend = Device::requireBackend();
  const int count = static_cast<int>(vertices.size());
  if (handle == 0 || generation != Device::generation()) {
    handle = backend.createVertexBuffer(vertices.data(), count);
    generation = Device::generation();
  } else if (dirty) {
    backend.updateVertexBuffer(handle, vertices.data(), count);
  }
  dirty = false;
  return handle;
}

VertexBuffer VertexBuffer::create(int vertexCount) {
  STRONG_ASSERT(vertexCount >= 1 && vertexCount <= MAX_VERTICES);
  VertexBuffer buffer;
  buffer.mImpl = Device::makeImpl<Impl>();
  // Serials start at 1, so 0 can stand for no buffer in the device state.
  buffer.mImpl->serial = Device::nextSerial();
  buffer.mImpl->vertices.resize(static_cast<std::size_t>(vertexCount));
  return buffer;
}

Vertex* VertexBuffer::lock() {
  STRONG_ASSERT(mImpl && !mImpl->locked);
  mImpl->locked = true;
  return mImpl->vertices.data();
}

// With a device present the contents are sent at once. Without one, dirty stays set and the first
// deviceHandle call makes the object from the copy in memory.
void VertexBuffer::unlock() {
  STRONG_ASSERT(mImpl && mImpl->locked);
  mImpl->locked = false;
  mImpl->dirty = true;
  if (Device::backend()) {
    mImpl->deviceHandle();
  }
}

int VertexBuffer::vertexCount() const { return mImpl ? static_cast<int>(mImpl->vertices.size()) : 0; }
unsigned VertexBuffer::serial() const { return mImpl ? mImpl->serial : 0; }
void VertexBuffer::release() { mImpl.reset(); }

IndexBuffer::Impl::~Impl() {
  if (handle != 0 && generation == Device::generation() && Device::backend()) {
    Device::backend()->destroyIndexBuffer(handle);
  }
}

unsigned IndexBuffer::Impl::deviceHandle() {
  Backend& backend = Device::requireBackend();
  const int count = static_cast<int>(indices.size());
  if (handle == 0 || generation != Device::generation()) {
    handle = backend.createIndexBuffer(indices.data(), count);
    generation = Device::generation();
  } else if (dirty) {
    backend.updateIndexBuffer(handle, indices.data(), count);
  }
  dirty = false;
  return handle;
}

IndexBuffer IndexBuffer::create(int indexCount) {
  STRONG_ASSERT(indexCount >= 1 && indexCount <= MAX_INDICES);
  IndexBuffer buffer;
  buffer.mImpl = Device::makeImpl<Impl>();
  buffer.mImpl->serial = Device::nextSerial();
  // New indices are all zero, which matches a largestIndex of an unfilled buffer only as far as
  // vertex 0.
  buffer.mImpl->indices.resize(static_cast<std::size_t>(indexCount));
  return buffer;
}

std::uint16_t* IndexBuffer::lock() {
  STRONG_ASSERT(mImpl && !mImpl->locked);
  mImpl->locked = true;
  return mImpl->indices.data();
}

void IndexBuffer::unlock() {
  STRONG_ASSERT(mImpl && mImpl->locked);
  mImpl->locked = false;
  mImpl->dirty = true;
  // Lets a draw skip looking at each index when even the largest one fits the vertex buffer. The
  // range is never empty, since create demands at least one index. It must be computed again
  // whenever the contents change, and unlock is where a change ends.
  mImpl->largestIndex = *std::max_element(mImpl->indices.begin(), mImpl->indices.end());
  if (Device::backend()) {
    mImpl->deviceHandle();
  }
}

int IndexBuffer::indexCount() const { return mImpl ? static_cast<int>(mImpl->indices.size()) : 0; }
// 0 for an empty handle, the same value the device state holds when nothing is bound.
unsigned IndexBuffer::serial() const { return mImpl ? mImpl->serial : 0; }
void IndexBuffer::release() { mImpl.reset(); }

} // namespace GameLib::Graphics
