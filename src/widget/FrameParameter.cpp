/*
 * Loads a frame picture made of nine pieces and draws boxes of a given size from them, with an
 * arrow towards a target if wanted. read has to come first: it fills the container, the size and
 * the path that the drawing methods use. drawWithArrow draws the box, asks arrowSide where the
 * target lies and places the arrow batch there. The flushed variants flush the renderer and then
 * do the same.
 */
#include "widget/FrameParameter.h"

#include "file/nml/NmlElement.h"
#include "render/Color.h"
#include "render/DrawState.h"
#include "render/SceneRenderer.h"
#include "render/container/Batch.h"
#include "render/container/ContainerReading.h"
#include "util/math/Rectangle.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <cmath>

using GameLib::Math::Vector2;

namespace {

[[noreturn]] void haltAbout(const MyString& path, const char* what) {
  const MyString message = path + ": " + what;
  HALT(message.c_str());
}

DrawState coloured(unsigned argb) {
  Color color;
  color.setARGB(argb);
  DrawState state;
  state.color.diffuse = color.rgb;
  state.color.transparency = color.alpha;
  return state;
}

} // namespace

void FrameParameter::read(const char* path) {
  mPath = path;
  NmlElement root;
  root.load(path);
  const MyString folder = ContainerReading::folderOf(path);
  MyString containerPath;
  if (root.attributeCount("file") != 0) {
    // "file" is taken relative to the nml's folder and wins over "path", which is used as it
    // stands.
    containerPath = folder + ContainerReading::text(root, "file");
  } else if (root.attributeCount("path") != 0) {
    containerPath = ContainerReading::text(root, "path");
  } else {
    haltAbout(mPath, "a frame needs \"file\" or \"path\"");
  }
  const NmlAttribute* size = root.attribute("size");
  mSize = Vector2(size->getFloat(0), size->getFloat(1));
  // Edges and the centre are stretched by the box size over this size.
  if (!(mSize.x > 0.f) || !(mSize.y > 0.f)) {
    // Written as a negated comparison, the test also catches NaN.
    haltAbout(size->describe(), "\"size\" must be above 0");
  }
  const NmlAttribute* padding = root.attribute("padding");
  mPadding = Vector2(padding->getFloat(0), padding->getFloat(1));

  mContainer.load(containerPath.c_str());
  // drawBox takes pieces 0 to 8 without checking, so this count is its precondition; further
  // batches are allowed.
  if (mContainer->batches().count() < pieceCount) {
    haltAbout(mPath, "the frame's container needs nine batches (the pieces in row order)");
  }
}

// (x, y) is the top left corner, with y upwards. A negative size extends the box the other way: x
// 50 with w -100 becomes x -50 with w 100, and y 10 with h -40 becomes y 50 with h 40.
void FrameParameter::drawBox(float x, float y, float w, float h, unsigned argb) const {
  if (w < 0.f) {
    w = -w;
    x -= w;
  }
  if (h < 0.f) {
    h = -h;
    y += h;
  }
  // Corner pieces keep their size, while the middle ones sit on the centre lines and stretch: with
  // w 300 and mSize.x 100, the columns lie at x, x + 150 and x + 300, and the middle one is scaled
  // by 3.
  const float columnX[3] = {x, x + w * 0.5f, x + w};
  const float columnScale[3] = {1.f, w / mSize.x, 1.f};
  const float rowY[3] = {y, y - h * 0.5f, y - h};
  const float rowScale[3] = {1.f, h / mSize.y, 1.f};
  const DrawState base = coloured(argb);
  const ContainerList<Batch>& pieces = mContainer->batches();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      DrawState state = base;
      state.translate(columnX[column], rowY[row], 0.f);
      state.world.scale(columnScale[column], rowScale[row], 1.f);
      const Batch& piece = *pieces.at(3 * row + column);
      Batch::draw(state, piece, piece.texture());
    }
  }
}

void FrameParameter::drawBoxFlushed(float x, float y, float w, float h, unsigned argb) const {
  Services::require<SceneRenderer>().flush();
  drawBox(x, y, w, h, argb);
}

