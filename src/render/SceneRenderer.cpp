/*
 * Collects a frame's draws in four queues and sends them to the device in a fixed order, followed
 * by text and a fade to black. beginFrame updates the camera and the moving lights, submit sorts
 * draws into queues, and endFrame flushes them. Queued and immediate draws both end in drawItem,
 * which builds one device command per draw. During a queue flush it remembers the last state sent
 * and leaves out what would repeat; outside a flush it sends everything.
 */
#include "render/SceneRenderer.h"

#include "render/time/Tween.h"

#include "GameLib/Graphics/Manager.h"

#include <cmath>
#include <limits>

using GameLib::Graphics::Manager;
using GameLib::Math::Vector3;

namespace {

// Full-screen quads are the unit quad scaled by this on every axis.
constexpr float fullScreenScale = 1024.f;

// A unit square in the plane z = 0: positions -0.5..0.5, texture
// coordinates 0..1 (v = 0 at the top), triangles (0, 2, 1) and (0, 3, 2),
// counter-clockwise on the y-up screen, so the default culling keeps them.
Mesh buildUnitQuad() {
  // Corners run clockwise from the top left, and all normals point along +z. Each buffer is filled
  // between its lock and unlock.
  Mesh quad;
  quad.vertexBuffer = GameLib::Graphics::VertexBuffer::create(4);
  GameLib::Graphics::Vertex* v = quad.vertexBuffer.lock();
  const float corners[4][4] = {
      {-0.5f, 0.5f, 0.f, 0.f}, {0.5f, 0.5f, 1.f, 0.f}, {0.5f, -0.5f, 1.f, 1.f}, {-0.5f, -0.5f, 0.f, 1.f}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = corners[i][0];
    v[i].y = corners[i][1];
    v[i].nz = 1.f;
    v[i].u = corners[i][2];
    v[i].v = corners[i][3];
  }
  quad.vertexBuffer.unlock();
  quad.indexBuffer = GameLib::Graphics::IndexBuffer::create(6);
  std::uint16_t* index = quad.indexBuffer.lock();
  const std::uint16_t order[6] = {0, 2, 1, 0, 3, 2};
  for (int i = 0; i < 6; ++i) {
    index[i] = order[i];
  }
  quad.indexBuffer.unlock();
  quad.primitiveCount = 2;
  return quad;
}

// Full-screen: scaled up, front end, no depth test or write.
DrawState fullScreenState(int blendMode) {
  DrawState state;
  state.world.scale(fullScreenScale);
  state.blendMode = blendMode;
  state.depthTest = false;
  state.depthWrite = false;
  state.frontEnd = true;
  return state;
}

} // namespace

SceneRenderer::SceneRenderer(int width, int height)
  : mWidth(width), mHeight(height), mCamera(width, height), mTextWriter(new TextWriter(width, height)) {
  mSkipDrawing = false;
  mPrimitiveRenderer = GameLib::Scene::PrimitiveRenderer::create(8192, 1024);
  mUnitQuad = buildUnitQuad();
  // Blend mode 4 inverts what is already on screen; drawItem puts this quad before and after a
  // negative item.
  mNegativeState = fullScreenState(4);

  mOverLight.position.set(-5000.f, -10000.f, 10000.f);
  // The base intensity is the light's distance from the origin, here 15000. The over and ground
  // lights do not move, so their position and colour are sent just once, here.
  mOverLight.intensityBase = mOverLight.position.length();
  mOverLight.color.set(1.f, 1.f, 1.f);
  sendLight(overSlot, mOverLight);

  mGroundLight.position.set(2500.f, 5000.f, -10000.f);
  mGroundLight.intensityBase = 0.8f * mGroundLight.position.length();
  mGroundLight.color.set(1.f, 0.5f, 0.f);
  sendLight(groundSlot, mGroundLight);
}

SceneRenderer::~SceneRenderer() {
  mPrimitiveRenderer.release();
  mUnitQuad.releaseBuffers();
  mTextWriter.reset();
  // Draws still waiting are dropped undrawn and their buffer and texture handles let go.
  mBackgroundQueue.clear();
  mOpaqueQueue.clear();
  mTransparentQueue.clear();
  mFrontEndQueue.clear();
}

