#ifndef QM_RENDER_PRIMITIVE_MESHBUFFER_H
#define QM_RENDER_PRIMITIVE_MESHBUFFER_H

// What the procedural primitives build: vertices and 16-bit triangle
// indices. The fields follow the device vertex's order (position, normal,
// colour, texture coordinate); the colour stays a float Color while the
// builders multiply transform and gradation colours into it, and the texture
// coordinate is in texels. Mesh building packs the colour and scales the
// coordinate by the texture size.

#include "render/Color.h"
#include "util/container/MyString.h"

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct MeshVertex {
  GameLib::Math::Vector3 position;
  GameLib::Math::Vector3 normal;
  Color color;
  GameLib::Math::Vector2 uv;
};

class MeshBuffer {
public:
  // 16-bit indices address at most this many vertices.
  static constexpr int maxVertices = 65536;

  // Room for this many at first; both grow as needed (the vertices up to
  // maxVertices).
  MeshBuffer(int vertexCapacity, int indexCapacity);

  int vertexCount() const { return static_cast<int>(mVertices.size()); }
  int indexCount() const { return static_cast<int>(mIndices.size()); }
  int triangleCount() const { return indexCount() / 3; }
  int vertexCapacity() const { return static_cast<int>(mVertices.capacity()); }
  int indexCapacity() const { return static_cast<int>(mIndices.capacity()); }

  MeshVertex& vertex(int i) { return mVertices[i]; }
  const MeshVertex& vertex(int i) const { return mVertices[i]; }
  int index(int i) const { return mIndices[i]; }
  const MeshVertex* vertices() const { return mVertices.data(); }
  const std::uint16_t* indices() const { return mIndices.data(); }

  // Appends a vertex and returns its index. Going past maxVertices halts
  // naming the source.
  int addVertex(const MeshVertex& vertex);
  // Appends the indices of one triangle.
  void addTriangle(int a, int b, int c);
  void clear();

  // Copies piece's vertices after target's and its indices offset by
  // target's vertex count at the time of the call.
  static void append(MeshBuffer& target, const MeshBuffer& piece);

  // What a halt for too many vertices names (the batch element and file).
  void setSource(const MyString& source) { mSource = source; }
  const MyString& source() const { return mSource; }

private:
  void reserveVertices(int total);

  std::vector<MeshVertex> mVertices;
  std::vector<std::uint16_t> mIndices;
  MyString mSource;
};

#endif
