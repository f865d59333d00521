// The recording backend: what tests of the game's renderer compare.
#include "GameLib/Graphics/Recording.h"
#include "GraphicsTestSupport.h"
#include "support/HaltCatcher.h"
#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Scene/Font.h"
#include "GameLib/Scene/PrimitiveRenderer.h"
#include "GameLib/Scene/StringRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace GameLib::Graphics;

namespace {

// Reduces records to the names of their calls, so a whole sequence can be compared at once and a
// mismatch prints readably.
std::vector<std::string> names(const std::vector<CallRecord>& calls) {
  std::vector<std::string> result;
  for (const CallRecord& r : calls) {
    result.push_back(callName(r.call));
  }
  return result;
}

// A unit square with corners in the order (0,0), (1,0), (1,1), (0,1). Some tests below depend on
// its numbers: four vertices, six indices, and the highest index being 3.
struct Quad {
  VertexBuffer vertices = VertexBuffer::create(4);
  IndexBuffer indices = IndexBuffer::create(6);
  Quad() {
    Vertex* v = vertices.lock();
    v[1].x = 1.f;
    v[2].x = v[2].y = 1.f;
    v[3].y = 1.f;
    vertices.unlock();
    const std::uint16_t pattern[6] = {0, 2, 1, 0, 3, 2};
    std::uint16_t* i = indices.lock();
    std::copy(pattern, pattern + 6, i);
    indices.unlock();
  }
};

class Recording_ : public ::testing::Test {
protected:
  void SetUp() override { Manager::useRecordingBackend(800, 600); }
  // Stopping after every test keeps one test's records, bindings and state from reaching the next;
  // a test that has already stopped the recording goes through here as well.
  void TearDown() override { Recording::stop(); }
};

} // namespace

// Eleven calls leave nine records, because setting a value that is already in force sends nothing.
TEST_F(Recording_, SmallDrawSequenceRecordsEachChangeOnceWithTheStateAtTheDraw) {
  Quad quad;
  Manager::setVertexBuffer(quad.vertices);
  Manager::setIndexBuffer(quad.indices);
  Manager::setBlendMode(BLEND_ADDITIVE);
  Manager::setBlendMode(BLEND_ADDITIVE); // unchanged: not sent again
  Manager::enableDepthWrite(false);
  Manager::setLightIntensity(3, 128.f);
  Manager::setLightingMode(LIGHTING_PER_PIXEL);
  Manager::setCullMode(CULL_NONE); // already the initial value
  Manager::drawIndexed(0, 2);
  Manager::setTransparency(0.5f);
  Manager::drawIndexed(3, 1);

  const auto& calls = Recording::calls();
  EXPECT_EQ(names(calls), (std::vector<std::string>{"setVertexBuffer", "setIndexBuffer", "setBlendMode",
                                                    "enableDepthWrite", "setLightIntensity", "setLightingMode",
                                                    "drawIndexed", "setTransparency", "drawIndexed"}));
  // Record 6 is the first draw and record 8 the second; the positions count just the calls that
  // were recorded.
  const CallRecord& first = calls[6];
  EXPECT_EQ(first.firstIndex, 0);
  EXPECT_EQ(first.triangleCount, 2);
  EXPECT_EQ(first.state.blendMode, BLEND_ADDITIVE);
  EXPECT_FALSE(first.state.depthWrite);
  EXPECT_TRUE(first.state.depthTest);
  EXPECT_EQ(first.state.lights[3].intensity, 128.f);
  EXPECT_EQ(first.state.lightingMode, LIGHTING_PER_PIXEL);
  // State names a buffer by its serial, not by a device handle.
  EXPECT_EQ(first.state.vertexBuffer, quad.vertices.serial());
  EXPECT_EQ(first.state.indexBuffer, quad.indices.serial());
  EXPECT_EQ(first.state.texture, 0u);
  // The transparency set after this draw must not show in its record: each record stands for the
  // state at its own moment.
  EXPECT_EQ(first.state.transparency, 1.f);
  EXPECT_EQ(calls[4].lightIndex, 3);
  EXPECT_EQ(calls[8].state.transparency, 0.5f);
  EXPECT_EQ(calls[8].firstIndex, 3);

  Recording::clear();
  EXPECT_TRUE(Recording::calls().empty());
  // clear drops the records but not the resources, so the buffer contents can still be read.
  EXPECT_EQ(Recording::vertices(quad.vertices)[2].x, 1.f);
  EXPECT_EQ(Recording::indices(quad.indices)[1], 2);
}