void SceneRenderer::sendLight(int slot, const SceneLight& light) {
  Manager::setLightPosition(slot, light.position);
  Manager::setLightColor(slot, light.color);
  // The base is the strength at level 1; level scales it.
  Manager::setLightIntensity(slot, light.level * light.intensityBase);
}

void SceneRenderer::submit(const Mesh& mesh, const GameLib::Graphics::Texture& texture, const DrawState& state) {
  // The order of the tests is the priority: a state with both background and frontEnd waits in the
  // background queue, yet is still drawn with the front-end projection, because that flag travels
  // with the item. A full queue drops the draw, and the result of push is not passed on.
  if (state.background) {
    mBackgroundQueue.push(mesh, texture, state);
  } else if (state.frontEnd) {
    mFrontEndQueue.push(mesh, texture, state);
  } else if (state.depthWrite) {
    mOpaqueQueue.push(mesh, texture, state);
  } else {
    mTransparentQueue.push(mesh, texture, state);
  }
}

void SceneRenderer::drawItem(const Mesh& mesh, const GameLib::Graphics::Texture& texture, const DrawState& state) {
  DrawItem item;
  // The item only points at the caller's handles. That also suits a temporary texture, which lives
  // until the call that created it returns.
  item.set(mesh, texture, state);
  drawItem(item);
}

void SceneRenderer::drawItem(const DrawItem& item) {
  // Both early returns must stay ahead of the first negative quad: leaving between the two quads
  // would keep the whole screen inverted.
  if (mSkipDrawing || item.primitiveCount == 0) {
    return;
  }
  // An empty handle means an untextured draw and goes on; a texture that is not ready skips the
  // draw.
  if (*item.texture && !item.texture->isReady()) {
    return;
  }
  const DrawRenderState& renderState = item.renderState;
  // The quad inverts the screen, the item is drawn normally, and the second quad inverts
  // everything again. A background of 0.2 goes to 0.8 and back, while the item ends up in negative
  // colours. The quad's own state is not negative, so the recursion stops after one level.
  if (item.negative) {
    drawItem(mUnitQuad, GameLib::Graphics::Texture(), mNegativeState);
  }

  // One kit call per draw. During a queue flush the values that would
  // repeat the previous draw's are left out; the kit would drop each of them
  // as unchanged, so the device sees the same calls either way.
  GameLib::Graphics::DrawCommand command;
  // Must be worked out after the quad above, which goes through this same method and replaces
  // mApplied during a flush.
  const bool sameAsLast = mFlushingQueue && mAppliedValid && mApplied == renderState;
  // The projection depends only on the front-end flag, so it is sent again just when that flag
  // changes, for example after a negative quad in a scene pass.
  if (!(mFlushingQueue && mAppliedValid && mApplied.frontEnd() == renderState.frontEnd())) {
    command.projectionView = &(renderState.frontEnd() ? mCamera.frontEnd() : mCamera.projectionView()).m[0][0];
  }
  command.world = &item.world.m[0][0];
  command.vertexBuffer = item.vertexBuffer;
  command.indexBuffer = item.indexBuffer;
  command.texture = item.texture;
  // The eye is sent with the first draw of a flush only, which relies on the camera staying put
  // until the flush ends.
  if (!(mFlushingQueue && mAppliedValid)) {
    command.eye = &mCamera.eye();
  }
  command.renderState = !sameAsLast;
  if (!sameAsLast) {
    fillRenderState(command, renderState);
  }
  if (mFlushingQueue) {
    if (!sameAsLast) {
      mApplied = renderState;
    }
    mAppliedValid = true;
  }

  int count = item.statePrimitiveCount < 0 ? item.primitiveCount : item.statePrimitiveCount;
  const int first = item.indexOffset;
  // Indices become triangles by dividing by 3. In a mesh of 10 triangles, first = 6 with no count
  // set starts as 10, and 2 + 10 exceeds 10, so 8 are drawn.
  if (first / 3 + count > item.primitiveCount) {
    count = item.primitiveCount - first / 3;
  }
  // A range that clamps to nothing (or starts before the mesh) draws nothing.
  if (count > 0 && first >= 0 && first < item.primitiveCount * 3) {
    command.firstIndex = first;
    command.triangleCount = count;
  }
  // Also reached with an empty range: the state recorded in mApplied must really have been sent,
  // and the closing negative quad must still follow.
  Manager::draw(command);
  mPrimitivesDrawn += command.triangleCount;

  if (item.negative) {
    drawItem(mUnitQuad, GameLib::Graphics::Texture(), mNegativeState);
  }
}

