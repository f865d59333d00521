/*
 * Drives the renderer on the recording backend and checks what it hands to the device. Tests build
 * draw states and either submit them, which queues a draw until flushQueues draws and empties the
 * queues, or pass them to drawItem, which records at once. Results are read back from queue counts
 * and recorded calls, with a tag in the world translation telling one draw from another. The
 * recording keeps growing until it is cleared, so tests that look at a single step clear it just
 * before that step. Light, camera and brightness state lives in the renderer and carries over
 * between the cases of a test.
 */
#include "render/RenderTestSupport.h"

#include "render/AllocationCounter.h"

#include "GameLib/GameLib.h"

#include "render/time/Tween.h"

#include <cmath>
#include <memory>

namespace {

using namespace RenderTest;
using GameLib::Math::Vector3;

// The values must stay 0 to 3 without gaps, because QueuingDoesNotAllocate casts i % 4 to this
// type. It is unscoped so that a kind can be streamed into a failure message as a number.
enum QueueKind { background, opaque, transparent, frontEnd };

// Maps a kind to the renderer's counter for that queue, so a loop can check the four queues with
// one expression.
int queued(SceneRenderer& r, QueueKind kind) {
  switch (kind) {
  case background:
    return r.backgroundCount();
  case opaque:
    return r.opaqueCount();
  case transparent:
    return r.transparentCount();
  case frontEnd:
    return r.frontEndCount();
  }
  // Reached for a value outside the enum. No test expects a count of -1, so such a value makes the
  // comparison fail instead of passing as an empty queue.
  return -1;
}

// Starts from the default state and makes one change that routes it to the wanted queue. The
// opaque case changes nothing, so the tests also rely on a default state being opaque.
DrawState stateFor(QueueKind kind) {
  DrawState s;
  switch (kind) {
  case background:
    s.background = true;
    break;
  case opaque:
    break;
  case transparent:
    // The setter is used here, not the bare blendMode field: in the routing test a state with
    // blendMode 6 assigned directly stays opaque as long as depthWrite is true.
    s.setBlendMode(1);
    break;
  case frontEnd:
    s.frontEnd = true;
    break;
  }
  return s;
}

using SceneRendererTest = RendererFixture;

// The rows overlap on purpose, so that the order of the checks shows. With both flags set the
// background wins, a front-end state that writes depth stays out of the opaque queue, and for the
// rest depthWrite decides. The last row has blend 0 and still counts as transparent, so the blend
// number is not what routes it.
TEST_F(SceneRendererTest, RoutingTakesBackgroundThenFrontEndThenDepthWrite) {
  struct Case {
    const char* what;
    bool background, frontEnd, depthWrite;
    int blend;
    QueueKind expected;
  } cases[] = {
      {"background and front end", true, true, true, 6, background},
      {"background without depth write", true, false, false, 1, background},
      {"front end writing depth", false, true, true, 6, frontEnd},
      {"depth-writing inherit blend", false, false, true, 6, opaque},
      {"no depth write", false, false, false, 0, transparent},
  };
  const Mesh mesh = makeMesh();
  for (const Case& c : cases) {
    DrawState s;
    s.background = c.background;
    s.frontEnd = c.frontEnd;
    s.depthWrite = c.depthWrite;
    s.blendMode = c.blend;
    renderer().submit(mesh, GameLib::Graphics::Texture(), s);
    // Looking at the other three counters as well catches a draw that lands in two queues.
    for (QueueKind k : {background, opaque, transparent, frontEnd}) {
      EXPECT_EQ(queued(renderer(), k), k == c.expected ? 1 : 0) << c.what << ", queue " << k;
    }
    // Brings the counters back to zero, since the next row expects exactly one queued draw in
    // total.
    renderer().flushQueues();
  }
  // "blendMode" 1 takes a depth-writing state to the transparent queue.
  DrawState s;
  s.setBlendMode(1);
  renderer().submit(mesh, GameLib::Graphics::Texture(), s);
  EXPECT_EQ(renderer().transparentCount(), 1);
}

// Submission runs in the reverse of the expected order, so tags 1, 2, 3, 4 can come only from the
// order in which the queues are flushed.
TEST_F(SceneRendererTest, QueuesFlushBackgroundOpaqueTransparentFrontEnd) {
  const Mesh mesh = makeMesh();
  renderer().submit(mesh, {}, tagged(4, stateFor(frontEnd)));
  renderer().submit(mesh, {}, tagged(3, stateFor(transparent)));
  renderer().submit(mesh, {}, tagged(2, stateFor(opaque)));
  renderer().submit(mesh, {}, tagged(1, stateFor(background)));
  renderer().flushQueues();
  EXPECT_EQ(drawnTags(), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(renderer().backgroundCount() + renderer().opaqueCount() + renderer().transparentCount() +
                renderer().frontEndCount(),
            0);
  // Without this the four draws of the first flush would still be in the recording and the check
  // for an empty second flush would fail.
  Recording::clear();
  renderer().flushQueues();
  EXPECT_TRUE(draws().empty()); // each flush empties its queue
}

// Fills one queue at a time past its capacity and checks that the surplus draw is dropped, not an
// older one.
TEST_F(SceneRendererTest, EveryQueueDropsThe4097thDrawOfAPass) {
  const Mesh mesh = makeMesh();
  for (QueueKind kind : {background, opaque, transparent, frontEnd}) {
    Recording::clear();
    // The bound is inclusive on purpose: it submits capacity + 1 draws, tagged 0 to 4096, and the
    // one tagged 4096 has to be missing afterwards.
    for (int i = 0; i <= drawQueueCapacity; ++i) {
      renderer().submit(mesh, {}, tagged(static_cast<float>(i), stateFor(kind)));
    }
    EXPECT_EQ(queued(renderer(), kind), drawQueueCapacity) << kind;
    renderer().flushQueues();
    const std::vector<float> tags = drawnTags();
    // An assertion that stops the test, because front, back and tags[1] below must not be read
    // from a list that is too short.
    ASSERT_EQ(tags.size(), static_cast<size_t>(drawQueueCapacity)) << kind;
    EXPECT_EQ(tags.front(), 0.f) << kind;
    // The array queues keep submission order; the sorted ones draw the first
    // of equal items, then the rest newest first, so the 4096th comes second.
    const float expectedLast = (kind == background || kind == frontEnd) ? 4095.f : 1.f;
    // For the sorted queues the full order is 0, 4095, 4094 and so on down to 1, which is why the
    // last tag is 1 there.
    EXPECT_EQ(tags.back(), expectedLast) << kind;
    if (kind == opaque || kind == transparent) {
      EXPECT_EQ(tags[1], 4095.f) << kind;
    }
    // After the flush the queue takes draws again.
    renderer().submit(mesh, {}, stateFor(kind));
    EXPECT_EQ(queued(renderer(), kind), 1) << kind;
    // Empties the queue before the next kind. flushQueues draws the four queues together, so a
    // leftover draw would show up among the next kind's tags.
    renderer().flushQueues();
  }
}

// Mixes blend modes, textures and equal items in one queue, in a submission order that differs
// from the sorted one, to pin down each level of the sort.
TEST_F(SceneRendererTest, SortedQueuesDrawByBlendModeThenTextureEqualOnesFirstThenNewestFirst) {
  writeTga("sortA.tga");
  writeTga("sortB.tga");
  GameLib::Graphics::Texture first = GameLib::Graphics::Texture::create("sortA.tga");
  GameLib::Graphics::Texture second = GameLib::Graphics::Texture::create("sortB.tga");
  waitForTexture(first);
  waitForTexture(second);
  // A texture that is not ready is skipped when drawn, so without this check a slow or failed load
  // would look like a sorting error.
  ASSERT_TRUE(first.isReady() && second.isReady());
  // The expected order rests on this: the texture created first has the lower serial and sorts
  // ahead of the second.
  ASSERT_LT(first.serial(), second.serial());

  const Mesh mesh = makeMesh();
  DrawState additive = stateFor(transparent);
  // Replaces blend mode 1 with 2, which puts this draw behind the alpha ones even though it has no
  // texture.
  additive.setBlendMode(2);
  const DrawState alpha = stateFor(transparent);
  // P, Q, R: equal key and texture.
  renderer().submit(mesh, {}, tagged(1, alpha)); // P
  renderer().submit(mesh, {}, tagged(2, alpha)); // Q
  renderer().submit(mesh, {}, tagged(3, alpha)); // R
  renderer().submit(mesh, second, tagged(5, alpha));
  renderer().submit(mesh, {}, tagged(7, additive));
  renderer().submit(mesh, first, tagged(4, alpha));
  renderer().submit(mesh, second, tagged(6, alpha));
  renderer().flushQueues();
  // Blend mode 1 comes first. Its untextured draws are P, then R and Q newest first, giving 1, 3,
  // 2. Next come the first texture with 4 and the second with 5 and 6, where two equal items look
  // the same as submission order. The additive draw 7 is last, although it was submitted fifth.
  EXPECT_EQ(drawnTags(), (std::vector<float>{1, 3, 2, 4, 5, 6, 7}));
}

TEST_F(SceneRendererTest, ATextureThatIsNotReadyIsSkippedAndAnEmptyMeshDrawsNothing) {
  // Forty equal bytes give a file that exists but does not load as a picture, so the wait below
  // ends with the texture in error, not ready.
  writeBytes("notATexture.tga", std::string(40, 'a'));
  GameLib::Graphics::Texture broken = GameLib::Graphics::Texture::create("notATexture.tga");
  std::vector<std::string> lines;
  auto previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });
  waitForTexture(broken);
  // The sink holds a reference to lines, so the previous one has to be back in place before lines
  // goes out of scope.
  GameLib::setDebugSink(previous);
  const Mesh mesh = makeMesh();
  renderer().submit(mesh, broken, tagged(1));
  renderer().submit(mesh, {}, tagged(2));
  renderer().submit(Mesh(), {}, tagged(3)); // no buffers, no triangles
  renderer().flushQueues();
  // Tag 2 shows that an empty texture handle is a valid way to draw untextured, unlike tag 1,
  // whose texture failed to load.
  EXPECT_EQ(drawnTags(), (std::vector<float>{2}));
}

