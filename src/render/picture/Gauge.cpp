/*
 * Loads the container first, then looks up its batches by name.
 */
#include "render/picture/Gauge.h"

void Gauge::load(const char* path) {
  container.load(path);
  bar1 = container.batch("bar1");
  bar2 = container.batch("bar2");
  frame1 = container.batch("frame1");
  frame2 = container.batch("frame2");
}