// Leaves mApplied alone, so it belongs outside a queue flush; inside one, the next draw could skip
// values that this call has changed.
void SceneRenderer::applyRenderState(const DrawState& state) {
  GameLib::Graphics::DrawCommand command;
  DrawRenderState renderState;
  renderState.set(state);
  fillRenderState(command, renderState);
  Manager::draw(command);
}

void SceneRenderer::fillRenderState(GameLib::Graphics::DrawCommand& command, const DrawRenderState& state) const {
  int cull = state.cull == DrawState::cullInherit ? 2 : state.cull;
  if ((state.flags & DrawRenderState::mirrorFlag) && (cull == 1 || cull == 2)) {
    // Mirroring reverses the winding, so 1 and 2 trade places; 0 culls nothing and stays.
    cull = 3 - cull;
  }
  command.cullMode = cull;
  command.blendMode = state.blendMode == DrawState::blendInherit ? 0 : state.blendMode;
  command.depthTest = (state.flags & DrawRenderState::depthTestFlag) != 0;
  command.depthWrite = (state.flags & DrawRenderState::depthWriteFlag) != 0;
  const ColorTransform& color = state.color;
  command.diffuse = color.diffuse;
  command.specular = color.specular;
  command.sharpness = color.sharpness;
  command.ambient = color.ambient;
  command.emission = color.emission;
  command.transparency = color.transparency;
  // In the order applyLights sends them.
  static_assert(4 <= GameLib::Graphics::LIGHT_COUNT);
  LightIntensity lights[4];
  lightIntensities(state.lightMask, lights);
  command.lightCount = 0;
  // All four lights are sent, the unselected ones at 0, so none keeps its intensity from an
  // earlier draw.
  for (const LightIntensity& l : lights) {
    GameLib::Graphics::DrawCommand::LightIntensity& sent = command.lights[command.lightCount++];
    sent.index = l.slot;
    sent.intensity = l.intensity;
  }
  int lighting = GameLib::Graphics::LIGHTING_NONE;
  // A selected light is enough to turn lighting on, even while its level is 0.
  if (color.lit() || state.lightMask != 0) {
    lighting = mPixelLighting ? GameLib::Graphics::LIGHTING_PER_PIXEL : GameLib::Graphics::LIGHTING_PER_VERTEX;
  }
  command.lightingMode = lighting;
}

void SceneRenderer::lightIntensities(int lightMask, LightIntensity out[4]) const {
  const struct {
    const SceneLight* light;
    int bit;
    int slot;
  } lights[] = {
      {&mSpotLight, DrawState::lightSpot, spotSlot},
      {&mOverLight, DrawState::lightOver, overSlot},
      {&mGroundLight, DrawState::lightGround, groundSlot},
      {&mBackLight, DrawState::lightBack, backSlot},
  };
  // A mask of 6 selects over and ground, so spot and back come out as 0.
  for (int i = 0; i < 4; ++i) {
    out[i].slot = lights[i].slot;
    out[i].intensity = (lightMask & lights[i].bit) ? lights[i].light->level * lights[i].light->intensityBase : 0.f;
  }
}

void SceneRenderer::applyLights(int lightMask) {
  LightIntensity lights[4];
  lightIntensities(lightMask, lights);
  for (const LightIntensity& l : lights) {
    Manager::setLightIntensity(l.slot, l.intensity);
  }
}

void SceneRenderer::beginFrame() {
  // Comes first because the back light below is placed from the new eye and target.
  mCamera.update();

  // Moves 5% of the way to the target each frame: from 0 with target 1 the level is 0.05, then
  // 0.0975. The target is cleared afterwards, so it must be set again every frame or the light
  // fades out.
  mSpotLight.level = mSpotLight.level * 0.95f + mSpotLight.target * 0.05f;
  mSpotLight.intensityBase = 128.f;
  mSpotLight.target = 0.f;
  sendLight(spotSlot, mSpotLight);

  // 64 units behind the point looked at, seen from the eye.
  Vector3 toEye = mCamera.eye() - mCamera.target();
  toEye.normalize();
  mBackLight.position = mCamera.target() - toEye * 64.f;
  mBackLight.intensityBase = 64.f;
  mBackLight.color.set(1.f, 1.f, 1.f);
  sendLight(backSlot, mBackLight);

  // fade lowers this during the frame and endFrame applies it.
  mBrightness = 1.f;
  // While drawing is skipped, the count of the last drawn frame stays readable.
  if (!mSkipDrawing) {
    mPrimitivesDrawn = 0;
  }
}

