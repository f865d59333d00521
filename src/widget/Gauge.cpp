/*
 * Both kinds of bar share drawBar, which places a frame and then draws the bar with the same
 * placement plus a stretch by the ratio. load has to run before either draw method, because they
 * dereference batch pointers that start as null.
 */
#include "widget/Gauge.h"

#include "render/DrawState.h"
#include "render/Transform.h"
#include "render/container/Batch.h"

#include "GameLib/GameLib.h"

namespace {

// Halting here lets drawBar take its batches by reference, with no null case to handle.
Batch* requiredBatch(const Container& container, const char* path, const char* name) {
  Batch* batch = container.batch(name);
  if (!batch) {
    const MyString message = MyString(path) + ": the gauge needs a batch \"" + name + "\"";
    HALT(message.c_str());
  }
  return batch;
}

void drawBar(const Batch& frame, const Batch& bar, float ratio, float x, float y, float width, float height,
             float angle) {
  Transform transform;
  transform.rotate = GameLib::Math::Vector3(0.f, 0.f, angle);
  transform.scale = GameLib::Math::Vector3(width, height, 1.f);
  transform.position = GameLib::Math::Vector3(x, y, 0.f);
  DrawState state;
  state.applyTransform(transform);
  Batch::draw(state, frame, frame.texture());
  // Written so that a NaN ratio draws no bar.
  if (ratio > 0.f) {
    // The ratio goes on a copy, on top of the width already in the state: with width 200 and ratio
    // 0.25, a bar picture one unit long comes out 50 units long.
    DrawState barState = state;
    barState.world.scale(ratio, 1.f, 1.f);
    Batch::draw(barState, bar, bar.texture());
  }
}

} // namespace

void Gauge::load(const char* path) {
  mContainer.load(path);
  mBar1 = requiredBatch(mContainer, path, "bar1");
  mBar2 = requiredBatch(mContainer, path, "bar2");
  mFrame1 = requiredBatch(mContainer, path, "frame1");
  mFrame2 = requiredBatch(mContainer, path, "frame2");
}

void Gauge::drawBar1(float ratio, float x, float y, float width, float height, float angle) const {
  drawBar(*mFrame1, *mBar1, ratio, x, y, width, height, angle);
}

void Gauge::drawBar2(float ratio, float x, float y, float width, float height, float angle) const {
  drawBar(*mFrame2, *mBar2, ratio, x, y, width, height, angle);
}