// Checks which part of the mesh is drawn for a given first index and triangle count, and that the
// triangle statistics follow what was drawn, not what was asked for.
TEST_F(SceneRendererTest, TheStatesRangeIsClampedToTheMesh) {
  const Mesh mesh = makeMesh(4); // 12 indices
  struct Case {
    int indexOffset;
    int primitiveCount;
    // Offsets are counted in indices and counts in triangles. For {3, 10} there are 12 - 3 = 9
    // indices left, so 3 triangles are drawn from index 3.
    int drawnFirst; // -1: nothing drawn
    int drawnCount;
  } cases[] = {
      {0, -1, 0, 4},                  // negative: all
      {0, 2, 0, 2},    {3, 10, 3, 3}, // larger than the mesh: the rest from the first index
      {6, 0, -1, 0},                  // an explicit 0 draws nothing
      {12, -1, -1, 0},                // first index past the mesh
      {30, 5, -1, 0},
  };
  for (const Case& c : cases) {
    Recording::clear();
    // The total keeps adding up across the cases, so each one is checked as a difference from this
    // value.
    const int before = renderer().primitivesDrawn();
    DrawState s;
    s.indexOffset = c.indexOffset;
    s.primitiveCount = c.primitiveCount;
    renderer().drawItem(mesh, {}, s);
    const std::vector<CallRecord> d = draws();
    // A negative drawnFirst stands for no device call at all, not for a call with zero triangles.
    if (c.drawnFirst < 0) {
      EXPECT_TRUE(d.empty()) << c.indexOffset << "," << c.primitiveCount;
      EXPECT_EQ(renderer().primitivesDrawn(), before);
    } else {
      ASSERT_EQ(d.size(), 1u) << c.indexOffset << "," << c.primitiveCount;
      EXPECT_EQ(d[0].firstIndex, c.drawnFirst);
      EXPECT_EQ(d[0].triangleCount, c.drawnCount);
      EXPECT_EQ(renderer().primitivesDrawn(), before + c.drawnCount);
    }
  }
}

