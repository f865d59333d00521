/*
 * Builds, moves and tests flat collision shapes whose kind follows from their data: a count above
 * 0 makes a polygon, a count of 0 with a non-zero radius a circle, anything else an empty shape.
 * Reading picks one form, fills the vertices or the circle, and passes the result through the
 * element's matrix. The overlap tests choose a route by kind and combine containment with edge
 * contact. The push-out search runs on top of them, moving copies of the shape until a test
 * reports no contact.
 */
#include "render/collision/Shape.h"

#include "file/nml/NmlElement.h"
#include "GameLib/GameLib.h"
#include "GameLib/Math/Functions.h"

#include <algorithm>
#include <cmath>
#include <string>

using GameLib::Math::Matrix34;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

[[noreturn]] void haltTooManyVertices(const MyString& where, int count) {
  const MyString message = where + ": a shape of " + std::to_string(count) + " vertices; a shape holds 1 to " +
                           std::to_string(Shape::maxVertices);
  HALT(message.c_str());
}

} // namespace

void Shape::clear() {
  count = 0;
  circle = Math::Circle();
}

void Shape::read(const NmlElement& element) {
  // The vertex branch appends at count, so it must start from 0, and a circle must not keep an old
  // polygon's count, which would take precedence.
  clear();
  if (element.childCount("rect") > 0) {
    const NmlAttribute* size = element.child("rect")->attribute("size");
    const float halfWidth = size->getFloat(0) * 0.5f;
    const float halfHeight = size->getFloat(1) * 0.5f;
    setRectangle(Math::Rectangle(-halfWidth, -halfHeight, halfWidth, halfHeight));
  } else if (element.childCount("polygon") > 0) {
    const NmlElement* polygon = element.child("polygon");
    const NmlAttribute* number = polygon->attribute("number");
    const int n = number->getInt();
    if (n < 1 || n > maxVertices) {
      haltTooManyVertices(number->describe(), n);
    }
    const NmlAttribute* size = polygon->attribute("size");
    const float halfWidth = size->getFloat(0) * 0.5f;
    const float halfHeight = size->getFloat(1) * 0.5f;
    // With n 4 and size 2,2 the angles 0, -90, -180 and -270 give (1, 0), (0, -1), (-1, 0) and (0,
    // 1). The size is that of the ellipse through the vertices, not of their extents.
    for (int k = 0; k < n; ++k) {
      // Negative angles walk clockwise.
      const float angle = -360.f * static_cast<float>(k) / static_cast<float>(n);
      vertices[k] = Vector2(GameLib::Math::cos(angle) * halfWidth, GameLib::Math::sin(angle) * halfHeight);
    }
    count = n;
  } else if (element.attributeCount("vertex") > 0) {
    const int n = element.attributeCount("vertex");
    if (n > maxVertices) {
      haltTooManyVertices(element.describe() + ", its \"vertex\" list", n);
    }
    for (auto vertex = element.attributes("vertex"); vertex; ++vertex) {
      vertices[count++] = Vector2(vertex->getFloat(0), vertex->getFloat(1));
    }
  } else if (element.childCount("circle") > 0) {
    const NmlElement* form = element.child("circle");
    const NmlAttribute* position = form->attribute("position");
    circle.centre = Vector2(position->getFloat(0), position->getFloat(1));
    circle.radius = form->attribute("radius")->getFloat();
  } else {
    const MyString message =
        element.describe() + ": a shape needs one of \"rect\", \"polygon\", \"vertex\" and \"circle\"";
    HALT(message.c_str());
  }

  const bool moved = element.attributeCount("position") > 0;
  const bool rotated = element.attributeCount("rotate") > 0;
  const bool scaled = element.attributeCount("scale") > 0;
  if (!moved && !rotated && !scaled) {
    return;
  }
  // A later call acts on a vertex before the earlier ones: it is scaled first, then turned about
  // z, x and y, and moved last, so the position is neither scaled nor rotated.
  Matrix34 matrix;
  if (moved) {
    Vector3 position;
    element.attribute("position")->getVector3(position);
    matrix.translate(position);
  }
  if (rotated) {
    Vector3 rotation;
    element.attribute("rotate")->getVector3(rotation);
    matrix.rotateY(rotation.y);
    matrix.rotateX(rotation.x);
    matrix.rotateZ(rotation.z);
  }
  if (scaled) {
    Vector3 percent(100.f, 100.f, 100.f);
    element.attribute("scale")->getVector3(percent);
    matrix.scaleVector(Vector3(percent.x / 100.f, percent.y / 100.f, percent.z / 100.f));
  }
  transform(matrix);
}

// With count 4, edge 3 runs from vertex 3 back to vertex 0; with count 2, edge 1 is edge 0
// reversed. A count of 0 would divide by zero, so callers look at count first.
Math::Segment Shape::edge(int i) const { return Math::Segment(vertices[i], vertices[(i + 1) % count]); }

