// The scene helpers draw through the same device calls on every backend:
// their glyph and rectangle geometry reaches the recording as it reaches
// OpenGL, with a note of what each draw is for, and they put the state back.
#include "graphics/Backend.h"
#include "graphics/Device.h"
#include "internal/Devices.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/Scene/Font.h"
#include "GameLib/Scene/PrimitiveRenderer.h"
#include "GameLib/Scene/StringRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace GameLib::Graphics;
using GameLib::Scene::Font;
using GameLib::Scene::PrimitiveRenderer;
using GameLib::Scene::StringRenderer;

namespace {

// One line per call as a test can compare them across backends: the call,
// what it carries that is not a device handle, and "helper " in front of a
// helper's calls.
std::string line(const CallRecord& r) {
  std::string text = std::string(r.byHelper ? "helper " : "") + callName(r.call);
  // A plain draw of two triangles from index 0 gives "drawIndexed 0 2", and the same draw inside a
  // helper gives "helper drawIndexed 0 2". Buffer and texture handles stay out because two
  // backends may number them differently.
  switch (r.call) {
  case Call::DRAW_INDEXED:
    text += " " + std::to_string(r.firstIndex) + " " + std::to_string(r.triangleCount);
    break;
  case Call::STRING:
  case Call::CAPTURE_SCREEN:
    text += " " + r.text;
    break;
  // The left and right edges stand for the whole rectangle, cut to integers: a rectangle from x 0
  // to 8 ends in "0 8". Its y, colours and blend mode are not compared here.
  case Call::RECTANGLE:
    text += " " + std::to_string(static_cast<int>(r.x)) + " " + std::to_string(static_cast<int>(r.x1));
    break;
  default:
    // A negative index means the call concerns no light. For setLightIntensity(2, 5.f) the line
    // ends in " 2".
    if (r.lightIndex >= 0) {
      text += " " + std::to_string(r.lightIndex);
    }
    break;
  }
  return text;
}

// A third backend, the test's own: it writes down what it receives in the
// same lines, and checks that a helper's drawing is bracketed.
class Transcript final : public Backend {
public:
  // The vector is borrowed, not owned, so it must outlive the backend; the test uninstalls the
  // device before the vector goes out of scope.
  explicit Transcript(std::vector<std::string>* lines) : mLines(lines) {}
  // Vertex buffers, index buffers and textures draw their handles from one counter, raised before
  // use. The first handle is therefore 1, and 0 stays free to mean that nothing is bound.
  unsigned createVertexBuffer(const Vertex*, int) override { return ++mHandles; }
  // Uploads and destroys leave no line, so the comparison covers state changes, draws, frames,
  // captures and helper items but not when resources are filled or freed.
  void updateVertexBuffer(unsigned, const Vertex*, int) override {}
  void destroyVertexBuffer(unsigned) override {}
  unsigned createIndexBuffer(const std::uint16_t*, int) override { return ++mHandles; }
  void updateIndexBuffer(unsigned, const std::uint16_t*, int) override {}
  void destroyIndexBuffer(unsigned) override {}
  unsigned createTexture(int, int, const std::uint8_t*) override { return ++mHandles; }
  void updateTexture(unsigned, int, int, const std::uint8_t*) override {}
  void destroyTexture(unsigned) override {}
  // The state and the changed values are ignored; the kind of call and its light index are all
  // that reaches the line.
  void stateChanged(Call call, const DeviceState&, const void*, std::size_t, int lightIndex) override {
    CallRecord r;
    r.call = call;
    r.lightIndex = lightIndex;
    write(r);
  }
  void drawIndexed(const DeviceState&, const DrawBinding&, int firstIndex, int triangleCount) override {
    CallRecord r;
    r.call = Call::DRAW_INDEXED;
    r.firstIndex = firstIndex;
    r.triangleCount = triangleCount;
    write(r);
  }
  void beginFrame(const DeviceState&) override { write(Call::BEGIN_FRAME); }
  void endFrame(const DeviceState&) override { write(Call::END_FRAME); }
  void captureScreen(const DeviceState&, const std::string& fileName) override {
    CallRecord r;
    r.call = Call::CAPTURE_SCREEN;
    r.text = fileName;
    write(r);
  }
  // Raising the depth here is what puts "helper " in front of the following lines until
  // endHelperDraw lowers it again. An unbalanced pair would mark the caller's later calls too, and
  // the comparison would fail.
  void beginHelperDraw(const DeviceState&, const char*) override { ++mHelperDepth; }
  // The item's kind becomes the record's call, so a string or rectangle note takes the same path
  // through line() as a device call. The text is copied by pointer and length and needs no
  // terminating zero.
  void helperItem(const DeviceState&, const HelperItem& item) override {
    CallRecord r;
    r.call = item.kind;
    r.text.assign(item.text.data(), item.text.size());
    r.x = item.x;
    r.x1 = item.x1;
    write(r);
  }
  void endHelperDraw(const DeviceState&) override { --mHelperDepth; }

private:
  void write(Call call) {
    CallRecord r;
    r.call = call;
    write(r);
  }
  // Both overloads end here, so the helper mark is set in a single place. The record is taken by
  // value because it is changed before it is formatted.
  void write(CallRecord r) {
    r.byHelper = mHelperDepth > 0;
    mLines->push_back(line(r));
  }
  std::vector<std::string>* mLines;
  unsigned mHandles = 0;
  int mHelperDepth = 0;
};

// A unit square: corners (0,0), (1,0), (1,1) and (0,1) in vertex order. Just the coordinates that
// are 1 get written; the others rely on what create leaves in the buffer.
struct Quad {
  VertexBuffer vertices = VertexBuffer::create(4);
  IndexBuffer indices = IndexBuffer::create(6);
  Quad() {
    Vertex* v = vertices.lock();
    v[1].x = 1.f;
    v[2].x = v[2].y = 1.f;
    v[3].y = 1.f;
    vertices.unlock();
    // Two triangles that share the diagonal from vertex 0 to vertex 2. Six indices fill the index
    // buffer exactly.
    const std::uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
    std::copy(pattern, pattern + 6, indices.lock());
    indices.unlock();
  }
};

// What a frame of the game does with the helpers, in the device's words.
void drawAFrameWithHelpers() {
  // The resources are locals, so they are created on whichever device is installed and are gone
  // again when the function returns. The caller can then switch devices without a handle from the
  // old one left over.
  Quad quad;
  Font font = Font::create("ＭＳ ゴシック", 16, false, false, true, false);
  StringRenderer strings = StringRenderer::create(64, 8);
  strings.setFont(font);
  PrimitiveRenderer rectangles = PrimitiveRenderer::create(16, 4);
  GameLib::Internal::graphicsBeginFrame();
  Manager::setVertexBuffer(quad.vertices);
  Manager::setIndexBuffer(quad.indices);
  Manager::setBlendMode(BLEND_ADDITIVE);
  // A light call is included because it is the kind whose line carries an index.
  Manager::setLightIntensity(2, 5.f);
  Manager::drawIndexed(0, 2);
  strings.add(4, 4, "AB");
  // Three characters in two strings are queued, well inside the capacities of 64 characters and 8
  // strings, so nothing is cut. This one passes its own top and bottom colours, red and blue.
  strings.add(4, 24, "あ", 0xffff0000u, 0xff0000ffu);
  strings.draw();
  rectangles.addRectangle(0, 0, 8, 8, 0x80ffffffu);
  // The change of blend mode closes the first batch, so the two rectangles cannot share a draw.
  rectangles.setBlendMode(BLEND_ADDITIVE);
  rectangles.addRectangle(10, 10, 20, 20, 0xff00ff00u);
  rectangles.draw();
  // Nothing is bound again before this draw; it depends on the helpers having put the quad's
  // buffers back.
  Manager::drawIndexed(0, 1);
  Manager::captureScreen("shot.bmp");
  GameLib::Internal::graphicsEndFrame();
}

// Each test gets a fresh recording of an 800 by 600 screen. TearDown also runs after a test that
// has stopped the recording itself, so stop must accept a second call.
class HelperDraw_ : public ::testing::Test {
protected:
  void SetUp() override { Manager::useRecordingBackend(800, 600); }
  void TearDown() override { Recording::stop(); }
};

} // namespace