// Every field of two states, for the test below (a byte compare would
// include padding).
void expectSameState(const DeviceState& a, const DeviceState& b, const std::string& where) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(a.projectionView[i], b.projectionView[i]) << where;
  }
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(a.world[i], b.world[i]) << where;
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.eye[i], b.eye[i]) << where;
    EXPECT_EQ(a.diffuse[i], b.diffuse[i]) << where;
    EXPECT_EQ(a.specular[i], b.specular[i]) << where;
    EXPECT_EQ(a.ambient[i], b.ambient[i]) << where;
    EXPECT_EQ(a.emission[i], b.emission[i]) << where;
    // Position and colour have three components and fit this loop; intensity is a single number
    // and gets its own loop below.
    for (int l = 0; l < LIGHT_COUNT; ++l) {
      EXPECT_EQ(a.lights[l].position[i], b.lights[l].position[i]) << where << " light " << l;
      EXPECT_EQ(a.lights[l].color[i], b.lights[l].color[i]) << where << " light " << l;
    }
  }
  for (int l = 0; l < LIGHT_COUNT; ++l) {
    EXPECT_EQ(a.lights[l].intensity, b.lights[l].intensity) << where << " light " << l;
  }
  EXPECT_EQ(a.cullMode, b.cullMode) << where;
  EXPECT_EQ(a.blendMode, b.blendMode) << where;
  EXPECT_EQ(a.depthTest, b.depthTest) << where;
  EXPECT_EQ(a.depthWrite, b.depthWrite) << where;
  EXPECT_EQ(a.sharpness, b.sharpness) << where;
  EXPECT_EQ(a.transparency, b.transparency) << where;
  EXPECT_EQ(a.lightingMode, b.lightingMode) << where;
  EXPECT_EQ(a.vertexBuffer, b.vertexBuffer) << where;
  EXPECT_EQ(a.indexBuffer, b.indexBuffer) << where;
  EXPECT_EQ(a.texture, b.texture) << where;
  EXPECT_EQ(a.linearFilter, b.linearFilter) << where;
}

