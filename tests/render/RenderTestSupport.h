#ifndef QM_TESTS_RENDER_RENDERTESTSUPPORT_H
#define QM_TESTS_RENDER_RENDERTESTSUPPORT_H

// The renderer on the kit's recording backend: a fresh renderer per test, a
// small mesh, draws told apart by a tag in their world translation, and
// tiny TGA textures written into the test's working folder.

#include "render/SceneRenderer.h"
#include "util/service/Services.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/Threading/Thread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace RenderTest {

using GameLib::Graphics::Call;
using GameLib::Graphics::CallRecord;
using GameLib::Graphics::Recording;

// A mesh of triangleCount triangles over four vertices.
inline Mesh makeMesh(int triangleCount = 2) {
  Mesh mesh;
  mesh.vertexBuffer = GameLib::Graphics::VertexBuffer::create(4);
  mesh.vertexBuffer.lock();
  mesh.vertexBuffer.unlock();
  mesh.indexBuffer = GameLib::Graphics::IndexBuffer::create(triangleCount * 3);
  mesh.indexBuffer.lock();
  mesh.indexBuffer.unlock();
  mesh.primitiveCount = triangleCount;
  return mesh;
}

// A state whose world translation x carries a tag.
inline DrawState tagged(float tag, DrawState state = DrawState()) {
  state.world.m[0][3] = tag;
  return state;
}

// The draws recorded so far.
inline std::vector<CallRecord> draws() { return Recording::callsOf(Call::DRAW_INDEXED); }

// The tags of the draws recorded so far, in order.
inline std::vector<float> drawnTags() {
  std::vector<float> tags;
  for (const CallRecord& r : draws()) {
    tags.push_back(r.state.world[3]);
  }
  return tags;
}

// An uncompressed 2 × 2 true-colour TGA.
inline void writeTga(const std::string& name) {
  std::vector<std::uint8_t> bytes(18, 0);
  bytes[2] = 2;
  bytes[12] = 2;
  bytes[14] = 2;
  bytes[16] = 24;
  for (int i = 0; i < 4 * 3; ++i) {
    bytes.push_back(200);
  }
  std::FILE* file = std::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr) << name;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline void writeBytes(const std::string& name, const std::string& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr) << name;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Polls until the texture is ready or failed (bounded: 10 s).
inline void waitForTexture(GameLib::Graphics::Texture& texture) {
  for (int i = 0; i < 10000 && !texture.isReady() && !texture.isError(); ++i) {
    GameLib::Threading::sleep(1);
  }
}

class RendererFixture : public ::testing::Test {
protected:
  void SetUp() override {
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<SceneRenderer>(800, 600);
    Recording::clear();
  }
  void TearDown() override { services.destroy<SceneRenderer>(); }
  SceneRenderer& renderer() { return services.require<SceneRenderer>(); }

  ServiceRegistry services;
  Services::Scope servicesInUse{services};
};

} // namespace RenderTest

#endif