// The same frame is drawn twice, first on the recording and then on the transcript, and the two
// lists of lines must agree in content and order.
TEST_F(HelperDraw_, EveryBackendReceivesTheSameCallsIncludingTheHelpersGeometry) {
  drawAFrameWithHelpers();
  std::vector<std::string> recorded;
  // deviceCalls holds what the device received, helper geometry included, while calls holds the
  // caller's view. The lines are built as strings here, before stop ends the recording.
  for (const CallRecord& r : Recording::deviceCalls()) {
    recorded.push_back(line(r));
  }
  Recording::stop();

  std::vector<std::string> received;
  Device::install(std::make_unique<Transcript>(&received), 800, 600, false);
  drawAFrameWithHelpers();
  // The transcript writes through a pointer to the local vector, so it has to go before the vector
  // does.
  Device::uninstall();

  EXPECT_EQ(recorded, received);
  // The helpers drew geometry of their own: two glyph draws' worth (one
  // page) and a draw per rectangle batch.
  const auto helperDraws = std::count_if(recorded.begin(), recorded.end(),
                                         [](const std::string& l) { return l.rfind("helper drawIndexed", 0) == 0; });
  // One draw carries the glyphs of both strings, and the two rectangle batches add one draw
  // apiece. The frame's own two draws do not count because their lines lack the "helper " prefix.
  EXPECT_EQ(helperDraws, 3);
}