// The test keeps its own list of expected states alongside the calls and compares the two record
// by record at the end.
TEST_F(Recording_, EveryRecordCarriesTheWholeStateAfterItAlsoAcrossAClear) {
  Quad quad;
  Quad other;
  // The state before the clear must reach the records after it.
  Manager::setLightColor(2, 0.25f, 0.5f, 0.75f);
  Manager::setBlendMode(BLEND_MULTIPLY);
  Recording::clear();

  // Starts from the default state plus the calls made before the clear. It is then changed step by
  // step and copied into the list after each recorded call.
  DeviceState expected;
  expected.lights[2].color[0] = 0.25f;
  expected.lights[2].color[1] = 0.5f;
  expected.lights[2].color[2] = 0.75f;
  expected.blendMode = BLEND_MULTIPLY;
  // Static, so that the lambdas below can use the arrays without capturing them; a lambda with a
  // capture would not convert to a plain function pointer.
  static const float projection[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static const float world[12] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7};
  // Each step pairs a Manager call with the same change made to the expected state. A step has to
  // change something: a value already in force is not recorded, and all later entries would be off
  // by one.
  const struct {
    const char* what;
    void (*call)();
    void (*expect)(DeviceState&);
  } steps[] = {
      {"projection", [] { Manager::setProjectionViewMatrix(projection); },
       [](DeviceState& s) { std::copy(projection, projection + 16, s.projectionView); }},
      {"world", [] { Manager::setWorldMatrix(world); }, [](DeviceState& s) { std::copy(world, world + 12, s.world); }},
      {"eye", [] { Manager::setEyePosition(1, 2, 3); },
       [](DeviceState& s) { s.eye[0] = 1, s.eye[1] = 2, s.eye[2] = 3; }},
      {"cull", [] { Manager::setCullMode(CULL_CLOCKWISE); }, [](DeviceState& s) { s.cullMode = CULL_CLOCKWISE; }},
      {"blend", [] { Manager::setBlendMode(BLEND_ADDITIVE); }, [](DeviceState& s) { s.blendMode = BLEND_ADDITIVE; }},
      {"depth test", [] { Manager::enableDepthTest(false); }, [](DeviceState& s) { s.depthTest = false; }},
      {"depth write", [] { Manager::enableDepthWrite(false); }, [](DeviceState& s) { s.depthWrite = false; }},
      {"diffuse", [] { Manager::setDiffuseColor(0.5f, 0.5f, 0.f); },
       [](DeviceState& s) { s.diffuse[0] = s.diffuse[1] = 0.5f, s.diffuse[2] = 0.f; }},
      {"specular", [] { Manager::setSpecularColor(0.f, 1.f, 0.f); }, [](DeviceState& s) { s.specular[1] = 1.f; }},
      {"sharpness", [] { Manager::setSpecularSharpness(8.f); }, [](DeviceState& s) { s.sharpness = 8.f; }},
      {"ambient", [] { Manager::setAmbientColor(0.f, 0.f, 0.5f); },
       [](DeviceState& s) { s.ambient[0] = s.ambient[1] = 0.f, s.ambient[2] = 0.5f; }},
      {"emission", [] { Manager::setEmissionColor(0.1f, 0.f, 0.f); }, [](DeviceState& s) { s.emission[0] = 0.1f; }},
      {"transparency", [] { Manager::setTransparency(0.25f); }, [](DeviceState& s) { s.transparency = 0.25f; }},
      {"light position", [] { Manager::setLightPosition(1, 9, 8, 7); },
       [](DeviceState& s) { s.lights[1].position[0] = 9, s.lights[1].position[1] = 8, s.lights[1].position[2] = 7; }},
      {"light colour", [] { Manager::setLightColor(3, 0.f, 0.f, 0.f); },
       [](DeviceState& s) { s.lights[3].color[0] = s.lights[3].color[1] = s.lights[3].color[2] = 0.f; }},
      {"light intensity", [] { Manager::setLightIntensity(0, 64.f); },
       [](DeviceState& s) { s.lights[0].intensity = 64.f; }},
      {"lighting", [] { Manager::setLightingMode(LIGHTING_PER_VERTEX); },
       [](DeviceState& s) { s.lightingMode = LIGHTING_PER_VERTEX; }},
      {"filter", [] { Manager::setTextureFilter(true); }, [](DeviceState& s) { s.linearFilter = true; }},
  };
  // A helper's record first: the rebuilt states start from the one it saw.
  GameLib::Scene::PrimitiveRenderer primitives = GameLib::Scene::PrimitiveRenderer::create(8, 1);
  primitives.addRectangle(0, 0, 10, 10, 0xffffffffu);
  // In the caller's view the whole helper draw is one rectangle record, and it carries the state
  // the caller had. It pairs with the first entry of the list.
  primitives.draw();
  std::vector<DeviceState> after = {expected};
  // Each binding is a record of its own, and the state after the first has the new vertex buffer
  // but no index buffer yet.
  Manager::setVertexBuffer(quad.vertices);
  Manager::setIndexBuffer(quad.indices);
  expected.vertexBuffer = quad.vertices.serial();
  after.push_back(expected);
  expected.indexBuffer = quad.indices.serial();
  after.push_back(expected);
  std::size_t read = 0;
  // A step adds two records with equal states, the change and the draw after it, so the list grows
  // from 3 entries by 2 at a time.
  for (const auto& step : steps) {
    step.call();
    step.expect(expected);
    after.push_back(expected);
    Manager::drawIndexed(0, 2);
    after.push_back(expected);
    // The size runs 5, 7, 9, 11, 13 and so on, so the condition holds after the second step and
    // every third one from there. The last reading comes at 37 entries, which leaves records to be
    // added after it.
    if (after.size() % 6 == 1) {
      // Reading part of the way leaves the later records to come right.
      read = Recording::calls().size();
    }
  }
  // The sequence ends on a change with no draw behind it, so a state that is completed only at a
  // draw would be caught.
  Manager::setVertexBuffer(other.vertices);
  expected.vertexBuffer = other.vertices.serial();
  after.push_back(expected);

  const std::vector<CallRecord>& calls = Recording::calls();
  // Fatal, because the loop below indexes both lists by the same number.
  ASSERT_EQ(calls.size(), after.size());
  EXPECT_GT(read, 0u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    expectSameState(calls[i].state, after[i],
                    std::string("record ") + std::to_string(i) + " " + callName(calls[i].call));
  }
  EXPECT_EQ(calls[0].call, Call::RECTANGLE);
  // Three records come before the steps and each step takes two, so step 13, the light position,
  // is record 29 and step 14, the light colour, is record 31. A step inserted before them moves
  // both numbers.
  EXPECT_EQ(calls[3 + 2 * 13].lightIndex, 1);
  EXPECT_EQ(calls[3 + 2 * 14].lightIndex, 3);
}

