/*
 * Tests axis-aligned rectangles against points, circles, segments and each other, and cuts one out
 * of another. The free-space list builds on that cut: each entry that shares area with the taken
 * rectangle is replaced by the strips left around it. Entries are nulled during the walk and their
 * nodes removed only after it.
 */
#include "util/math/Rectangle.h"

#include "GameLib/GameLib.h"

#include <algorithm>

using GameLib::Math::Vector2;

namespace Math {

bool Rectangle::contains(const Vector2& p) const {
  return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
}

Vector2 Rectangle::clamp(const Vector2& p) const {
  // std::clamp needs its upper bound to be no less than its lower one; the inner max ensures that,
  // so a rectangle with max below min yields min.
  return Vector2(std::clamp(p.x, min.x, std::max(min.x, max.x)), std::clamp(p.y, min.y, std::max(min.y, max.y)));
}

void Rectangle::corners(Vector2 out[4]) const {
  out[0] = Vector2(min.x, max.y);
  out[1] = Vector2(max.x, max.y);
  out[2] = Vector2(max.x, min.y);
  out[3] = Vector2(min.x, min.y);
}

bool Rectangle::touchesCircle(const Circle& circle) const {
  Vector2 corner[4];
  corners(corner);
  // A small circle wholly inside meets no edge, so the test of its centre has to find it.
  if (polygonContains(corner, 4, circle.centre) || pointInCircle(corner[0], circle.centre, circle.radius)) {
    return true;
  }
  for (int i = 0; i < 4; ++i) {
    if (segmentTouchesCircle(corner[i], corner[(i + 1) % 4], circle.centre, circle.radius)) {
      return true;
    }
  }
  return false;
}

bool Rectangle::touchesSegment(const Segment& segment) const {
  if (contains(segment.a) || contains(segment.b)) {
    return true;
  }
  // With both ends outside, a segment that crosses the rectangle parts the two ends of at least
  // one diagonal, so two tests replace four edge tests.
  return segmentsIntersect(segment, Segment(min, max)) ||
         segmentsIntersect(segment, Segment(Vector2(min.x, max.y), Vector2(max.x, min.y)));
}

int Rectangle::overlap(const Rectangle& a, const Rectangle& b) {
  const float commonWidth = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
  const float commonHeight = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
  // Written as negated comparisons so that a NaN coordinate difference also counts as apart.
  if (!(commonWidth >= 0.f) || !(commonHeight >= 0.f)) {
    return apart;
  }
  if (commonWidth == 0.f || commonHeight == 0.f) {
    return touching;
  }
  return overlapping;
}

bool Rectangle::subtract(const Rectangle& a, const Rectangle& b, Pieces& out) {
  out.count = 0;
  if (overlap(a, b) != overlapping) {
    return false;
  }
  // Taking (4, 4)-(6, 6) out of (0, 0)-(10, 10) leaves x 0..4, y 0..4, y 6..10 and x 6..10, each
  // at full length on the other axis.
  const Rectangle strips[4] = {
      Rectangle(a.min.x, a.min.y, b.min.x, a.max.y), // left
      Rectangle(a.min.x, a.min.y, a.max.x, b.min.y), // bottom
      Rectangle(a.min.x, b.max.y, a.max.x, a.max.y), // top
      Rectangle(b.max.x, a.min.y, a.max.x, a.max.y), // right
  };
  for (const Rectangle& strip : strips) {
    // Where b reaches a's edge or beyond, that side's strip has a width or height of 0 or less and
    // is left out.
    if (strip.width() > 0.f && strip.height() > 0.f) {
      out.pieces[out.count++] = strip;
    }
  }
  return true;
}

void FreeSpaceList::setTo(const Rectangle& rectangle) {
  clear();
  add(rectangle);
}

void FreeSpaceList::subtract(const Rectangle& r) {
  int entries = 0;
  for (Node* node = first(); node; node = node->next) {
    entries += node->value != nullptr;
  }
  bool replaced = false;
  int dropped = 0;
  // Pieces appended during the walk are visited too; they never overlap r
  // with area, so they pass unchanged and the walk ends.
  for (Node* node = first(); node; node = node->next) {
    Rectangle::Pieces pieces;
    if (node->value == nullptr || !Rectangle::subtract(*node->value, r, pieces)) {
      continue;
    }
    delete node->value;
    // The node stays linked with a null value, so node->next still works and the counting and
    // cutting skip it until purgeNull.
    node->value = nullptr;
    // The removed entry makes room first: at 4096 entries, a cut into four strips keeps one and
    // drops three.
    --entries;
    replaced = true;
    for (const Rectangle& piece : pieces) {
      if (entries < maxEntries) {
        add(piece);
        ++entries;
      } else {
        ++dropped;
      }
    }
  }
  if (replaced) {
    purgeNull();
  }
  if (dropped > 0) {
    GameLib::cout << "free-space list: " << maxEntries << " rectangles reached, " << dropped << " pieces dropped"
                  << GameLib::endl;
  }
}

} // namespace Math
