#include "render/collision/CollisionShape.h"

#include "file/nml/NmlElement.h"

#include <algorithm>
#include <cmath>

using GameLib::Math::Matrix34;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

// (x - a)(x - b) <= 0: x lies in the range, ends in either order.
bool inRange(float x, float a, float b) { return (x - a) * (x - b) <= 0.f; }

} // namespace

bool CollisionShape::heightsOverlap(const CollisionShape& p, const CollisionShape& q) {
  return inRange(q.bottom, p.bottom, p.top) || inRange(q.top, p.bottom, p.top) || inRange(p.top, q.bottom, q.top);
}

void CollisionShape::reset() {
  clear();
  bottom = 0.f;
  top = 0.f;
}

void CollisionShape::read(const NmlElement& element) {
  reset();
  Shape::read(*element.child("shape"));
  const NmlAttribute* height = element.attribute("height");
  bottom = height->getFloat(0);
  top = height->getFloat(1);
}

bool CollisionShape::centre3D(Vector3& out) const {
  Vector2 middle;
  const bool found = centre(middle);
  out = Vector3(middle.x, middle.y, (bottom + top) * 0.5f);
  return found;
}

void CollisionShape::transform(const Matrix34& matrix) {
  Shape::transform(matrix);
  bottom = matrix.multiply(Vector3(0.f, 0.f, bottom)).z;
  top = matrix.multiply(Vector3(0.f, 0.f, top)).z;
}

bool CollisionShape::overlaps(const CollisionShape& a, const CollisionShape& b, EdgeList* edgesOfB,
                              EdgeList* edgesOfA) {
  // Emptied here as well, so that no path leaves the last test's edges.
  if (edgesOfB) {
    edgesOfB->clear();
  }
  if (edgesOfA) {
    edgesOfA->clear();
  }
  if (!heightsOverlap(a, b)) {
    return false;
  }
  // Two boxes along the axes: every cross product of the polygon test has
  // an exact sign, so it finds what their extents say. Without lists to
  // fill, the extents answer at once.
  Vector2 minA;
  Vector2 maxA;
  Vector2 minB;
  Vector2 maxB;
  if (!edgesOfA && !edgesOfB && a.isAxisAlignedBox(minA, maxA) && b.isAxisAlignedBox(minB, maxB)) {
    return minA.x <= maxB.x && minB.x <= maxA.x && minA.y <= maxB.y && minB.y <= maxA.y;
  }
  if (a.isPolygon() && b.isPolygon()) {
    return overlapsPolygon(b, edgesOfB, edgesOfA, a);
  }
  if (a.isPolygon() && b.isCircle()) {
    return overlapsCircle(a, edgesOfA, b.circle);
  }
  if (a.isCircle() && b.isPolygon()) {
    return overlapsCircle(b, edgesOfB, a.circle);
  }
  if (a.isCircle() && b.isCircle()) {
    return Math::circlesOverlap(a.circle.centre, a.circle.radius, b.circle.centre, b.circle.radius);
  }
  return false;
}