bool Shape::centre(Vector2& out) const {
  if (count > 0) {
    Vector2 sum;
    for (int i = 0; i < count; ++i) {
      sum += vertices[i];
    }
    out = sum * (1.f / static_cast<float>(count));
    return true;
  }
  if (circle.radius != 0.f) {
    out = circle.centre;
    return true;
  }
  return false;
}

bool Shape::bounds(Vector2& min, Vector2& max) const {
  if (count > 0) {
    min = max = vertices[0];
    for (int i = 1; i < count; ++i) {
      min.x = std::min(min.x, vertices[i].x);
      min.y = std::min(min.y, vertices[i].y);
      max.x = std::max(max.x, vertices[i].x);
      max.y = std::max(max.y, vertices[i].y);
    }
    return true;
  }
  if (circle.radius != 0.f) {
    const Vector2 reach(circle.radius, circle.radius);
    min = circle.centre - reach;
    max = circle.centre + reach;
    return true;
  }
  return false;
}

// Not a bounding radius: on uneven polygons some vertices lie farther out. A 6 by 8 rectangle has
// its corners 5 from the middle, so the sum is 100 and the result 5.
float Shape::radius() const {
  if (count > 0) {
    Vector2 middle;
    centre(middle);
    float sum = 0.f;
    for (int i = 0; i < count; ++i) {
      sum += (vertices[i] - middle).squareLength();
    }
    return GameLib::Math::sqrt(sum / static_cast<float>(count));
  }
  return circle.radius;
}

void Shape::translate(const Vector2& v) {
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      vertices[i] += v;
    }
  } else {
    circle.centre += v;
  }
}

void Shape::transform(const Matrix34& matrix) {
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      const Vector3 p = matrix.multiply(Vector3(vertices[i].x, vertices[i].y, 0.f));
      vertices[i] = Vector2(p.x, p.y);
    }
    return;
  }
  const Vector3 c = matrix.multiply(Vector3(circle.centre.x, circle.centre.y, 0.f));
  circle.centre = Vector2(c.x, c.y);
  const float r = circle.radius;
  // With r 3 and a uniform scale of 2, reach is (6, 6, 6); the root of 72 is about 8.49, and the
  // factor below brings it to 6. Under uneven scaling the shape stays a circle.
  const Vector3 reach = matrix.multiplyDirection(Vector3(r, r, r));
  // |(r, r)| is r √2 before the transform.
  circle.radius = GameLib::Math::sqrt(reach.x * reach.x + reach.y * reach.y) * 0.70710678f;
}

void Shape::setRectangle(const Math::Rectangle& rectangle) {
  rectangle.corners(vertices);
  count = 4;
  circle = Math::Circle();
}

bool Shape::contains(const Vector2& p) const { return Math::polygonContains(vertices, count, p); }

bool Shape::touchesSegment(const Math::Segment& segment) const {
  if (count == 0) {
    return circle.radius != 0.f && Math::segmentTouchesCircle(segment.a, segment.b, circle.centre, circle.radius);
  }
  // Catches a segment lying wholly inside, which meets no edge. It also makes up for the closing
  // edge skipped below: a segment entering a convex polygon there either ends inside or leaves
  // through another edge.
  if (count >= 3 && (contains(segment.a) || contains(segment.b))) {
    return true;
  }
  // Edges 0 to count - 2: the closing edge is left out, so that a segment
  // shape (2 vertices) tests its one edge once.
  for (int i = 0; i + 1 < count; ++i) {
    if (Math::segmentsIntersect(segment, edge(i))) {
      return true;
    }
  }
  return false;
}

bool Shape::overlapsPolygon(const Shape& p, EdgeList* edgesOfP, EdgeList* edgesOfQ, const Shape& q) {
  if (edgesOfP) {
    edgesOfP->clear();
  }
  if (edgesOfQ) {
    edgesOfQ->clear();
  }
  if (p.count == 0 || q.count == 0) {
    return false;
  }
  const bool collecting = edgesOfP || edgesOfQ;
  bool result = false;
  // One vertex is enough: when no edges meet, a polygon lies wholly inside the other or wholly
  // outside. When collecting, the edge loop still has to run, and a true result may come with
  // empty lists.
  if ((p.count > 2 && p.contains(q.vertices[0])) || (q.count > 2 && q.contains(p.vertices[0]))) {
    if (!collecting) {
      return true;
    }
    result = true;
  }
  for (int i = 0; i < p.count; ++i) {
    const Math::Segment e = p.edge(i);
    for (int j = 0; j < q.count; ++j) {
      const Math::Segment f = q.edge(j);
      if (!Math::segmentsIntersect(f, e)) {
        continue;
      }
      if (!collecting) {
        return true;
      }
      result = true;
      // An edge of p that meets two edges of q is entered twice, so that equal indices in the two
      // lists form a pair.
      if (edgesOfP) {
        edgesOfP->add(e);
      }
      if (edgesOfQ) {
        edgesOfQ->add(f);
      }
    }
  }
  return result;
}