// A cull of 3 and a blend of 6 mean inherit and resolve to 2 and 0. Mirroring swaps cull 1 and 2,
// because a mirrored mesh has its winding reversed, and leaves 0 alone. So an inherited cull goes
// 3 to 2 and, mirrored, to 1. Blend values other than 6 pass through unchanged.
TEST_F(SceneRendererTest, RenderStateFromTheDrawState) {
  struct Case {
    const char* what;
    int cull;
    bool mirror;
    int blend;
    int expectedCull;
    int expectedBlend;
  } cases[] = {
      {"inherit", 3, false, 6, 2, 0},           {"inherit mirrored", 3, true, 6, 1, 0},
      {"counter-clockwise", 1, false, 1, 1, 1}, {"counter-clockwise mirrored", 1, true, 2, 2, 2},
      {"none mirrored", 0, true, 3, 0, 3},      {"premultiplied", 2, false, 5, 2, 5},
  };
  const Mesh mesh = makeMesh();
  for (const Case& c : cases) {
    Recording::clear();
    DrawState s;
    s.cull = c.cull;
    s.mirror = c.mirror;
    s.blendMode = c.blend;
    s.depthTest = false;
    renderer().drawItem(mesh, {}, s);
    const std::vector<CallRecord> d = draws();
    ASSERT_EQ(d.size(), 1u) << c.what;
    EXPECT_EQ(d[0].state.cullMode, c.expectedCull) << c.what;
    EXPECT_EQ(d[0].state.blendMode, c.expectedBlend) << c.what;
    EXPECT_FALSE(d[0].state.depthTest) << c.what;
  }
}

