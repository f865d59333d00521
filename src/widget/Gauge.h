#ifndef QM_WIDGET_GAUGE_H
#define QM_WIDGET_GAUGE_H

// The two kinds of horizontal bars: kind 1 (the players' reload bars) draws
// the batches "frame1" and "bar1", kind 2 (the boss hit-point bars)
// "frame2" and "bar2". The pictures are one unit in size; a bar is scaled by
// its width and height, and its bar part again by the ratio along x, so the
// container's bars start at x = 0 to grow from the left.

#include "render/container/Container.h"

class Gauge {
public:
  // Loads the container and looks up its four batches; a missing one halts
  // naming the file and the batch.
  void load(const char* path);

  // The frame, then (only for a ratio above 0) the bar scaled by the ratio,
  // which is not clamped: above 1 the bar reaches past its frame. Turned by
  // angle degrees about z at (x, y).
  void drawBar1(float ratio, float x, float y, float width, float height, float angle) const;
  void drawBar2(float ratio, float x, float y, float width, float height, float angle) const;

  const Batch* bar1() const { return mBar1; }
  const Batch* bar2() const { return mBar2; }
  const Batch* frame1() const { return mFrame1; }
  const Batch* frame2() const { return mFrame2; }

private:
  Container mContainer;
  Batch* mBar1 = nullptr;
  Batch* mBar2 = nullptr;
  Batch* mFrame1 = nullptr;
  Batch* mFrame2 = nullptr;
};

#endif