TEST_F(Recording_, DrawRangeIsClippedToTheIndexBuffer) {
  Quad quad;
  Manager::setVertexBuffer(quad.vertices);
  Manager::setIndexBuffer(quad.indices);
  Recording::clear();
  // Five triangles are asked for, but (6 - 3) / 3 leaves one, and the record holds the clipped
  // count and not the request.
  Manager::drawIndexed(3, 5); // one triangle left from index 3
  Manager::drawIndexed(6, 1); // past the end
  Manager::drawIndexed(0, 0);
  Manager::drawIndexed(4, 1); // two indices left: no whole triangle
  const auto draws = Recording::callsOf(Call::DRAW_INDEXED);
  // The other three calls come down to zero triangles and leave no record at all.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].firstIndex, 3);
  EXPECT_EQ(draws[0].triangleCount, 1);

  // An empty handle unbinds the buffer. Drawing then is allowed and does nothing, unlike the bad
  // arguments in the next test.
  Manager::setIndexBuffer(IndexBuffer());
  Manager::drawIndexed(0, 1); // no index buffer: nothing
  EXPECT_EQ(Recording::callsOf(Call::DRAW_INDEXED).size(), 1u);
}

// Values just outside their ranges: blend modes run from 0 to 5, cull modes from 0 to 2 and lights
// from 0 to 3. A negative first index halts too, while a range that is too long is merely clipped.
TEST_F(Recording_, BadArgumentsHalt) {
  EXPECT_NE(QmTest::haltMessageOf([] { Manager::setBlendMode(6); }), "");
  EXPECT_NE(QmTest::haltMessageOf([] { Manager::setCullMode(3); }), "");
  EXPECT_NE(QmTest::haltMessageOf([] { Manager::setLightingMode(-1); }), "");
  EXPECT_NE(QmTest::haltMessageOf([] { Manager::setLightColor(4, 1.f, 1.f, 1.f); }), "");
  EXPECT_NE(QmTest::haltMessageOf([] { Manager::drawIndexed(-3, 1); }), "");
  // An index past the vertex buffer would read outside it on the device.
  VertexBuffer small = VertexBuffer::create(2);
  Quad quad;
  Manager::setVertexBuffer(small);
  Manager::setIndexBuffer(quad.indices);
  const std::string message = QmTest::haltMessageOf([] { Manager::drawIndexed(0, 2); });
  EXPECT_NE(message.find("past the end of the vertex buffer"), std::string::npos) << message;
  // The indices are checked before the draw is recorded, so a halted draw leaves no trace.
  EXPECT_TRUE(Recording::callsOf(Call::DRAW_INDEXED).empty());
}

TEST_F(Recording_, StopLeavesNoDevice) {
  Recording::stop();
  EXPECT_FALSE(Recording::isActive());
  // 1 is a valid blend mode, so the halt can come only from there being no device.
  EXPECT_NE(QmTest::haltMessageOf([] { Manager::setBlendMode(1); }).find("not started"), std::string::npos);
}

TEST_F(Recording_, FrameAndCaptureAreRecordedWithoutWritingAFile) {
  GameLib::Internal::graphicsBeginFrame();
  Manager::captureScreen("snapshot/ss00000.bmp");
  GameLib::Internal::graphicsEndFrame();
  EXPECT_EQ(names(Recording::calls()), (std::vector<std::string>{"beginFrame", "captureScreen", "endFrame"}));
  EXPECT_EQ(Recording::calls()[1].text, "snapshot/ss00000.bmp");
  // The recording keeps the name and touches no disk. The check needs a working directory that
  // does not already hold such a file.
  EXPECT_EQ(std::fopen("snapshot/ss00000.bmp", "rb"), nullptr);
}