// Draws the same mesh with and without the front-end flag in one frame, so the projection has to
// change between two neighbouring draws.
TEST_F(SceneRendererTest, ProjectionFollowsTheFrontEndFlag) {
  const Mesh mesh = makeMesh();
  renderer().beginFrame();
  DrawState front;
  front.frontEnd = true;
  renderer().drawItem(mesh, {}, front);
  renderer().drawItem(mesh, {}, DrawState());
  const std::vector<CallRecord> d = draws();
  ASSERT_EQ(d.size(), 2u);
  // Elements 0 and 5 are the x and y scales of the flat 4 × 4 matrix. With 2 / 800, an x from -400
  // to 400 covers the device range from -1 to 1.
  EXPECT_FLOAT_EQ(d[0].state.projectionView[0], 2.f / 800.f);
  EXPECT_FLOAT_EQ(d[0].state.projectionView[5], 2.f / 600.f);
  const GameLib::Math::Matrix44& pv = renderer().camera().projectionView();
  for (int i = 0; i < 16; ++i) {
    // The recorded matrix is flat and the camera's is indexed by row and column, so i = 6 compares
    // with m[1][2].
    EXPECT_FLOAT_EQ(d[1].state.projectionView[i], pv.m[i / 4][i % 4]) << i;
  }
  EXPECT_FLOAT_EQ(d[1].state.eye[0], renderer().camera().eye().x);
}

// Checks when lighting is switched on and which light slots get an intensity. Mode 0 is unlit, 1
// is per vertex and 2 per pixel. An ambient of 0.995 is 0.005 from white and stays unlit, while
// 0.9 is 0.1 away and is lit even with an empty mask.
TEST_F(SceneRendererTest, LightsAndLightingMode) {
  // Per pixel by default ("pixelShader" 1).
  const Mesh mesh = makeMesh();
  renderer().beginFrame();
  struct Case {
    const char* what;
    int mask;
    Vector3 ambient;
    Vector3 emission;
    int expectedMode;
  } cases[] = {
      {"plain", 0, Vector3(1, 1, 1), Vector3(), 0},
      {"ambient within 0.01 of white", 0, Vector3(1, 0.995f, 1), Vector3(), 0},
      {"tinted ambient", 0, Vector3(1, 0.9f, 1), Vector3(), 2},
      {"emission", 0, Vector3(1, 1, 1), Vector3(0, 0, 0.1f), 2},
      {"camera bit lights no slot but turns lighting on", DrawState::lightCamera, Vector3(1, 1, 1), Vector3(), 2},
      {"over and back", DrawState::lightOver | DrawState::lightBack, Vector3(1, 1, 1), Vector3(), 2},
      {"spot and ground", DrawState::lightSpot | DrawState::lightGround, Vector3(1, 1, 1), Vector3(), 2},
  };
  // These are references to the renderer's own lights, so the expected intensities use the levels
  // the renderer itself draws with.
  const SceneLight& over = renderer().overLight();
  const SceneLight& ground = renderer().groundLight();
  const SceneLight& back = renderer().backLight();
  const SceneLight& spot = renderer().spotLight();
  for (const Case& c : cases) {
    Recording::clear();
    DrawState s;
    s.lightMask = c.mask;
    s.color.ambient = c.ambient;
    s.color.emission = c.emission;
    renderer().drawItem(mesh, {}, s);
    const std::vector<CallRecord> d = draws();
    ASSERT_EQ(d.size(), 1u) << c.what;
    const GameLib::Graphics::DeviceState& st = d[0].state;
    EXPECT_EQ(st.lightingMode, c.expectedMode) << c.what;
    // A slot whose bit is not in the mask must be set to 0 explicitly; otherwise a light from the
    // previous case would still shine on this draw.
    auto expected = [&](int bit, const SceneLight& l) { return (c.mask & bit) ? l.level * l.intensityBase : 0.f; };
    EXPECT_FLOAT_EQ(st.lights[SceneRenderer::overSlot].intensity, expected(DrawState::lightOver, over)) << c.what;
    EXPECT_FLOAT_EQ(st.lights[SceneRenderer::groundSlot].intensity, expected(DrawState::lightGround, ground)) << c.what;
    EXPECT_FLOAT_EQ(st.lights[SceneRenderer::backSlot].intensity, expected(DrawState::lightBack, back)) << c.what;
    EXPECT_FLOAT_EQ(st.lights[SceneRenderer::spotSlot].intensity, expected(DrawState::lightSpot, spot)) << c.what;
  }
  // Per vertex while "pixelShader" is 0.
  renderer().setPixelLighting(false);
  Recording::clear();
  DrawState s;
  s.lightMask = DrawState::lightOver;
  renderer().drawItem(mesh, {}, s);
  // Uses at, which throws if nothing was recorded, where plain indexing would be undefined.
  EXPECT_EQ(draws().at(0).state.lightingMode, 1);
}