TEST_F(HelperDraw_, GlyphQuadsReachTheRecordingWithTheStringsNoted) {
  Font font = Font::create("ＭＳ ゴシック", 20, false, false, true, true, 512, 512);
  StringRenderer strings = StringRenderer::create(16, 4);
  strings.setFont(font);
  strings.add(10, 20, "AB", 0xffffffffu, 0xff808080u, false, 0.1f);
  strings.draw();

  std::vector<CallRecord> draws;
  std::vector<CallRecord> items;
  for (const CallRecord& r : Recording::deviceCalls()) {
    // The test makes no Manager call itself after the set-up, so a record without the helper mark
    // would mean that creating or filling the renderer leaked a call.
    EXPECT_TRUE(r.byHelper) << callName(r.call);
    if (r.call == Call::DRAW_INDEXED) {
      draws.push_back(r);
    } else if (r.call == Call::STRING) {
      items.push_back(r);
    }
  }
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "AB");
  ASSERT_EQ(draws.size(), 1u);
  const CallRecord& draw = draws[0];
  // Two glyphs of two triangles.
  EXPECT_EQ(draw.triangleCount, 4);
  EXPECT_EQ(draw.state.blendMode, BLEND_LINEAR);
  EXPECT_FALSE(draw.state.depthTest);
  EXPECT_FALSE(draw.state.depthWrite);
  EXPECT_EQ(draw.state.lightingMode, LIGHTING_NONE);
  EXPECT_NE(draw.state.texture, 0u); // the glyph page
  EXPECT_NE(draw.deviceTexture, 0u);
  // A span of 800 pixels becomes the clip width of 2. The y factor is negative because pixel rows
  // count downward while clip space points up.
  EXPECT_FLOAT_EQ(draw.state.projectionView[0], 2.f / 800.f); // pixels
  EXPECT_FLOAT_EQ(draw.state.projectionView[5], -2.f / 600.f);

  // 'A' over [10, 20) and 'B' over [20, 30), 20 high from y 20, the top
  // colour on the top edge and the bottom colour on the bottom edge.
  const std::vector<Vertex> vertices = Recording::drawnVertices(draw);
  // drawnVertices follows the indices, so shared corners appear twice: 2 glyphs × 6 indices = 12
  // vertices, not 8.
  ASSERT_EQ(vertices.size(), 12u);
  for (int glyph = 0; glyph < 2; ++glyph) {
    // The extremes start far outside the screen so that the first vertex replaces them.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int k = 0; k < 6; ++k) {
      const Vertex& v = vertices[static_cast<std::size_t>(glyph * 6 + k)];
      left = std::min(left, v.x);
      right = std::max(right, v.x);
      top = std::min(top, v.y);
      bottom = std::max(bottom, v.y);
      EXPECT_FLOAT_EQ(v.z, 0.1f);
      // The exact comparison with 20 picks the top edge; a vertex of the bottom edge, at y 40,
      // must have the grey colour.
      EXPECT_EQ(v.color, v.y == 20.f ? 0xffffffffu : 0xff808080u);
    }
    // Glyph 1 gives 10 + 10 × 1 = 20, so it starts where glyph 0 ends. The advance is half the
    // font size of 20.
    EXPECT_EQ(left, 10.f + 10.f * glyph) << glyph;
    EXPECT_EQ(right, 20.f + 10.f * glyph) << glyph;
    EXPECT_EQ(top, 20.f);
    EXPECT_EQ(bottom, 40.f);
  }

  // The calls the code under test made: the string, nothing else.
  ASSERT_EQ(Recording::calls().size(), 1u);
  EXPECT_EQ(Recording::calls()[0].call, Call::STRING);
}