TEST_F(Recording_, StringsAndRectanglesAreRecordedUpToTheirCapacities) {
  using namespace GameLib::Scene;
  Font font = Font::create("ＭＳ ゴシック", 20, false, false, true, true, 512, 512);
  // Room for 5 characters in all and for 2 strings; the two limits are tested separately below.
  StringRenderer strings = StringRenderer::create(5, 2);
  strings.setFont(font);
  strings.add(10, 20, "AB", 0xffffffff, 0xff808080, false, 0.1f);
  // The first string used 2 of the 5 places, so 3 of these 4 characters fit. The limit counts
  // characters, not bytes: each of these takes three bytes in UTF-8.
  strings.add(0, 0, "あいうえ"); // 2 + 4 characters: cut after the fifth
  strings.add(0, 0, "dropped");  // past the request capacity
  strings.draw();
  auto texts = Recording::callsOf(Call::STRING);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "AB");
  EXPECT_EQ(texts[0].x, 10.f);
  EXPECT_EQ(texts[0].y, 20.f);
  EXPECT_EQ(texts[0].topColor, 0xffffffffu);
  EXPECT_EQ(texts[0].bottomColor, 0xff808080u);
  EXPECT_FLOAT_EQ(texts[0].depth, 0.1f);
  EXPECT_EQ(texts[1].text, "あいう");
  // draw empties the queue; the state is untouched by the helpers.
  strings.draw();
  EXPECT_EQ(Recording::callsOf(Call::STRING).size(), 2u);
  // The total is checked as well as the strings, since a state call leaking out of the helper
  // would raise it.
  EXPECT_EQ(Recording::calls().size(), 2u);

  // Eight vertices are enough for two rectangles of four, and there is room for a single batch.
  PrimitiveRenderer primitives = PrimitiveRenderer::create(8, 1);
  primitives.addRectangle(0, 0, 800, 600, 0x80000000u, 0.1f);
  primitives.setBlendMode(BLEND_ADDITIVE);
  primitives.addRectangle(1, 1, 2, 2, 0xffffffffu); // a second batch: over the batch capacity
  // Going back to the first batch's mode lets the next rectangle join that batch, as the additive
  // one in between was dropped and opened none.
  primitives.setBlendMode(BLEND_LINEAR);
  primitives.addRectangle(5, 5, 6, 6, 0xff00ff00u);
  primitives.addRectangle(7, 7, 8, 8, 0xff00ff00u); // over the vertex capacity
  primitives.draw();
  auto rectangles = Recording::callsOf(Call::RECTANGLE);
  // Kept are the full-screen rectangle and the one at (5, 5), which together use up the eight
  // vertices.
  ASSERT_EQ(rectangles.size(), 2u);
  EXPECT_EQ(rectangles[0].x1, 800.f);
  EXPECT_EQ(rectangles[0].y1, 600.f);
  EXPECT_EQ(rectangles[0].topColor, 0x80000000u);
  EXPECT_EQ(rectangles[0].rectangleBlendMode, BLEND_LINEAR);
  // Rectangles are drawn without a depth test unless it is switched on.
  EXPECT_FALSE(rectangles[0].rectangleDepthTest);
  EXPECT_EQ(rectangles[1].x, 5.f);
}

TEST_F(Recording_, AddingTextWithoutAFontHalts) {
  GameLib::Scene::StringRenderer strings = GameLib::Scene::StringRenderer::create(16, 4);
  // The halt comes from add, not from the later draw, so it points at the call that needed the
  // font.
  EXPECT_NE(QmTest::haltMessageOf([&] { strings.add(0, 0, "x"); }).find("no font"), std::string::npos);
}

