// Manager::draw: one call per draw that the device sees as the setters.
#include "support/HaltCatcher.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace GameLib::Graphics;

namespace {

struct Mesh {
  VertexBuffer vertices;
  IndexBuffer indices;
  // A mesh of t triangles gets t * 3 indices, so Mesh(2) holds 6 and Mesh(8) holds 24. Nothing is
  // written between lock and unlock, because the tests compare recorded calls and not pictures.
  explicit Mesh(int triangles) : vertices(VertexBuffer::create(4)), indices(IndexBuffer::create(triangles * 3)) {
    vertices.lock();
    vertices.unlock();
    indices.lock();
    indices.unlock();
  }
};

// The same command through the setters, as the renderer sent it before.
void sendBySetters(const DrawCommand& c) {
  // A null pointer means the setter is not called at all, so the device keeps what an earlier
  // command set.
  if (c.projectionView) {
    Manager::setProjectionViewMatrix(c.projectionView);
  }
  if (c.world) {
    Manager::setWorldMatrix(c.world);
  }
  if (c.vertexBuffer) {
    Manager::setVertexBuffer(*c.vertexBuffer);
  }
  if (c.indexBuffer) {
    Manager::setIndexBuffer(*c.indexBuffer);
  }
  if (c.texture) {
    Manager::setTexture(*c.texture);
  }
  if (c.eye) {
    Manager::setEyePosition(*c.eye);
  }
  // One flag covers modes, colours and lights together; when it is false their values in the
  // command are ignored.
  if (c.renderState) {
    Manager::setCullMode(c.cullMode);
    Manager::setBlendMode(c.blendMode);
    Manager::enableDepthTest(c.depthTest);
    Manager::enableDepthWrite(c.depthWrite);
    Manager::setDiffuseColor(c.diffuse);
    Manager::setSpecularColor(c.specular);
    Manager::setSpecularSharpness(c.sharpness);
    Manager::setAmbientColor(c.ambient);
    Manager::setEmissionColor(c.emission);
    Manager::setTransparency(c.transparency);
    for (int i = 0; i < c.lightCount; ++i) {
      // The light is chosen by the entry's own index, not by its place in the array: lights[0] =
      // {3, 128} sets light 3.
      Manager::setLightIntensity(c.lights[i].index, c.lights[i].intensity);
    }
    Manager::setLightingMode(c.lightingMode);
  }
  if (c.triangleCount > 0) {
    Manager::drawIndexed(c.firstIndex, c.triangleCount);
  }
}

std::vector<CallRecord> recorded(bool batched, const std::vector<DrawCommand>& commands) {
  // Each pass starts the recording backend anew, so the first pass's calls do not count in the
  // second.
  Manager::useRecordingBackend(800, 600);
  for (const DrawCommand& c : commands) {
    if (batched) {
      Manager::draw(c);
    } else {
      sendBySetters(c);
    }
  }
  // The calls are copied out before the recording stops, so the result does not depend on it
  // afterwards.
  std::vector<CallRecord> calls = Recording::calls();
  Recording::stop();
  return calls;
}

class DrawCommand_ : public ::testing::Test {
protected:
  // Runs even when a failed ASSERT leaves a test early, so no recording reaches the next test.
  void TearDown() override { Recording::stop(); }
};

} // namespace

