// Vertex and index buffers: a copy in memory (what lock hands out) and the
// device object made from it on the main thread.
#include "GameLib/GameLib.h"
#include "GameLib/Graphics/VertexBuffer.h"
#include "graphics/Device.h"

#include <algorithm>

namespace GameLib::Graphics {

// 16-bit indices reach 65536 vertices; a bigger buffer could not be drawn whole.
constexpr int MAX_VERTICES = 65536;
constexpr int MAX_INDICES = 1 << 22;

VertexBuffer::Impl::~Impl() {
  if (handle != 0 && generation == Device::generation() && Device::backend()) {
    Device::backend()->destroyVertexBuffer(handle);
  }
}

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
  buffer.impl_ = Device::makeImpl<Impl>();
  buffer.impl_->serial = Device::nextSerial();
  buffer.impl_->vertices.resize(static_cast<std::size_t>(vertexCount));
  return buffer;
}

Vertex* VertexBuffer::lock() {
  STRONG_ASSERT(impl_ && !impl_->locked);
  impl_->locked = true;
  return impl_->vertices.data();
}

void VertexBuffer::unlock() {
  STRONG_ASSERT(impl_ && impl_->locked);
  impl_->locked = false;
  impl_->dirty = true;
  if (Device::backend()) {
    impl_->deviceHandle();
  }
}

int VertexBuffer::vertexCount() const { return impl_ ? static_cast<int>(impl_->vertices.size()) : 0; }
unsigned VertexBuffer::serial() const { return impl_ ? impl_->serial : 0; }
void VertexBuffer::release() { impl_.reset(); }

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
  buffer.impl_ = Device::makeImpl<Impl>();
  buffer.impl_->serial = Device::nextSerial();
  buffer.impl_->indices.resize(static_cast<std::size_t>(indexCount));
  return buffer;
}

std::uint16_t* IndexBuffer::lock() {
  STRONG_ASSERT(impl_ && !impl_->locked);
  impl_->locked = true;
  return impl_->indices.data();
}

void IndexBuffer::unlock() {
  STRONG_ASSERT(impl_ && impl_->locked);
  impl_->locked = false;
  impl_->dirty = true;
  impl_->largestIndex = *std::max_element(impl_->indices.begin(), impl_->indices.end());
  if (Device::backend()) {
    impl_->deviceHandle();
  }
}

int IndexBuffer::indexCount() const { return impl_ ? static_cast<int>(impl_->indices.size()) : 0; }
unsigned IndexBuffer::serial() const { return impl_ ? impl_->serial : 0; }
void IndexBuffer::release() { impl_.reset(); }

} // namespace GameLib::Graphics
