// Real pixels from the OpenGL backend on a hidden offscreen window (Mesa's
// software renderer). Geometry is given in clip space: identity matrices,
// x and y in -1..1 (y up), depth in 0..1.
#include "GraphicsTestSupport.h"
#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Manager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GameLib::Graphics;
using GraphicsTest::near;
using GraphicsTest::Pixel;

namespace {

// The defaults cover the whole window at mid depth in white. The tests use designated
// initialisers, which must follow the order of declaration, so reordering these fields breaks the
// calls.
struct QuadSpec {
  float x0 = -1.f, y0 = -1.f, x1 = 1.f, y1 = 1.f;
  float z = 0.5f;
  unsigned color = 0xffffffffu;
  bool counterClockwise = true;
  float u1 = 1.f, v1 = 1.f; // texture coordinates at the right and bottom edges
};

// Vertices top-left, top-right, bottom-right, bottom-left; normals +z.
void drawQuad(const QuadSpec& q) {
  VertexBuffer vertices = VertexBuffer::create(4);
  Vertex* v = vertices.lock();
  const float xs[4] = {q.x0, q.x1, q.x1, q.x0};
  // y1 is the top edge, since y points up here.
  const float ys[4] = {q.y1, q.y1, q.y0, q.y0};
  const float us[4] = {0.f, q.u1, q.u1, 0.f};
  // v grows downward while y grows upward, so v 0 is the top of the picture.
  const float vs[4] = {0.f, 0.f, q.v1, q.v1};
  for (int i = 0; i < 4; ++i) {
    v[i] = Vertex{xs[i], ys[i], q.z, 0.f, 0.f, 1.f, q.color, us[i], vs[i]};
  }
  vertices.unlock();
  IndexBuffer indices = IndexBuffer::create(6);
  // The first triangle goes top-left, bottom-right, top-right, which turns counter-clockwise with
  // y up. The other list swaps the last two corners of each triangle and so covers the same area
  // the other way round.
  const std::uint16_t ccw[6] = {0, 2, 1, 0, 3, 2};
  const std::uint16_t cw[6] = {0, 1, 2, 0, 2, 3};
  std::uint16_t* i = indices.lock();
  std::copy(q.counterClockwise ? ccw : cw, (q.counterClockwise ? ccw : cw) + 6, i);
  indices.unlock();
  Manager::setVertexBuffer(vertices);
  Manager::setIndexBuffer(indices);
  Manager::drawIndexed(0, 2);
}

// Channels are expected in 0..1. 0.5 becomes 127.5 and rounds to 128, or 0x80; a value above 1 is
// not clamped and would spill into the next channel.
unsigned argb(float a, float r, float g, float b) {
  auto byte = [](float f) { return static_cast<unsigned>(std::lround(f * 255.f)); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

class OpenGl : public GraphicsTest::OpenGlWindow {};

} // namespace

TEST_F(OpenGl, FrameBeginClearsToBlack) {
  // The last argument is the tolerance; 0 demands the exact colour.
  EXPECT_TRUE(near(readPixel(10, 10), 0.f, 0.f, 0.f, 0.f));
  Manager::setCullMode(CULL_NONE);
  drawQuad({});
  EXPECT_TRUE(near(readPixel(10, 10), 1.f, 1.f, 1.f, 0.f));
  GameLib::Internal::graphicsBeginFrame();
  EXPECT_TRUE(near(readPixel(10, 10), 0.f, 0.f, 0.f, 0.f));
}

// Every mode draws the same translucent source over the same opaque background, and the expected
// colour is worked out on the CPU channel by channel.
TEST_F(OpenGl, EachBlendModeOverAKnownBackground) {
  const float back[3] = {0.4f, 0.6f, 0.2f};
  const float source[3] = {0.8f, 0.2f, 0.5f};
  // A multiple of 1/255, so the alpha survives the trip through argb and the arithmetic below uses
  // the very value the blender sees.
  const float a = 128.f / 255.f;
  struct Case {
    int mode;
    float expected[3];
  };
  Case cases[6];
  // The array index is the blend mode. For red, s = 0.8 and d = 0.4 give 0.8 replaced, 0.60
  // linear, 0.80 additive, 0.32 multiplied, 0.48 for mode 4 and just under 1 for mode 5. The upper
  // limit of 1 is what a colour channel can hold.
  for (int c = 0; c < 3; ++c) {
    const float s = source[c], d = back[c];
    cases[0].expected[c] = s;
    cases[1].expected[c] = s * a + d * (1 - a);
    cases[2].expected[c] = std::min(1.f, s * a + d);
    cases[3].expected[c] = s * d;
    cases[4].expected[c] = s * (1 - d);
    cases[5].expected[c] = std::min(1.f, s + d * (1 - a));
  }
  for (int mode = 0; mode < 6; ++mode) {
    cases[mode].mode = mode;
  }
  Manager::setCullMode(CULL_NONE);
  Manager::enableDepthTest(false);
  for (const Case& c : cases) {
    GameLib::Internal::graphicsBeginFrame();
    // The mode of the previous case is still set after a new frame begins, so the background has
    // to go back to opaque first.
    Manager::setBlendMode(BLEND_OPAQUE);
    drawQuad({.color = argb(1.f, back[0], back[1], back[2])});
    Manager::setBlendMode(c.mode);
    drawQuad({.color = argb(a, source[0], source[1], source[2])});
    EXPECT_TRUE(near(readPixel(32, 32), c.expected[0], c.expected[1], c.expected[2])) << "blend mode " << c.mode;
  }
}

TEST_F(OpenGl, OpaqueModeAlphaTestDropsOnlyAlphaZeroAndWritesNoDepthForIt) {
  Manager::setCullMode(CULL_NONE);
  Manager::setBlendMode(BLEND_OPAQUE);
  drawQuad({.z = 0.9f, .color = 0xff0000ffu});            // blue background
  drawQuad({.x1 = 0.f, .z = 0.1f, .color = 0x00ff0000u}); // left: alpha 0, dropped
  drawQuad({.x0 = 0.f, .z = 0.1f, .color = 0x01ff0000u}); // right: alpha 1/255, drawn opaque
  // Column 10 lies in the left half of the 64 pixel window and column 54 in the right half.
  EXPECT_TRUE(near(readPixel(10, 32), 0.f, 0.f, 1.f));
  EXPECT_TRUE(near(readPixel(54, 32), 1.f, 0.f, 0.f));
  // The dropped half left no depth behind: green at 0.5 shows there only.
  drawQuad({.z = 0.5f, .color = 0xff00ff00u});
  // Green at 0.5 passes against the blue at 0.9. On the right it loses to the depth of 0.1 that
  // the alpha 1/255 quad did write.
  EXPECT_TRUE(near(readPixel(10, 32), 0.f, 1.f, 0.f));
  EXPECT_TRUE(near(readPixel(54, 32), 1.f, 0.f, 0.f));
  // Blended modes have no alpha test: alpha 0 blends to the background.
  Manager::setBlendMode(BLEND_LINEAR);
  Manager::enableDepthTest(false);
  drawQuad({.z = 0.0f, .color = 0x00ffffffu});
  // Linear blending with alpha 0 takes 0 × white + 1 × green, so the pixel keeps its green.
  EXPECT_TRUE(near(readPixel(10, 32), 0.f, 1.f, 0.f));
}

TEST_F(OpenGl, DepthComparesLessOrEqualAndHonoursTestAndWriteSwitches) {
  Manager::setCullMode(CULL_NONE);
  drawQuad({.z = 0.5f, .color = 0xffff0000u});
  drawQuad({.z = 0.5f, .color = 0xff00ff00u}); // same depth: drawn over in order
  EXPECT_TRUE(near(readPixel(32, 32), 0.f, 1.f, 0.f));
  drawQuad({.z = 0.7f, .color = 0xff0000ffu}); // behind: hidden
  EXPECT_TRUE(near(readPixel(32, 32), 0.f, 1.f, 0.f));
  Manager::enableDepthTest(false);
  drawQuad({.z = 0.7f, .color = 0xff0000ffu}); // no test: shows
  EXPECT_TRUE(near(readPixel(32, 32), 0.f, 0.f, 1.f));
  Manager::enableDepthTest(true);
  Manager::enableDepthWrite(false);
  drawQuad({.z = 0.2f, .color = 0xffffff00u}); // passes, writes no depth
  Manager::enableDepthWrite(true);
  drawQuad({.z = 0.3f, .color = 0xffff00ffu}); // still in front of 0.5
  // Magenta at 0.3 can appear because the stored depth is still 0.5. Had the yellow quad written
  // its 0.2, 0.3 would fail the comparison and yellow would remain.
  EXPECT_TRUE(near(readPixel(32, 32), 1.f, 0.f, 1.f));
}

TEST_F(OpenGl, EachCullModeOnTheYUpScreen) {
  struct Case {
    int mode;
    bool counterClockwiseShown, clockwiseShown;
  };
  // A mode names the winding it drops, so counter-clockwise culling leaves the clockwise quad
  // visible.
  const Case cases[] = {{CULL_NONE, true, true}, {CULL_COUNTER_CLOCKWISE, false, true}, {CULL_CLOCKWISE, true, false}};
  Manager::enableDepthTest(false);
  for (const Case& c : cases) {
    // Without a clear, a half drawn under the previous mode would still be there and look as if it
    // had passed.
    GameLib::Internal::graphicsBeginFrame();
    Manager::setCullMode(c.mode);
    drawQuad({.x1 = 0.f, .color = 0xffff0000u, .counterClockwise = true});
    drawQuad({.x0 = 0.f, .color = 0xff00ff00u, .counterClockwise = false});
    // The left quad is pure red and the right one pure green over black, so one channel against
    // the middle value tells shown from culled.
    EXPECT_EQ(readPixel(16, 32)[0] > 128, c.counterClockwiseShown) << "cull mode " << c.mode;
    EXPECT_EQ(readPixel(48, 32)[1] > 128, c.clockwiseShown) << "cull mode " << c.mode;
  }
}

TEST_F(OpenGl, LightingOffUsesVertexTimesDiffuse) {
  Manager::setCullMode(CULL_NONE);
  Manager::setDiffuseColor(0.5f, 1.f, 0.25f);
  Manager::setAmbientColor(0.f, 0.f, 0.f); // ignored when off
  drawQuad({.color = argb(1.f, 1.f, 0.5f, 1.f)});
  // Channel by channel: 1 × 0.5, 0.5 × 1 and 1 × 0.25.
  EXPECT_TRUE(near(readPixel(32, 32), 0.5f, 0.5f, 0.25f));
}

TEST_F(OpenGl, LitWithoutLightsShowsTheAmbientColourExactly) {
  // The fade quad of the renderer: ambient carries the colour.
  Manager::setCullMode(CULL_NONE);
  Manager::setLightingMode(LIGHTING_PER_PIXEL);
  Manager::setAmbientColor(0.3f, 0.6f, 0.9f);
  drawQuad({});
  EXPECT_TRUE(near(readPixel(32, 32), 0.3f, 0.6f, 0.9f));
  Manager::setLightingMode(LIGHTING_PER_VERTEX);
  Manager::setEmissionColor(0.2f, 0.f, 0.f);
  drawQuad({});
  // Emission adds to ambient: 0.3 + 0.2 = 0.5 in red. The first quad is not cleared away; the
  // second has the same depth and still passes, as equal depths do.
  EXPECT_TRUE(near(readPixel(32, 32), 0.5f, 0.6f, 0.9f));
}

TEST_F(OpenGl, ALitQuadIsBrighterTowardItsLight) {
  // Light 2 at (-1, 0, 0.5) over a quad in the z = 0 plane facing +z.
  const float intensity = 0.5f;
  // The expected brightness at a point of the quad. Both factors fall with distance, so it comes
  // to 0.5 × 0.5 / distance², capped at 1: right under the light that is 0.25 / 0.25 = 1, and at
  // the corner (-1, 1) it is 0.25 / 1.25 = 0.2.
  auto lightAt = [&](float x, float y) {
    const float dx = x + 1.f, dy = y, dz = 0.5f;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    return std::min(1.f, intensity / distance * (dz / distance)); // att * N.L
  };
  // A pixel is sampled at its centre: pixel 32 of 64 is 32.5 / 64 × 2 - 1, about 0.016, not 0.
  auto centre = [](int pixel) { return (pixel + 0.5f) / 64.f * 2.f - 1.f; };
  Manager::setCullMode(CULL_NONE);
  // With no ambient, whatever brightness is read comes from the light.
  Manager::setAmbientColor(0.f, 0.f, 0.f);
  Manager::setLightPosition(2, -1.f, 0.f, 0.5f);
  Manager::setLightColor(2, 1.f, 1.f, 1.f);
  Manager::setLightIntensity(2, intensity);
  for (int mode : {LIGHTING_PER_VERTEX, LIGHTING_PER_PIXEL}) {
    GameLib::Internal::graphicsBeginFrame();
    Manager::setLightingMode(mode);
    drawQuad({.z = 0.f});
    const Pixel left = readPixel(2, 32), middle = readPixel(32, 32), right = readPixel(61, 32);
    EXPECT_GT(left[0], middle[0]) << "mode " << mode;
    EXPECT_GT(middle[0], right[0]) << "mode " << mode;
    // The two modes differ clearly in the middle: about 0.12 from the corners 0.2 and 0.048,
    // against about 0.195 from the equation at the pixel itself.
    for (int pixel : {2, 32, 61}) {
      const float x = centre(pixel);
      // Per vertex: the corners' values (equal up and down each edge)
      // interpolated across; per pixel: the equation at the pixel.
      const float expected = mode == LIGHTING_PER_VERTEX
                                 ? lightAt(-1.f, 1.f) + (lightAt(1.f, 1.f) - lightAt(-1.f, 1.f)) * (x + 1.f) / 2.f
                                 : lightAt(x, centre(32));
      EXPECT_TRUE(near(readPixel(pixel, 32), expected, expected, expected, 4.f)) << "mode " << mode << " x " << pixel;
    }
  }
  // A light of intensity 0 lights nothing.
  Manager::setLightIntensity(2, 0.f);
  // This quad lies at the same depth as the one before, so it passes and paints black over the lit
  // picture without a new frame.
  drawQuad({.z = 0.f});
  EXPECT_TRUE(near(readPixel(2, 32), 0.f, 0.f, 0.f));
}

// The same picture goes through four encodings: 24 and 32 bits, plain and run-length, bottom row
// first and top row first. The corners have different colours, so a flipped or shifted upload
// shows.
TEST_F(OpenGl, TgaTexturesOfBothRowOrdersSitAtTheTopLeftOfTheirSurface) {
  // 3 × 2 image, corners distinct; surface 4 × 2.
  const std::vector<Pixel> pixels = {
      {255, 0, 0, 255}, {0, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {255, 255, 0, 255},
  };
  struct Case {
    const char* name;
    int bits;
    bool runLength, topRowFirst;
  };
  const Case cases[] = {
      {"bottomup24.tga", 24, false, false},
      {"topdown32.tga", 32, false, true},
      {"rle32.tga", 32, true, false},
      {"rle24top.tga", 24, true, true},
  };
  Manager::setCullMode(CULL_NONE);
  // Point sampling keeps the colours of neighbouring texels from mixing at the pixels read.
  Manager::setTextureFilter(false);
  for (const Case& c : cases) {
    GraphicsTest::writeFile(c.name, GraphicsTest::makeTga(3, 2, c.bits, c.runLength, c.topRowFirst, pixels));
    Texture texture = Texture::create(c.name);
    // Loading is not finished when create returns, so size and readiness may be checked after the
    // wait only.
    GraphicsTest::waitForTexture(texture);
    ASSERT_TRUE(texture.isReady()) << c.name;
    EXPECT_EQ(texture.width(), 4);
    EXPECT_EQ(texture.height(), 2);
    GameLib::Internal::graphicsBeginFrame();
    Manager::setTexture(texture);
    // The image ends at u = 3/4 of the surface, and stopping there makes it fill the window.
    drawQuad({.u1 = 3.f / 4.f}); // the image's part of the surface over the window
    EXPECT_TRUE(near(readPixel(2, 2), 1.f, 0.f, 0.f)) << c.name << " top-left";
    EXPECT_TRUE(near(readPixel(61, 2), 0.f, 1.f, 0.f)) << c.name << " top-right";
    EXPECT_TRUE(near(readPixel(2, 61), 0.f, 0.f, 1.f)) << c.name << " bottom-left";
    EXPECT_TRUE(near(readPixel(61, 61), 1.f, 1.f, 0.f)) << c.name << " bottom-right";
  }
  // The padding column is transparent: the opaque mode's alpha test drops it.
  Texture texture = Texture::create(cases[0].name);
  GraphicsTest::waitForTexture(texture);
  GameLib::Internal::graphicsBeginFrame();
  Manager::setTexture(texture);
  // With u up to 1 the fourth column covers pixels 48 to 63, so pixel 61 falls in the padding and
  // shows the cleared background.
  drawQuad({});
  EXPECT_TRUE(near(readPixel(61, 2), 0.f, 0.f, 0.f)) << "padding";
  EXPECT_TRUE(near(readPixel(2, 2), 1.f, 0.f, 0.f));
  // Coordinates wrap: u from 0 to 2 repeats the surface.
  GameLib::Internal::graphicsBeginFrame();
  drawQuad({.u1 = 2.f});
  // Pixel 34 has u = 34.5 / 64 × 2, about 1.08, which wraps to 0.08 and lands in the red first
  // column again.
  EXPECT_TRUE(near(readPixel(34, 2), 1.f, 0.f, 0.f)) << "wrapped";
}

// A black and a white texel stretched over 64 pixels, read just left of the boundary between them.
TEST_F(OpenGl, TextureFilterSwitchesBetweenPointAndLinear) {
  const std::vector<Pixel> pixels = {{0, 0, 0, 255}, {255, 255, 255, 255}};
  GraphicsTest::writeFile("pair.tga", GraphicsTest::makeTga(2, 1, 24, false, true, pixels));
  Texture texture = Texture::create("pair.tga");
  GraphicsTest::waitForTexture(texture);
  ASSERT_TRUE(texture.isReady());
  Manager::setCullMode(CULL_NONE);
  Manager::setTexture(texture);
  Manager::setTextureFilter(false);
  drawQuad({});
  const int pointValue = readPixel(30, 32)[0];
  Manager::setTextureFilter(true);
  drawQuad({});
  const int linearValue = readPixel(30, 32)[0];
  // Pixel 30 has u = 30.5 / 64, about 0.477, which is still in the black texel.
  EXPECT_EQ(pointValue, 0);
  // Linear filtering lies between the texel centres 0.25 and 0.75: (0.477 - 0.25) / 0.5 is about
  // 0.45, near 116 of 255. The wide limits leave room for rounding in the sampler.
  EXPECT_GT(linearValue, 60);
  EXPECT_LT(linearValue, 200);
}

TEST_F(OpenGl, TextureStillLoadingOrFailedDrawsWhite) {
  // Three bytes are too short even for a TGA header, so the file opens but cannot be decoded.
  GraphicsTest::writeFile("bad.tga", {1, 2, 3});
  Texture texture = Texture::create("bad.tga");
  GraphicsTest::waitForTexture(texture);
  EXPECT_TRUE(texture.isError());
  Manager::setCullMode(CULL_NONE);
  Manager::setTexture(texture);
  drawQuad({.color = 0xff808080u});
  // A white texel leaves the vertex colour as it is: 0x80 reads back as about 0.5.
  EXPECT_TRUE(near(readPixel(32, 32), 0.5f, 0.5f, 0.5f));
}
