/*
 * Grows a mesh piece by piece while keeping vertex numbers within 16 bits. Vertices enter through
 * addVertex or append, and both pass through reserveVertices, which enforces the limit.
 * addTriangle narrows its arguments to 16 bits, so it expects indices that addVertex returned.
 */
#include "render/primitive/MeshBuffer.h"

#include "GameLib/GameLib.h"

#include <algorithm>

MeshBuffer::MeshBuffer(int vertexCapacity, int indexCapacity) {
  mVertices.reserve(static_cast<size_t>(std::clamp(vertexCapacity, 0, maxVertices)));
  mIndices.reserve(static_cast<size_t>(std::max(indexCapacity, 0)));
}

void MeshBuffer::reserveVertices(int total) {
  // The halt comes before the growth, so the cap below cannot cut under the total. From capacity
  // 4096, a total of 4097 reserves 8192; from 40000, a total of 40001 reserves 65536.
  if (total > maxVertices) {
    const MyString message = (mSource.empty() ? MyString("a primitive") : mSource) + ": more than " +
                             std::to_string(maxVertices) + " vertices in one mesh";
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
  if (total > vertexCapacity()) {
    // Doubling, but never beyond what 16-bit indices can address.
    const int grown = std::min(std::max(total, vertexCapacity() * 2), maxVertices);
    mVertices.reserve(static_cast<size_t>(grown));
  }
}

int MeshBuffer::addVertex(const MeshVertex& vertex) {
  reserveVertices(vertexCount() + 1);
  mVertices.push_back(vertex);
  return vertexCount() - 1;
}

void MeshBuffer::addTriangle(int a, int b, int c) {
  mIndices.push_back(static_cast<std::uint16_t>(a));
  mIndices.push_back(static_cast<std::uint16_t>(b));
  mIndices.push_back(static_cast<std::uint16_t>(c));
}

void MeshBuffer::clear() {
  mVertices.clear();
  mIndices.clear();
}

void MeshBuffer::append(MeshBuffer& target, const MeshBuffer& piece) {
  // Read before the insert changes the count: onto 4 vertices, the piece's triangle (0, 2, 1)
  // becomes (4, 6, 5).
  const int base = target.vertexCount();
  target.reserveVertices(base + piece.vertexCount());
  target.mVertices.insert(target.mVertices.end(), piece.mVertices.begin(), piece.mVertices.end());
  target.mIndices.reserve(target.mIndices.size() + piece.mIndices.size());
  for (const std::uint16_t index : piece.mIndices) {
    target.mIndices.push_back(static_cast<std::uint16_t>(base + index));
  }
}
