/*
 * Builds meshes by hand to pin down how MeshBuffer joins two meshes and where it stops growing.
 * Vertices go in before the triangles that refer to them, and a source text set beforehand is what
 * the halt message is searched for.
 */
#include "render/primitive/MeshBuffer.h"

#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

MeshVertex vertexAt(float x) {
  MeshVertex v;
  v.position.set(x, 0.f, 0.f);
  return v;
}

TEST(MeshBufferTest, AppendOffsetsThePieceIndices) {
  MeshBuffer target(4096, 4096);
  for (int i = 0; i < 3; ++i) {
    target.addVertex(vertexAt(static_cast<float>(i)));
  }
  target.addTriangle(0, 1, 2);
  MeshBuffer piece(4, 6);
  for (int i = 0; i < 4; ++i) {
    piece.addVertex(vertexAt(10.f + static_cast<float>(i)));
  }
  piece.addTriangle(0, 2, 1);
  piece.addTriangle(0, 3, 2);
  MeshBuffer::append(target, piece);
  // The target already held 3 vertices, so 3 is added to the piece's indices: its triangle 0, 2, 1
  // arrives as 3, 5, 4.
  ASSERT_EQ(target.vertexCount(), 7);
  ASSERT_EQ(target.indexCount(), 9);
  const int expected[9] = {0, 1, 2, 3, 5, 4, 3, 6, 5};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(target.index(i), expected[i]) << i;
  }
  EXPECT_FLOAT_EQ(target.vertex(6).position.x, 13.f);
  EXPECT_EQ(target.triangleCount(), 3);
  EXPECT_EQ(target.vertex(0).color, Color(1.f, 1.f, 1.f, 1.f)); // a new vertex is white
}

TEST(MeshBufferTest, GrowsTo65536VerticesThenHaltsNamingTheSource) {
  // There is room for 4 vertices at the start, so the loop below has to make the buffer grow.
  MeshBuffer buffer(4, 6);
  buffer.setSource("arc/test/big.txt, line 3, column 1: element \"root/batch\"");
  for (int i = 0; i < MeshBuffer::maxVertices; ++i) {
    buffer.addVertex(vertexAt(0.f));
  }
  EXPECT_EQ(buffer.vertexCount(), 65536);
  EXPECT_GE(buffer.vertexCapacity(), 65536);
  // The last vertex is still addressable by a 16-bit index.
  buffer.addTriangle(65535, 0, 1);
  EXPECT_EQ(buffer.index(0), 65535);

  const std::string message = QmTest::haltMessageOf([&] { buffer.addVertex(vertexAt(0.f)); });
  EXPECT_NE(message.find("arc/test/big.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("65536"), std::string::npos) << message;
  EXPECT_EQ(buffer.vertexCount(), 65536);

  // Appending past the limit halts the same way, naming the target.
  MeshBuffer target(4096, 4096);
  target.setSource("arc/test/target.txt, line 1, column 1: element \"root/batch\"");
  target.addVertex(vertexAt(0.f));
  // 1 + 65536 is one vertex too many; the count of 1 afterwards shows that a refused append leaves
  // none of the piece's vertices behind.
  const std::string appended = QmTest::haltMessageOf([&] { MeshBuffer::append(target, buffer); });
  EXPECT_NE(appended.find("arc/test/target.txt"), std::string::npos) << appended;
  EXPECT_EQ(target.vertexCount(), 1);
}

} // namespace