bool Shape::overlapsCircle(const Shape& p, EdgeList* edgesOfP, const Math::Circle& circle) {
  if (edgesOfP) {
    edgesOfP->clear();
  }
  if (p.count == 0) {
    return false;
  }
  bool result = false;
  // Covers a circle lying inside the polygon, where no edge need come within reach of the centre.
  // The list can then stay empty although the result is true.
  if (p.contains(circle.centre) || Math::pointInCircle(p.vertices[0], circle.centre, circle.radius)) {
    if (!edgesOfP) {
      return true;
    }
    result = true;
  }
  for (int i = 0; i < p.count; ++i) {
    const Math::Segment e = p.edge(i);
    if (!Math::segmentTouchesCircle(e.a, e.b, circle.centre, circle.radius)) {
      continue;
    }
    if (!edgesOfP) {
      return true;
    }
    result = true;
    edgesOfP->add(e);
  }
  return result;
}

bool Shape::isAxisAlignedBox(Vector2& min, Vector2& max) const {
  if (count != 4) {
    return false;
  }
  const Vector2* v = vertices;
  // The two patterns differ in whether the first side is horizontal or vertical. The comparisons
  // are exact, so a turned box whose coordinates differ by rounding does not count.
  const bool rowsFirst = v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x;
  const bool columnsFirst = v[0].x == v[1].x && v[1].y == v[2].y && v[2].x == v[3].x && v[3].y == v[0].y;
  if (!rowsFirst && !columnsFirst) {
    return false;
  }
  // Corners 0 and 2 are opposite in both patterns. min and max are overwritten even when the last
  // test then rejects a flat or infinite box.
  min = Vector2(std::min(v[0].x, v[2].x), std::min(v[0].y, v[2].y));
  max = Vector2(std::max(v[0].x, v[2].x), std::max(v[0].y, v[2].y));
  return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) && std::isfinite(max.y) &&
         min.x < max.x && min.y < max.y;
}

bool Shape::overlapsShape(const Shape& a, const Shape& b) {
  if (a.isPolygon() && b.isPolygon()) {
    return overlapsPolygon(b, nullptr, nullptr, a);
  }
  if (a.isPolygon() && b.isCircle()) {
    return overlapsCircle(a, nullptr, b.circle);
  }
  if (a.isCircle() && b.isPolygon()) {
    return overlapsCircle(b, nullptr, a.circle);
  }
  if (a.isCircle() && b.isCircle()) {
    return Math::circlesOverlap(a.circle.centre, a.circle.radius, b.circle.centre, b.circle.radius);
  }
  return false;
}

template <class Touches>
float Shape::clearanceSearch(const Vector2& direction, Touches touches) const {
  auto touchesAt = [&](float t) {
    // Each trial moves a fresh copy from the starting place, so rounding does not build up over
    // the steps.
    Shape moved = *this;
    moved.translate(direction * t);
    return touches(moved);
  };
  if (!touches(*this)) {
    return 0.f;
  }
  float lo = 0.f;
  float hi = 4.f;
  // After this loop lo still touches and hi is clear. If contact ends at 10.5, then 4 and 8 touch
  // and 16 is clear, leaving 8 to 16; ten halvings bring that width below 0.01.
  for (int doubling = 0; touchesAt(hi); ++doubling) {
    if (doubling == maxDoublings) {
      return 0.f;
    }
    lo = hi;
    hi *= 2.f;
  }
  for (int step = 0; step < maxBisections && hi - lo > 0.01f; ++step) {
    const float middle = (lo + hi) * 0.5f;
    // Far out, neighbouring floats lie more than 0.01 apart (about 0.0156 from 131072 on), so the
    // width test cannot be met; the middle then rounds to one of the ends.
    if (middle == lo || middle == hi) {
      break; // no more precision
    }
    if (touchesAt(middle)) {
      lo = middle;
    } else {
      hi = middle;
    }
  }
  return hi;
}

float Shape::clearanceAlong(const Vector2& direction, const Math::Segment& edge) const {
  return clearanceSearch(direction, [&](const Shape& s) { return s.touchesSegment(edge); });
}

float Shape::clearanceAlong(const Vector2& direction, const Math::Circle& wall) const {
  Shape obstacle;
  // Its count stays 0, so overlapsShape treats it as a circle; a wall of radius 0 is empty and
  // gives 0.
  obstacle.circle = wall;
  return clearanceSearch(direction, [&](const Shape& s) { return overlapsShape(s, obstacle); });
}