void FrameParameter::drawViewBox() const {
  const TextCursor& cursor = Services::require<SceneRenderer>().textWriter().cursor();
  const Vector2 extent = cursor.size();
  if (extent.x == 0.f && extent.y == 0.f) {
    // Without this, an empty extent would still draw the four corners, which are not scaled.
    return;
  }
  // The height is negative, so the box goes up from the lowest line over
  // the text.
  drawBox(cursor.minCorner().x, cursor.minCorner().y, extent.x, extent.y, 0xffffffffu);
}

// Clamps the target to the box and names the edge the clamped point lies on. For a box from (0, 0)
// to (200, 100) and target (260, 130), the point is (200, 100), dx 60 and dy 30, so the side is
// right; a tie at a corner goes to top or bottom. A target strictly inside gives none.
FrameParameter::Side FrameParameter::arrowSide(const Vector2& target, float x, float y, float w, float h,
                                               Vector2* point) {
  const Math::Rectangle box(x, y - h, x + w, y);
  const Vector2 p = box.clamp(target);
  *point = p;
  const float dx = std::fabs(target.x - p.x);
  const float dy = std::fabs(target.y - p.y);
  // The exact comparisons rely on clamp handing back the edge's own value.
  const bool atLeft = p.x == box.min.x;
  const bool atRight = p.x == box.max.x;
  const bool atBottom = p.y == box.min.y;
  const bool atTop = p.y == box.max.y;
  // At a corner the arrow takes the side the target is farther out from.
  if (atRight && atBottom) {
    return dy < dx ? Side::right : Side::bottom;
  }
  if (atRight && atTop) {
    return dy < dx ? Side::right : Side::top;
  }
  if (atLeft && atBottom) {
    return dy < dx ? Side::left : Side::bottom;
  }
  if (atLeft && atTop) {
    return dy < dx ? Side::left : Side::top;
  }
  // Single edges come after the corners, where two flags are set at once.
  if (atBottom) {
    return Side::bottom;
  }
  if (atTop) {
    return Side::top;
  }
  if (atRight) {
    return Side::right;
  }
  if (atLeft) {
    return Side::left;
  }
  return Side::none;
}

void FrameParameter::drawWithArrow(const Vector2& target, float x, float y, float w, float h) const {
  drawBox(x, y, w, h, 0xffffffffu);
  Batch* arrowBatch = arrow();
  if (!arrowBatch) {
    haltAbout(mPath, "the frame has no batch \"arrow\"");
  }
  Vector2 p;
  const Side side = arrowSide(target, x, y, w, h, &p);
  if (side == Side::none) {
    return;
  }
  const Vector2 centre(x + w * 0.5f, y - h * 0.5f);
  // The arrow's picture points up from its origin; it is turned or mirrored
  // onto the side, and mirrored in x so that it leans away from the centre.
  DrawState state;
  state.translate(p.x, p.y, 0.f);
  bool mirrorX = false;
  switch (side) {
  case Side::bottom:
    state.applyReverseFlags(false, true, false);
    mirrorX = centre.x > p.x;
    break;
  case Side::top:
    mirrorX = centre.x > p.x;
    break;
  case Side::right:
    // Turned by -90 degrees, the upward picture points right and its own x axis points down, so
    // the mirroring on the left and right sides depends on the centre's y instead of its x. The
    // normals turn along with the picture.
    state.world.rotateZ(-90.f);
    state.normal.rotateZ(-90.f);
    mirrorX = centre.y <= p.y;
    break;
  case Side::left:
    state.world.rotateZ(90.f);
    state.normal.rotateZ(90.f);
    mirrorX = centre.y > p.y;
    break;
  case Side::none:
    break;
  }
  if (mirrorX) {
    state.applyReverseFlags(true, false, false);
  }
  Batch::draw(state, *arrowBatch, arrowBatch->texture());
}

void FrameParameter::drawWithArrowFlushed(const Vector2& target, float x, float y, float w, float h) const {
  Services::require<SceneRenderer>().flush();
  drawWithArrow(target, x, y, w, h);
}
