#ifndef QM_WIDGET_FRAMEPARAMETER_H
#define QM_WIDGET_FRAMEPARAMETER_H

// A framed box of any size drawn from nine pictures: the batches 0 to 8 of a
// container are the pieces in row order (top-left, top, top-right, left,
// centre, right, bottom-left, bottom, bottom-right). Corners keep their
// size; edges and centre are stretched by box size / size. A talk balloon's
// frame also has a batch named "arrow" that points at the speaker.
//
// The parameter file (nml, every key required):
//   file frame.txt;    the container, relative to the parameter file's folder
//                      (or "path": a container path used as it stands)
//   size 16,16;        the native width and height of the centre piece (> 0)
//   padding 8,8;       the gap screens keep beside and below a box
//
// The pieces are drawn around their origin: a corner piece at the box's
// corner, an edge piece at the middle of its edge and the centre piece at
// the box's centre, so a container lays its pieces out to suit its art.

#include "render/container/Container.h"

#include "GameLib/Math/Vector2.h"

class FrameParameter {
public:
  static constexpr int pieceCount = 9;

  // Reads the parameter file and loads its container. A missing key, a size
  // of 0 or less and a container of fewer than nine batches halt naming the
  // file.
  void read(const char* path);

  // (x, y) is the top-left corner; the box extends w to the right and h down.
  // A negative w (h) puts the box left of (above) the point. Coloured by the
  // ARGB value (red, green, blue as the diffuse colour, alpha as the
  // transparency).
  void drawBox(float x, float y, float w, float h, unsigned argb) const;
  // The renderer's queues and text drawn first, so the box covers them.
  void drawBoxFlushed(float x, float y, float w, float h, unsigned argb) const;
  // A white box over the text written since the text writer's cursor was
  // last set; nothing when no text was written.
  void drawViewBox() const;
  // A white box with the "arrow" batch on the side that faces target, at the
  // point of the box's rectangle nearest to it; no arrow when target lies
  // inside the box. The container must have an "arrow" batch.
  void drawWithArrow(const GameLib::Math::Vector2& target, float x, float y, float w, float h) const;
  void drawWithArrowFlushed(const GameLib::Math::Vector2& target, float x, float y, float w, float h) const;

  // The side drawWithArrow puts the arrow on.
  enum class Side { none, bottom, top, right, left };
  // The side and the point p of the box (x, y) - (x + w, y - h) for a target.
  static Side arrowSide(const GameLib::Math::Vector2& target, float x, float y, float w, float h,
                        GameLib::Math::Vector2* point);

  const Container& container() const { return mContainer; }
  const GameLib::Math::Vector2& size() const { return mSize; }
  const GameLib::Math::Vector2& padding() const { return mPadding; }
  // The "arrow" batch, or null.
  Batch* arrow() const { return mContainer.batch("arrow"); }

private:
  Container mContainer;
  GameLib::Math::Vector2 mSize{1.f, 1.f};
  GameLib::Math::Vector2 mPadding{0.f, 0.f};
  MyString mPath;
};

#endif
