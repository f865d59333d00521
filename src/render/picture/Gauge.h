#ifndef QM_RENDER_PICTURE_GAUGE_H
#define QM_RENDER_PICTURE_GAUGE_H

// The pictures of the horizontal bars (reload bars, boss hit points): a
// container with the batches "bar1", "frame1" (kind 1) and "bar2",
// "frame2" (kind 2), each one unit in size and scaled by the caller.

#include "render/container/Container.h"

class Batch;

class Gauge {
public:
  // Loads the container and looks the four batches up (null when absent).
  void load(const char* path);

  Container container;
  Batch* bar1 = nullptr;
  Batch* bar2 = nullptr;
  Batch* frame1 = nullptr;
  Batch* frame2 = nullptr;
};

#endif