// Looks at the lights right after beginFrame, without drawing anything.
TEST_F(SceneRendererTest, FixedLightsAndTheBackLightBehindTheTarget) {
  EXPECT_FLOAT_EQ(renderer().overLight().intensityBase, 15000.f);
  // The vector has a length of about 11456, so the base intensity is about 9165.
  EXPECT_FLOAT_EQ(renderer().groundLight().intensityBase, 0.8f * Vector3(2500, 5000, -10000).length());
  EXPECT_EQ(renderer().groundLight().color, Vector3(1, 0.5f, 0));
  renderer().spotLight().target = 1.f;
  renderer().spotLight().level = 0.f;
  renderer().beginFrame();
  EXPECT_FLOAT_EQ(renderer().spotLight().level, 0.05f);
  // beginFrame moves the level towards the target and then sets the target back to 0, so code that
  // wants the spot light on has to set the target again each frame.
  EXPECT_FLOAT_EQ(renderer().spotLight().target, 0.f);
  // After reset the eye looks from (cos 30, 0, sin 30) at the origin.
  const Vector3 p = renderer().backLight().position;
  // The light sits 64 units from the origin on the side away from the eye: x is about -55.4, and z
  // is -64 × sin 30 = -32.
  EXPECT_NEAR(p.x, -64.f * std::cos(30.f * 3.14159265f / 180.f), 1e-3f);
  EXPECT_NEAR(p.z, -32.f, 1e-3f);
  // The newest recorded call carries the device state as beginFrame left it, which shows that the
  // lights are passed on before the first draw.
  const GameLib::Graphics::DeviceState& st = Recording::calls().back().state;
  EXPECT_FLOAT_EQ(st.lights[SceneRenderer::backSlot].position[2], p.z);
  EXPECT_FLOAT_EQ(st.lights[SceneRenderer::backSlot].intensity, 64.f);
  // The level after this frame's step is the one in use: 0.05 × 128 = 6.4.
  EXPECT_FLOAT_EQ(st.lights[SceneRenderer::spotSlot].intensity, 0.05f * 128.f);
}

// Inverting the picture twice restores what the mesh does not cover, as 1 - (1 - v) = v, while an
// opaque mesh drawn in between is inverted once and appears as its negative.
TEST_F(SceneRendererTest, NegativeStateDrawsTheInvertingQuadBeforeAndAfter) {
  const Mesh mesh = makeMesh();
  DrawState s = tagged(7);
  s.negative = true;
  renderer().drawItem(mesh, {}, s);
  const std::vector<CallRecord> d = draws();
  ASSERT_EQ(d.size(), 3u);
  // The quads are the first and third draws. They neither test nor write depth, so they cover the
  // whole picture and cannot hide the mesh.
  for (int i : {0, 2}) {
    EXPECT_EQ(d[i].state.blendMode, 4);
    EXPECT_FALSE(d[i].state.depthTest);
    EXPECT_FALSE(d[i].state.depthWrite);
    EXPECT_FLOAT_EQ(d[i].state.world[0], 1024.f);
    EXPECT_FLOAT_EQ(d[i].state.projectionView[0], 2.f / 800.f); // front end
  }
  EXPECT_EQ(d[1].state.world[3], 7.f);
}

