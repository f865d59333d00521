#ifndef QM_TESTS_RENDER_PRIMITIVETESTSUPPORT_H
#define QM_TESTS_RENDER_PRIMITIVETESTSUPPORT_H

// Builds the "batch" element of an inline container text.

#include "file/nml/NmlElement.h"
#include "render/primitive/Primitive.h"
#include "util/service/Services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PrimitiveTest {

constexpr const char* containerName = "arc/test/container.txt";

inline MeshBuffer buildBatch(const char* text) {
  NmlElement root;
  root.setSourceName(containerName);
  EXPECT_TRUE(root.parseText(text)) << text;
  MeshBuffer buffer(4096, 4096);
  Primitive::build(buffer, *root.child("batch"));
  return buffer;
}

inline void expectNear(const GameLib::Math::Vector3& actual, const GameLib::Math::Vector3& expected,
                       float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every index addresses a vertex and every normal has length 1 (or 0).
inline void expectWellFormed(const MeshBuffer& buffer) {
  EXPECT_EQ(buffer.indexCount() % 3, 0);
  for (int i = 0; i < buffer.indexCount(); ++i) {
    ASSERT_LT(buffer.index(i), buffer.vertexCount());
  }
  for (int i = 0; i < buffer.vertexCount(); ++i) {
    const float length = buffer.vertex(i).normal.length();
    EXPECT_TRUE(std::fabs(length - 1.f) < 1e-3f || length == 0.f) << "vertex " << i << " normal " << length;
  }
  // Each triangle faces the side its vertex normals point to.
  for (int i = 0; i + 2 < buffer.indexCount(); i += 3) {
    const MeshVertex& a = buffer.vertex(buffer.index(i));
    const MeshVertex& b = buffer.vertex(buffer.index(i + 1));
    const MeshVertex& c = buffer.vertex(buffer.index(i + 2));
    const GameLib::Math::Vector3 face = GameLib::Math::cross(b.position - a.position, c.position - a.position);
    EXPECT_GE(face.dot(a.normal + b.normal + c.normal), -1e-3f) << "triangle " << i / 3;
  }
}

// Runs the primitives with the "omit" setting for the lifetime of the
// object: a registry of its own holding only the setting.
class OmitSetting {
public:
  explicit OmitSetting(bool omit) { mServices.create<PrimitiveDetail>().omit = omit; }
  OmitSetting(const OmitSetting&) = delete;
  OmitSetting& operator=(const OmitSetting&) = delete;

private:
  ServiceRegistry mServices;
  Services::Scope mInUse{mServices};
};

} // namespace PrimitiveTest

#endif