template <class Queue>
void SceneRenderer::flushQueue(Queue& queue) {
  // Also when a draw halts (tests catch halts), later draws apply everything.
  struct Flushing {
    SceneRenderer& renderer;
    explicit Flushing(SceneRenderer& r) : renderer(r) {
      renderer.mFlushingQueue = true;
      // Nothing sent before this flush is relied on, so its first draw sends the full state,
      // projection and eye.
      renderer.mAppliedValid = false;
    }
    ~Flushing() {
      renderer.mFlushingQueue = false;
      renderer.mAppliedValid = false;
    }
  } flushing(*this);
  queue.flush([this](const DrawItem& item) { drawItem(item); });
}

void SceneRenderer::flushBackground() { flushQueue(mBackgroundQueue); }
void SceneRenderer::flushOpaque() { flushQueue(mOpaqueQueue); }
void SceneRenderer::flushTransparent() { flushQueue(mTransparentQueue); }
void SceneRenderer::flushFrontEnd() { flushQueue(mFrontEndQueue); }

void SceneRenderer::flushQueues() {
  // Transparent draws need the opaque ones beneath them to blend with, and the front end goes over
  // the whole scene.
  flushBackground();
  flushOpaque();
  flushTransparent();
  flushFrontEnd();
}

void SceneRenderer::drawText() {
  // The last draw may have left its own transparency on the device.
  Manager::setTransparency(1.f);
  mTextWriter->flush();
}

void SceneRenderer::flush() {
  flushQueues();
  drawText();
}

void SceneRenderer::endFrame() {
  if (mSkipDrawing) {
    return;
  }
  flush();
  // Runs after the flush, so the text darkens too. Brightness 0.25 gives 255 - 63 = 192 as the
  // alpha of a black rectangle.
  if (mBrightness < 1.f) {
    const int alpha = 255 - static_cast<int>(mBrightness * 255.f);
    mPrimitiveRenderer.setBlendMode(1);
    mPrimitiveRenderer.addRectangle(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight),
                                    static_cast<unsigned>(alpha) << 24, 0.1f);
    mPrimitiveRenderer.draw();
  }
}

void SceneRenderer::fade(Tween& fadeTween) {
  const float value = fadeTween.value();
  if (value < 1.f) {
    // Fades multiply: two at 0.5 leave a brightness of 0.25. Each call also advances the tween, so
    // call this once per frame and tween, between beginFrame and endFrame.
    mBrightness *= value;
  }
  fadeTween.advance();
}

void SceneRenderer::fadeOverlay(const Tween& fadeTween) {
  const float value = fadeTween.value();
  if (value == 1.f) {
    return;
  }
  // Draws everything submitted so far, text included, so that the quad darkens it; later
  // submissions keep their full brightness. The tween is not advanced here.
  flush();
  drawFadeQuad(Color(1.f - value, 0.f, 0.f, 0.f));
}

void SceneRenderer::drawFadeQuad(const Color& color) {
  DrawState state = fullScreenState(1);
  // A colour other than white makes the state lit, and with no light selected only the ambient
  // part shows, which is the wanted colour. The quad is drawn at once, not queued.
  state.color.ambient = color.rgb;
  state.color.transparency = color.alpha;
  drawItem(mUnitQuad, GameLib::Graphics::Texture(), state);
}

Vector3 SceneRenderer::project(const Vector3& point) const {
  const GameLib::Math::Vector4 clip = mCamera.projectionView().multiply(point);
  const Vector3 unplaceable(0.f, 0.f, std::numeric_limits<float>::max());
  // Written as a negated comparison so that a NaN w is caught as well as one near 0.
  if (!(std::fabs(clip.w) >= 1e-6f)) {
    return unplaceable;
  }
  // The result is centred on a fixed 800 by 600 area whatever the window size: clip x = 1, y = 0.5
  // and w = 2 give (200, 75). A point that cannot be placed gets the largest float as its depth.
  const Vector3 result(clip.x / clip.w * 400.f, clip.y / clip.w * 300.f, clip.z / clip.w);
  if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z)) {
    return unplaceable;
  }
  return result;
}