TEST_F(SceneRendererTest, BrightnessOverlayAtTheEndOfTheFrame) {
  struct Case {
    float brightness;
    bool overlay;
    unsigned color;
  } cases[] = {{1.f, false, 0}, {0.5f, true, 128u << 24}, {0.f, true, 255u << 24}};
  for (const Case& c : cases) {
    renderer().beginFrame();
    // Has to come after beginFrame, which sets the brightness back to 1.
    renderer().setBrightness(c.brightness);
    Recording::clear();
    renderer().endFrame();
    const std::vector<CallRecord> rects = Recording::callsOf(Call::RECTANGLE);
    if (!c.overlay) {
      EXPECT_TRUE(rects.empty()) << c.brightness;
      // Leaves before rects[0] is read, since the list is empty here.
      continue;
    }
    ASSERT_EQ(rects.size(), 1u) << c.brightness;
    EXPECT_EQ(rects[0].topColor, c.color) << c.brightness;
    EXPECT_EQ(rects[0].x, 0.f);
    EXPECT_EQ(rects[0].y, 0.f);
    EXPECT_EQ(rects[0].x1, 800.f);
    EXPECT_EQ(rects[0].y1, 600.f);
    EXPECT_EQ(rects[0].rectangleBlendMode, 1);
  }
}

TEST_F(SceneRendererTest, FadeDarkensTheFrameAndAdvancesItsTween) {
  Tween fade;
  fade.init(4.f);
  fade.setTarget(1.f); // the first target is taken at once
  fade.setTarget(0.f); // fading out
  renderer().beginFrame();
  renderer().fade(fade); // value 1 at t = 0: no darkening
  EXPECT_FLOAT_EQ(renderer().brightness(), 1.f);
  // Read after the fade call, which uses the current value first and then advances the tween. This
  // is therefore the brightness the next frame must get.
  const float value = fade.value();
  // Makes sure the tween moved; if it had stayed at 1, the comparison in the next frame would
  // prove nothing.
  EXPECT_LT(value, 1.f);
  renderer().beginFrame();
  renderer().fade(fade);
  EXPECT_FLOAT_EQ(renderer().brightness(), value);
  renderer().beginFrame();
  EXPECT_FLOAT_EQ(renderer().brightness(), 1.f); // reset every pass
}

// The overlay has to darken what was submitted before it and leave later draws alone, so it must
// first flush both the queues and the text. A tween value of 1 makes it return early, and the
// queued mesh stays queued.
TEST_F(SceneRendererTest, FadeOverlayFlushesAndDarkensWhatCameBefore) {
  const Mesh mesh = makeMesh();
  Tween fade;
  fade.init(10.f);
  fade.setTarget(1.f);
  renderer().submit(mesh, {}, tagged(1));
  renderer().fadeOverlay(fade); // exactly 1: nothing at all
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(renderer().opaqueCount(), 1);

  fade.jumpTo(0.25f);
  renderer().textWriter().setCursor(0, 0);
  // The mesh from above is still in its queue: beginFrame does not empty the queues, and the order
  // below counts on that.
  renderer().beginFrame();
  renderer().textWriter().draw("A");
  Recording::clear();
  renderer().fadeOverlay(fade);
  const std::vector<CallRecord>& calls = Recording::calls();
  std::vector<Call> order;
  for (const CallRecord& r : calls) {
    // Keeps just the calls that put something on the screen, so other recorded calls do not affect
    // the order.
    if (r.call == Call::DRAW_INDEXED || r.call == Call::STRING) {
      order.push_back(r.call);
    }
  }
  EXPECT_EQ(order, (std::vector<Call>{Call::DRAW_INDEXED, Call::STRING, Call::DRAW_INDEXED}));
  const std::vector<CallRecord> d = draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].state.world[3], 1.f);
  const GameLib::Graphics::DeviceState& quad = d[1].state;
  EXPECT_EQ(quad.blendMode, 1);
  // The quad is black and its opacity is what the fade leaves out: 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(quad.transparency, 0.75f);
  EXPECT_FLOAT_EQ(quad.ambient[0], 0.f);
  EXPECT_FALSE(quad.depthTest);
  EXPECT_FLOAT_EQ(quad.world[0], 1024.f);
  EXPECT_FLOAT_EQ(fade.value(), 0.25f); // not advanced
}