TEST_F(HelperDraw_, RectangleQuadsReachTheRecordingOneDrawPerBatch) {
  PrimitiveRenderer rectangles = PrimitiveRenderer::create(16, 4);
  rectangles.addRectangle(0, 0, 800, 600, 0x80000000u, 0.5f);
  rectangles.setBlendMode(BLEND_ADDITIVE);
  // Both settings apply to rectangles added from now on. Two changes in a row with no rectangle
  // between them still open one new batch, hence two draws in all.
  rectangles.enableDepthTest(true);
  rectangles.addRectangle(5, 6, 7, 8, 0xff00ff00u);
  rectangles.draw();

  std::vector<CallRecord> draws;
  for (const CallRecord& r : Recording::deviceCalls()) {
    if (r.call == Call::DRAW_INDEXED) {
      draws.push_back(r);
    }
  }
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].state.blendMode, BLEND_LINEAR);
  EXPECT_FALSE(draws[0].state.depthTest);
  EXPECT_EQ(draws[1].state.blendMode, BLEND_ADDITIVE);
  EXPECT_TRUE(draws[1].state.depthTest);
  EXPECT_EQ(draws[0].state.texture, 0u); // untextured: the white texture
  EXPECT_EQ(draws[0].deviceTexture, 0u);
  const std::vector<Vertex> first = Recording::drawnVertices(draws[0]);
  const std::vector<Vertex> second = Recording::drawnVertices(draws[1]);
  ASSERT_EQ(first.size(), 6u);
  ASSERT_EQ(second.size(), 6u);
  // With no other transform in the vertices, the corners keep the pixel values they were added
  // with: x is 0 or 800, y is 0 or 600.
  for (const Vertex& v : first) {
    EXPECT_TRUE(v.x == 0.f || v.x == 800.f);
    EXPECT_TRUE(v.y == 0.f || v.y == 600.f);
    EXPECT_EQ(v.z, 0.5f);
    EXPECT_EQ(v.color, 0x80000000u);
  }
  for (const Vertex& v : second) {
    EXPECT_TRUE(v.x == 5.f || v.x == 7.f);
    EXPECT_TRUE(v.y == 6.f || v.y == 8.f);
    EXPECT_EQ(v.color, 0xff00ff00u);
  }

  const std::vector<CallRecord> noted = Recording::callsOf(Call::RECTANGLE);
  ASSERT_EQ(noted.size(), 2u);
  // The note keeps the batch's own blend mode and depth test in separate fields; its state field
  // holds the caller's state instead.
  EXPECT_EQ(noted[1].rectangleBlendMode, BLEND_ADDITIVE);
  EXPECT_TRUE(noted[1].rectangleDepthTest);
}

