#ifndef GAMELIB_SCENE_PRIMITIVERENDERER_H
#define GAMELIB_SCENE_PRIMITIVERENDERER_H

// Coloured rectangles in pixels (origin at the back buffer's top-left, y
// down), queued and drawn over the scene in order, untextured, lighting off,
// no culling. Each rectangle takes the blend mode and depth settings current
// when it was added. Capacities: vertices (4 per rectangle) and batches (runs
// of rectangles with one state); what does not fit is dropped silently.

#include <memory>

namespace GameLib::Scene {

class PrimitiveRenderer {
public:
  PrimitiveRenderer() = default; // empty handle

  static PrimitiveRenderer create(int vertexCapacity, int batchCapacity);

  // For the rectangles added from now on; default blend 1, depth test and
  // depth write off.
  void setBlendMode(int mode);
  void enableDepthTest(bool on);
  void enableDepthWrite(bool on);

  // colour 0xAARRGGBB; depth 0 .. 1.
  void addRectangle(float x0, float y0, float x1, float y1, unsigned color, float depth = 0.f);

  // Draws every queued rectangle, then empties the queue. The device state,
  // and the buffers and texture bound, are afterwards as before.
  void draw();

  void release();
  explicit operator bool() const { return mImpl != nullptr; }

  struct Impl;

private:
  std::shared_ptr<Impl> mImpl;
};

} // namespace GameLib::Scene

#endif