// Submitting still counts and flushing still empties during a skipped pass; otherwise old draws
// would pile up and appear in the next pass that is drawn.
TEST_F(SceneRendererTest, SkippedPassDrawsNothingButStillEmptiesTheQueues) {
  const Mesh mesh = makeMesh();
  renderer().setSkipDrawing(true);
  renderer().beginFrame();
  renderer().submit(mesh, {}, tagged(1));
  renderer().textWriter().draw("x");
  renderer().flushQueues();
  renderer().endFrame();
  EXPECT_TRUE(draws().empty());
  EXPECT_TRUE(Recording::callsOf(Call::STRING).empty());
  EXPECT_EQ(renderer().opaqueCount(), 0);
}

// Sets up a view in which the expected screen positions can be worked out by hand, then checks a
// point that has no projection.
TEST_F(SceneRendererTest, ProjectMapsTheWorldToTheLogicalScreen) {
  Camera& camera = renderer().camera();
  // Comes before the targets and the update, so that one update brings the camera to both angles.
  // The positions below are exact only for the finished view.
  camera.jumpNext();
  camera.pitch.setTarget(90.f);
  camera.yaw.setTarget(-90.f);
  camera.mode = Camera::orthographic;
  camera.update();
  const Vector3 centre = renderer().project(Vector3(0, 0, 0));
  EXPECT_NEAR(centre.x, 0.f, 1e-3f);
  EXPECT_NEAR(centre.y, 0.f, 1e-3f);
  // Seen from straight above with yaw -90, world x is screen x and world y
  // screen y, one unit per logical unit at zoom 1.
  const Vector3 p = renderer().project(Vector3(100, 50, 0));
  EXPECT_NEAR(p.x, 100.f, 1e-2f);
  EXPECT_NEAR(p.y, 50.f, 1e-2f);
  // Height shows as an upward shift.
  const Vector3 raised = renderer().project(Vector3(100, 50, 20));
  EXPECT_NEAR(raised.x, 100.f, 1e-2f);
  // The height adds to the screen y: 50 + 20 = 70.
  EXPECT_NEAR(raised.y, 70.f, 1e-2f);

  // A point the perspective cannot place: z beyond any depth limit.
  camera.mode = Camera::perspective;
  camera.update();
  // The eye itself is at distance zero, so there is nothing to divide by. The result is a huge z
  // with x at 0, which a caller can recognise by comparing z with a limit.
  const Vector3 atEye = renderer().project(camera.eye());
  EXPECT_GT(atEye.z, 1e30f);
  EXPECT_EQ(atEye.x, 0.f);
}

// Submitting must work in storage that already exists, because it runs for each object in each
// frame.
TEST_F(SceneRendererTest, QueuingDoesNotAllocate) {
  const Mesh mesh = makeMesh();
  DrawState blended;
  blended.setBlendMode(2);
  // Warm up: the device's first records.
  renderer().submit(mesh, {}, DrawState());
  renderer().flushQueues();
  // Counts from here on, after the warm-up, so one-time allocations of the first flush are left
  // out.
  AllocationCounter counter;
  for (int i = 0; i < 100; ++i) {
    // The 200 draws of this loop stay far below the 4096 a queue holds, so none is dropped and
    // each submit does its full work.
    renderer().submit(mesh, {}, tagged(static_cast<float>(i), stateFor(static_cast<QueueKind>(i % 4))));
    renderer().submit(mesh, {}, tagged(static_cast<float>(i), blended));
  }
  EXPECT_EQ(counter.count(), 0);
  // The counter does see allocations.
  AllocationCounter probe;
  auto held = std::make_unique<int>(1);
  // A second counter around one known allocation shows that the zero above is a real result, not a
  // counter that sees nothing.
  EXPECT_EQ(probe.count(), 1);
}

} // namespace