TEST_F(HelperDraw_, TheCallersStateAndBindingsAreAsBeforeAfterAHelper) {
  Quad quad;
  Manager::setVertexBuffer(quad.vertices);
  Manager::setIndexBuffer(quad.indices);
  // The values set here differ from the ones a helper draws with or a reset would give, so a state
  // that is not restored shows up in the comparison.
  Manager::setBlendMode(BLEND_MULTIPLY);
  Manager::setTransparency(0.25f);
  Manager::setCullMode(CULL_CLOCKWISE);
  // Scale 2 on the diagonal and a shift of 1 in the fourth column of each row.
  static const float world[12] = {2, 0, 0, 1, 0, 2, 0, 1, 0, 0, 2, 1};
  Manager::setWorldMatrix(world);
  Manager::drawIndexed(0, 2);
  // Copied, not referenced, because the calls below add further records.
  const CallRecord before = Recording::deviceCalls().back();

  // The quad's vertex buffer is bound but no longer held by anyone: it
  // must survive the helper binding its own.
  quad.vertices.release();
  PrimitiveRenderer rectangles = PrimitiveRenderer::create(8, 1);
  rectangles.addRectangle(1, 1, 2, 2, 0xffffffffu);
  rectangles.draw();
  Manager::drawIndexed(0, 2);

  const CallRecord after = Recording::deviceCalls().back();
  ASSERT_EQ(after.call, Call::DRAW_INDEXED);
  EXPECT_FALSE(after.byHelper);
  EXPECT_EQ(after.state.vertexBuffer, before.state.vertexBuffer);
  EXPECT_EQ(after.state.indexBuffer, before.state.indexBuffer);
  EXPECT_EQ(after.deviceVertexBuffer, before.deviceVertexBuffer);
  EXPECT_EQ(after.deviceIndexBuffer, before.deviceIndexBuffer);
  EXPECT_EQ(after.state.blendMode, BLEND_MULTIPLY);
  EXPECT_EQ(after.state.transparency, 0.25f);
  EXPECT_EQ(after.state.cullMode, CULL_CLOCKWISE);
  EXPECT_EQ(after.state.world[0], 2.f);
  // The caller never set a projection, so the identity's 1 must be back; a helper's pixel
  // projection would leave 2 / 800 = 0.0025.
  EXPECT_EQ(after.state.projectionView[0], 1.f);
  EXPECT_EQ(Recording::drawnVertices(after).size(), 6u);
  // Reading the vertices shows that the released buffer still has its contents, not merely the
  // same serial. The second index names vertex 1, at x 1.
  EXPECT_EQ(Recording::drawnVertices(after)[1].x, 1.f);

  // In the caller's view: the draw, the rectangle, the draw, with nothing
  // of the helper's in between.
  std::vector<Call> calls;
  for (const CallRecord& r : Recording::calls()) {
    if (r.call == Call::DRAW_INDEXED || r.call == Call::RECTANGLE) {
      calls.push_back(r.call);
    }
  }
  EXPECT_EQ(calls, (std::vector<Call>{Call::DRAW_INDEXED, Call::RECTANGLE, Call::DRAW_INDEXED}));
  const std::vector<CallRecord>& all = Recording::calls();
  const CallRecord& rectangle =
      *std::find_if(all.begin(), all.end(), [](const CallRecord& r) { return r.call == Call::RECTANGLE; });
  // A rectangle's record shows the state the caller had at that moment, multiply blending and the
  // quad's buffer, not what the helper switched to for its drawing.
  EXPECT_EQ(rectangle.state.blendMode, BLEND_MULTIPLY);
  EXPECT_EQ(rectangle.state.vertexBuffer, before.state.vertexBuffer);
}

TEST_F(HelperDraw_, AnEmptyQueueSendsNothing) {
  Font font = Font::create("ＭＳ ゴシック", 16, false, false, true, false);
  StringRenderer strings = StringRenderer::create(16, 4);
  // The font is set so that the empty queue is the reason nothing is sent. Creating the font and
  // the renderers must not leave device calls either.
  strings.setFont(font);
  strings.draw();
  PrimitiveRenderer::create(8, 1).draw();
  EXPECT_TRUE(Recording::deviceCalls().empty());
}