TEST_F(DrawCommand_, RecordsTheSameCallsAsTheSetters) {
  Manager::useRecordingBackend(800, 600); // the meshes need a device
  const Mesh small(2);
  const Mesh large(8);
  const Texture none;
  const float projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float worldA[12] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 0};
  const float worldB[12] = {1, 0, 0, -5, 0, 1, 0, 6, 0, 0, 1, 0};
  const GameLib::Math::Vector3 eye(0.f, 0.f, 10.f);

  DrawCommand first;
  first.projectionView = projection;
  first.world = worldA;
  first.vertexBuffer = &small.vertices;
  first.indexBuffer = &small.indices;
  // The texture is default-constructed but the pointer is not null, so setTexture is still part of
  // the comparison.
  first.texture = &none;
  first.eye = &eye;
  first.blendMode = BLEND_LINEAR;
  first.depthWrite = false;
  first.ambient.set(0.5f, 1.f, 1.f);
  // Light 3 comes before light 0, and light 0 has zero intensity, so both the order and a zero
  // value must match.
  first.lights[0] = {3, 128.f};
  first.lights[1] = {0, 0.f};
  first.lightCount = 2;
  first.lightingMode = LIGHTING_PER_VERTEX;
  first.triangleCount = 2;

  // Only the world and the buffers change; the state left out.
  DrawCommand second = first;
  second.projectionView = nullptr;
  second.eye = nullptr;
  second.renderState = false;
  second.world = worldB;
  second.vertexBuffer = &large.vertices;
  second.indexBuffer = &large.indices;
  // Starting at index 3 of 24 leaves 21 indices, room for 7 triangles of the 100 asked for.
  second.firstIndex = 3;
  second.triangleCount = 100; // clipped to the buffer

  // The state alone, nothing drawn; then the first again.
  DrawCommand stateOnly = first;
  stateOnly.cullMode = CULL_NONE;
  stateOnly.transparency = 0.25f;
  stateOnly.lights[0].intensity = 64.f;
  stateOnly.triangleCount = 0;

  // The repeated first sends values that are already set, and the last one must bring back the
  // cull mode, transparency and light 3 (64 to 128) that stateOnly changed.
  const std::vector<DrawCommand> commands = {first, first, second, stateOnly, first};
  // Both passes use the same meshes, so the buffer serials in the recorded states can be equal.
  const std::vector<CallRecord> bySetters = recorded(false, commands);
  const std::vector<CallRecord> batched = recorded(true, commands);
  // Must stop the test on failure, since the loop below indexes both lists by the size of one.
  ASSERT_EQ(batched.size(), bySetters.size());
  int draws = 0;
  for (std::size_t i = 0; i < batched.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(callName(batched[i].call), callName(bySetters[i].call));
    EXPECT_EQ(batched[i].lightIndex, bySetters[i].lightIndex);
    EXPECT_EQ(batched[i].firstIndex, bySetters[i].firstIndex);
    EXPECT_EQ(batched[i].triangleCount, bySetters[i].triangleCount);
    // Compares the whole state byte by byte, so floats must agree to the bit.
    EXPECT_EQ(std::memcmp(&batched[i].state, &bySetters[i].state, sizeof(DeviceState)), 0);
    draws += batched[i].call == Call::DRAW_INDEXED ? 1 : 0;
  }
  // Five commands less stateOnly, which has no triangles. The count also shows that the lists
  // compared were not empty.
  EXPECT_EQ(draws, 4);
}

TEST_F(DrawCommand_, BadValuesHaltAsTheSettersDo) {
  Manager::useRecordingBackend(800, 600);
  // The last element is infinity; the rest is an identity matrix.
  const float bad[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1.f / 0.f};
  DrawCommand c;
  c.world = bad;
  EXPECT_NE(QmTest::haltMessageOf([&] { Manager::draw(c); }), "");
  // Each bad value is taken back before the next is set, so that every halt has a single cause.
  c.world = nullptr;
  c.blendMode = 6;
  EXPECT_NE(QmTest::haltMessageOf([&] { Manager::draw(c); }), "");
  c.blendMode = BLEND_OPAQUE;
  c.lights[0] = {4, 1.f};
  c.lightCount = 1;
  EXPECT_NE(QmTest::haltMessageOf([&] { Manager::draw(c); }), "");
  // With no backend left, even a default command, which has nothing bad in it, must halt.
  Recording::stop();
  EXPECT_NE(QmTest::haltMessageOf([] { Manager::draw(DrawCommand()); }).find("not started"), std::string::npos);
}

// The device keeps what is bound alive: a buffer whose handles are all gone
// still draws until another one is bound.
TEST_F(DrawCommand_, BoundBuffersOutliveTheirHandles) {
  Manager::useRecordingBackend(800, 600);
  {
    const Mesh mesh(2);
    Manager::setVertexBuffer(mesh.vertices);
    Manager::setIndexBuffer(mesh.indices);
  }
  // The mesh went out of scope above, so only the device's own binding can still hold these
  // buffers.
  Manager::drawIndexed(0, 2);
  const Mesh next(8);
  Manager::setVertexBuffer(next.vertices);
  Manager::setIndexBuffer(next.indices);
  // 8 triangles need 24 indices and the old buffer has 6, so the count recorded below also tells
  // which index buffer was bound.
  Manager::drawIndexed(0, 8);
  const std::vector<CallRecord> draws = Recording::callsOf(Call::DRAW_INDEXED);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].triangleCount, 2);
  EXPECT_EQ(draws[1].triangleCount, 8);
  EXPECT_EQ(draws[1].state.vertexBuffer, next.vertices.serial());
}
