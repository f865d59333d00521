/*
 * Hands out one device buffer per distinct content and counts its users. Acquiring turns the data
 * into a byte string, looks that up, and either raises the count or creates and fills a buffer.
 * Releasing goes the other way: the buffer's serial leads to its content, and the content to the
 * counted entry. The two maps of a kind must therefore change together, and each acquire needs one
 * matching release.
 */
#include "render/container/GeometryCache.h"

#include "GameLib/GameLib.h"

#include <cstring>

using GameLib::Graphics::IndexBuffer;
using GameLib::Graphics::Vertex;
using GameLib::Graphics::VertexBuffer;

namespace {

template <class T>
std::string contentOf(const T* items, int count) {
  // Equality is by bytes, not by value: 0.f and -0.f are equal as floats but give different keys,
  // hence separate buffers.
  return std::string(reinterpret_cast<const char*>(items), sizeof(T) * static_cast<std::size_t>(count));
}

} // namespace

VertexBuffer GeometryCache::acquireVertices(const Vertex* vertices, int count) {
  STRONG_ASSERT(count >= 1 && count <= maxSharedVertices);
  std::string content = contentOf(vertices, count);
  auto found = mVertexEntries.find(content);
  if (found != mVertexEntries.end()) {
    ++found->second.useCount;
    return found->second.buffer;
  }
  VertexBuffer buffer = VertexBuffer::create(count);
  std::memcpy(buffer.lock(), vertices, sizeof(Vertex) * static_cast<std::size_t>(count));
  buffer.unlock();
  // Copied here first, because the next statement moves the string away.
  mVertexContent[buffer.serial()] = content;
  mVertexEntries[std::move(content)] = {buffer, 1};
  return buffer;
}

IndexBuffer GeometryCache::acquireIndices(const std::uint16_t* indices, int count) {
  STRONG_ASSERT(count >= 1 && count <= maxSharedIndices);
  std::string content = contentOf(indices, count);
  auto found = mIndexEntries.find(content);
  if (found != mIndexEntries.end()) {
    ++found->second.useCount;
    return found->second.buffer;
  }
  IndexBuffer buffer = IndexBuffer::create(count);
  std::memcpy(buffer.lock(), indices, sizeof(std::uint16_t) * static_cast<std::size_t>(count));
  buffer.unlock();
  mIndexContent[buffer.serial()] = content;
  mIndexEntries[std::move(content)] = {buffer, 1};
  return buffer;
}

namespace {

template <class Entries, class Buffer>
void releaseFrom(Entries& entries, std::map<unsigned, std::string>& contents, const Buffer& buffer) {
  if (!buffer) {
    return;
  }
  auto content = contents.find(buffer.serial());
  if (content == contents.end()) {
    return;
  }
  auto entry = entries.find(content->second);
  if (entry == entries.end() || !(entry->second.buffer == buffer)) {
    return;
  }
  // With two users, the first release leaves 1 and keeps the entry; the second reaches 0 and
  // removes it from both maps, so the same content acquired later gets a new buffer.
  if (--entry->second.useCount <= 0) {
    entries.erase(entry);
    contents.erase(content);
  }
}

template <class Entries, class Buffer>
int useCountIn(const Entries& entries, const std::map<unsigned, std::string>& contents, const Buffer& buffer) {
  auto content = contents.find(buffer.serial());
  if (!buffer || content == contents.end()) {
    return 0;
  }
  auto entry = entries.find(content->second);
  return entry == entries.end() ? 0 : entry->second.useCount;
}

} // namespace

void GeometryCache::releaseVertices(const VertexBuffer& buffer) { releaseFrom(mVertexEntries, mVertexContent, buffer); }

void GeometryCache::releaseIndices(const IndexBuffer& buffer) { releaseFrom(mIndexEntries, mIndexContent, buffer); }

int GeometryCache::useCount(const VertexBuffer& buffer) const {
  return useCountIn(mVertexEntries, mVertexContent, buffer);
}

int GeometryCache::useCount(const IndexBuffer& buffer) const {
  return useCountIn(mIndexEntries, mIndexContent, buffer);
}