TEST_F(Recording_, FontFindsTheJapaneseGothicFaceForWindowsAndUnknownNames) {
  using GameLib::Scene::Font;
  // A Windows face name, a name no system is likely to have, and no name at all must end in the
  // same kind of font.
  for (const char* face : {"ＭＳ ゴシック", "No Such Face", ""}) {
    Font font = Font::create(face, 16, false, false, true, false);
    const std::string file = font.fileName();
    // Two spellings are accepted because the file that provides the face is called differently
    // from system to system.
    EXPECT_TRUE(file.find("ipag") != std::string::npos || file.find("japanese-gothic") != std::string::npos)
        << face << " -> " << file;
    EXPECT_EQ(font.size(), 16);
  }
}

// Textures decode on the recording backend too (no window): sizes, and the
// failure state for files that are not complete TGAs.
TEST_F(Recording_, TextureReportsImageAndPowerOfTwoSurface) {
  // Neither side is a power of two, and they round up separately: 5 to 8 and 3 to 4. The image
  // size and the surface size are reported apart.
  std::vector<GraphicsTest::Pixel> pixels(5 * 3, GraphicsTest::Pixel{1, 2, 3, 255});
  GraphicsTest::writeFile("odd.tga", GraphicsTest::makeTga(5, 3, 24, true, false, pixels));
  Texture texture = Texture::create("odd.tga");
  GraphicsTest::waitForTexture(texture);
  ASSERT_TRUE(texture.isReady());
  EXPECT_FALSE(texture.isError());
  EXPECT_EQ(texture.imageWidth(), 5);
  EXPECT_EQ(texture.imageHeight(), 3);
  EXPECT_EQ(texture.width(), 8);
  EXPECT_EQ(texture.height(), 4);
  Manager::setTexture(texture);
  // Binding the texture is the latest call, so its serial must be in the last record.
  EXPECT_EQ(Recording::calls().back().state.texture, texture.serial());
}

// A file that exists but cannot be decoded marks its texture as failed and lets the program go on.
TEST_F(Recording_, TruncatedOrForeignFilesMarkTheTextureFailed) {
  std::vector<GraphicsTest::Pixel> pixels(4 * 4, GraphicsTest::Pixel{9, 9, 9, 255});
  std::vector<std::uint8_t> plain = GraphicsTest::makeTga(4, 4, 32, false, true, pixels);
  std::vector<std::uint8_t> packed = GraphicsTest::makeTga(4, 4, 32, true, true, pixels);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // The cuts hit different stages: one byte short in the plain pixels, two bytes short in the
  // run-length data, and 10 bytes of an 18 byte header. The rest are an empty file, the start of a
  // PNG and plain text, which has bytes enough for a header but not a usable one.
  const std::vector<Case> cases = {
      {"cut.tga", std::vector<std::uint8_t>(plain.begin(), plain.end() - 1)},
      {"cutrle.tga", std::vector<std::uint8_t>(packed.begin(), packed.end() - 2)},
      {"header.tga", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 10)},
      {"empty.tga", {}},
      {"png.tga", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0}},
      {"text.tga", std::vector<std::uint8_t>(40, 'a')},
  };
  std::vector<std::string> lines;
  // The sink refers to the local vector, so the previous sink has to be back before this function
  // returns.
  auto previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });
  for (const Case& c : cases) {
    GraphicsTest::writeFile(c.name, c.bytes);
    Texture texture = Texture::create(c.name);
    GraphicsTest::waitForTexture(texture);
    EXPECT_TRUE(texture.isError()) << c.name;
    EXPECT_FALSE(texture.isReady()) << c.name;
    EXPECT_EQ(texture.width(), 0) << c.name;
  }
  // Restored ahead of the fatal check below, which would otherwise leave the function with the
  // sink still in place.
  GameLib::setDebugSink(previous);
  // One message per bad file, so the first message belongs to the first case.
  ASSERT_EQ(lines.size(), cases.size());
  EXPECT_NE(lines[0].find("cut.tga"), std::string::npos) << lines[0];
}

// The steps run in a child process, which has to set up its own recording, so the fixture is not
// used. A file that cannot be opened ends the program, unlike one with bad contents.
TEST(TextureDeathTest, MissingFileFollowsTheLoadersRule) {
  // If loading wrongly returned, the child would leave with code 0 and not the expected 3. The
  // text is matched against what the child writes to standard error.
  EXPECT_EXIT(
      {
        Manager::useRecordingBackend();
        Texture texture = Texture::create("no/such/file.tga");
        GraphicsTest::waitForTexture(texture);
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "can't open file");
}
