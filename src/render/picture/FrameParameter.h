#ifndef QM_RENDER_PICTURE_FRAMEPARAMETER_H
#define QM_RENDER_PICTURE_FRAMEPARAMETER_H

// A framed box's picture: a scene container whose batches 0 to 8 are the
// nine pieces of a box in row order (top-left, top, top-right, left,
// centre, right, bottom-left, bottom, bottom-right), stretched to any size,
// and a batch "arrow" for talk balloons.
//
// File form: file NAME (a container relative to this file's folder) or
// path PATH (used unchanged); size w,h (the centre piece's native size,
// both above 0); padding x,y (the gap screens keep beside and below a box).

#include "render/container/Container.h"

#include "GameLib/Math/Vector2.h"

class FrameParameter {
public:
  // Reads the parameter file and loads its container.
  void read(const char* path);

  Container container;
  GameLib::Math::Vector2 size;
  GameLib::Math::Vector2 padding;
};

#endif
