#ifndef QM_RENDER_SCENERENDERER_H
#define QM_RENDER_SCENERENDERER_H

// The game's one renderer. Draws are routed into four queues (background,
// opaque, transparent, front end) and flushed in that order after each logic
// pass; text is drawn over them at the end of the frame, then the brightness
// overlay of fades. It owns the four scene lights, the camera and the text
// writer. While skipDrawing is set (the first pass of a double-speed frame)
// nothing is drawn and no text is queued.

#include "render/Camera.h"
#include "render/Color.h"
#include "render/DrawQueue.h"
#include "render/DrawState.h"
#include "render/TextWriter.h"
#include "render/container/Mesh.h"
#include "util/container/OwnerPtr.h"

#include "GameLib/Graphics/Texture.h"
#include "GameLib/Math/Vector3.h"
#include "GameLib/Scene/PrimitiveRenderer.h"

namespace GameLib::Graphics {
struct DrawCommand;
}

class Tween;

// One scene light; the device gets level × intensityBase.
struct SceneLight {
  float intensityBase = 1.f;
  GameLib::Math::Vector3 position{0.f, 0.f, 10000.f};
  GameLib::Math::Vector3 color{1.f, 1.f, 1.f};
  float level = 1.f;
  float target = 1.f;
};

class SceneRenderer {
public:
  static constexpr const char* serviceName = "SceneRenderer";

  SceneRenderer(int width, int height);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Routes one draw: background flag → background queue, else frontEnd →
  // front-end queue, else depthWrite → opaque queue, else transparent queue.
  // A full queue drops the draw silently.
  void submit(const Mesh& mesh, const GameLib::Graphics::Texture& texture, const DrawState& state);
  // Draws at once (the flushes, immediate states and full-screen quads).
  // Nothing while skipDrawing, for no triangles, or while the texture is
  // still loading.
  void drawItem(const DrawItem& item);
  void drawItem(const Mesh& mesh, const GameLib::Graphics::Texture& texture, const DrawState& state);

  // Once per logic pass, before input and game logic: camera and lights.
  void beginFrame();
  // The four draw queues, in order: background, opaque, transparent, front end.
  void flushQueues();
  // Screens layering their drawing flush single queues early.
  void flushBackground();
  void flushOpaque();
  void flushTransparent();
  void flushFrontEnd();
  // flushQueues, then the queued text.
  void flush();
  // Once per displayed frame, after all passes (nothing while skipDrawing):
  // flush, then the brightness overlay while brightness < 1.
  void endFrame();

  // Darkens the frame by the fade's value (drawn at endFrame), then advances
  // the fade one frame.
  void fade(Tween& fadeTween);
  // Unless the value is exactly 1: flushes the queues and the text and
  // darkens what was drawn so far by a black quad of alpha 1 - value. Does
  // not advance the fade.
  void fadeOverlay(const Tween& fadeTween);
  // A full-screen quad of the colour (alpha as transparency), drawn at once.
  void drawFadeQuad(const Color& color);

  // A world point on the logical screen: (X / W × 400, Y / W × 300, Z / W).
  // A point the projection cannot place (W near 0) gets a z beyond every
  // depth limit.
  GameLib::Math::Vector3 project(const GameLib::Math::Vector3& point) const;

  // Render state, material, lights and lighting mode of a state.
  void applyRenderState(const DrawState& state);
  void applyLights(int lightMask);

  // Lit draws light per pixel when set (the "pixelShader" setting), else
  // per vertex.
  bool pixelLighting() const { return mPixelLighting; }
  void setPixelLighting(bool perPixel) { mPixelLighting = perPixel; }

  bool skipDrawing() const { return mSkipDrawing; }
  void setSkipDrawing(bool skip) { mSkipDrawing = skip; }
  float brightness() const { return mBrightness; }
  void setBrightness(float brightness) { mBrightness = brightness; }
  int primitivesDrawn() const { return mPrimitivesDrawn; }
  int width() const { return mWidth; }
  int height() const { return mHeight; }
  Camera& camera() { return mCamera; }
  const Camera& camera() const { return mCamera; }
  TextWriter& textWriter() { return *mTextWriter; }
  SceneLight& spotLight() { return mSpotLight; }
  SceneLight& overLight() { return mOverLight; }
  SceneLight& groundLight() { return mGroundLight; }
  SceneLight& backLight() { return mBackLight; }

  // Items waiting in each queue.
  int backgroundCount() const { return mBackgroundQueue.count(); }
  int opaqueCount() const { return mOpaqueQueue.count(); }
  int transparentCount() const { return mTransparentQueue.count(); }
  int frontEndCount() const { return mFrontEndQueue.count(); }

  // Kit light slots of the lights.
  static constexpr int overSlot = 0;
  static constexpr int groundSlot = 1;
  static constexpr int backSlot = 2;
  static constexpr int spotSlot = 3;

private:
  void drawText();
  // Around each queue flush: while it runs only drawItem sets device state,
  // so a draw whose render state equals the previous draw's skips those
  // setters (the kit would drop each of them as unchanged).
  template <class Queue>
  void flushQueue(Queue& queue);
  // The command's render state, material, light intensities and lighting
  // mode for a state (what applyRenderState sends).
  void fillRenderState(GameLib::Graphics::DrawCommand& command, const DrawRenderState& state) const;
  // The four lights' kit intensities for a light mask, in the order they are
  // sent (spot, over, ground, back): slot and intensity of each.
  struct LightIntensity {
    int slot;
    float intensity;
  };
  void lightIntensities(int lightMask, LightIntensity out[4]) const;
  static void sendLight(int slot, const SceneLight& light);

  int mWidth;
  int mHeight;
  SceneLight mSpotLight;
  SceneLight mOverLight;
  SceneLight mGroundLight;
  SceneLight mBackLight;
  GameLib::Scene::PrimitiveRenderer mPrimitiveRenderer;
  bool mSkipDrawing = false;
  bool mPixelLighting = true;
  Mesh mUnitQuad;
  float mBrightness = 0.f;
  int mPrimitivesDrawn = 0;
  DrawQueue mBackgroundQueue;
  SortedDrawQueue mOpaqueQueue;
  SortedDrawQueue mTransparentQueue;
  DrawQueue mFrontEndQueue;
  Camera mCamera;
  OwnerPtr<TextWriter> mTextWriter; // destroyed before the queues are emptied
  DrawState mNegativeState;
  bool mFlushingQueue = false;
  bool mAppliedValid = false; // mApplied is what the device has (only while flushing a queue)
  DrawRenderState mApplied;
};

#endif
