/*
 * Answers plane queries about segments, circles and polygons, mostly from the signs and sizes of
 * 2D cross products. The side test feeds the segment intersection tests, and the squared distance
 * to a line feeds the segment-circle test. Distances are compared squared to avoid square roots.
 * Comparisons with zero are exact, with no tolerance, so nearly parallel or nearly touching input
 * is decided by float rounding.
 */
#include "util/math/PlaneGeometry.h"

#include "GameLib/Math/Functions.h"

#include <cmath>

using GameLib::Math::Vector2;

namespace Math {

float cross(const Vector2& u, const Vector2& v) { return u.x * v.y - u.y * v.x; }

// Positive when p is counter-clockwise from a towards b, with y up: for a (0,0), b (1,0) and p
// (0,1) it is 1. Zero means p is on the line.
float side(const Segment& segment, const Vector2& p) { return cross(segment.b - segment.a, p - segment.a); }

bool pointInCircle(const Vector2& p, const Vector2& centre, float radius) {
  return (p - centre).squareLength() <= radius * radius;
}

bool circlesOverlap(const Vector2& centre1, float radius1, const Vector2& centre2, float radius2) {
  const float reach = radius1 + radius2;
  return (centre1 - centre2).squareLength() <= reach * reach;
}

bool segmentTouchesCircle(const Vector2& a, const Vector2& b, const Vector2& centre, float radius) {
  // With both ends outside, the circle can only be reached by the interior of the segment, which
  // the remaining tests decide.
  if (pointInCircle(a, centre, radius) || pointInCircle(b, centre, radius)) {
    return true;
  }
  const Vector2 direction = b - a;
  if (distanceToLineSquared(Segment(a, b), centre) > radius * radius) {
    return false;
  }
  // The foot of the perpendicular lies between a and b.
  return dot(centre - a, direction) * dot(centre - b, direction) <= 0.f;
}

// Expects a convex polygon in either winding: p is inside when no two edges see it on opposite
// sides. Points on an edge count as inside.
bool polygonContains(const Vector2* vertices, int count, const Vector2& p) {
  if (count < 3) {
    return false;
  }
  bool positive = false;
  bool negative = false;
  for (int i = 0; i < count; ++i) {
    const Vector2& from = vertices[i];
    const Vector2& to = vertices[(i + 1) % count];
    const float c = cross(to - from, p - from);
    if (c > 0.f) {
      positive = true;
    } else if (c < 0.f) {
      negative = true;
    } else if (c != 0.f) {
      return false; // NaN: a degenerate case contains nothing
    }
    if (positive && negative) {
      return false;
    }
  }
  return true;
}

bool straddles(const Segment& s, const Segment& t) {
  const float first = side(s, t.a);
  const float second = side(s, t.b);
  if ((first > 0.f && second < 0.f) || (first < 0.f && second > 0.f)) {
    return true;
  }
  // One end exactly on the line counts as straddling; both ends on it do not, which leaves
  // collinear segments to segmentsIntersect.
  return (first == 0.f) != (second == 0.f);
}

namespace {

// p lies between the ends of s, for a p already on s's line.
bool between(const Segment& s, const Vector2& p) { return dot(p - s.a, p - s.b) <= 0.f; }

} // namespace

bool segmentsIntersect(const Segment& s, const Segment& t) {
  if (straddles(s, t) && straddles(t, s)) {
    return true;
  }
  const bool collinear = side(s, t.a) == 0.f && side(s, t.b) == 0.f && side(t, s.a) == 0.f && side(t, s.b) == 0.f;
  if (!collinear) {
    return false;
  }
  // Collinear segments meet when an end of one lies within the other. For (0,0)-(4,0) and
  // (2,0)-(6,0), the first test gives 2 * -2 = -4, a hit.
  return between(s, t.a) || between(s, t.b) || between(t, s.a) || between(t, s.b);
}

float distanceToLineSquared(const Segment& segment, const Vector2& p) {
  const Vector2 direction = segment.b - segment.a;
  const float lengthSquared = direction.squareLength();
  if (lengthSquared == 0.f) {
    return (p - segment.a).squareLength();
  }
  // The cross product is the segment's length times the distance, so squaring and dividing by the
  // squared length needs no root.
  const float c = cross(direction, p - segment.a);
  return c * c / lengthSquared;
}

Vector2 closestPointOnSegment(const Segment& segment, const Vector2& p) {
  const Vector2 direction = segment.b - segment.a;
  const float lengthSquared = direction.squareLength();
  if (lengthSquared == 0.f) {
    return segment.a;
  }
  const float t = dot(p - segment.a, direction) / lengthSquared;
  if (t >= 0.f && t <= 1.f) {
    return segment.a + direction * t;
  }
  return (p - segment.a).squareLength() <= (p - segment.b).squareLength() ? segment.a : segment.b;
}

bool lineIntersection(const Segment& s, const Segment& t, Vector2& point) {
  const Vector2 d1 = s.b - s.a;
  const Vector2 d2 = t.b - t.a;
  const float denominator = cross(d1, d2);
  if (denominator != 0.f) {
    const float k = cross(t.a - s.a, d2) / denominator;
    // A tiny denominator can overflow the quotient, so such lines are treated as parallel. The
    // segments are extended to full lines, and k may lie outside 0 to 1.
    if (std::isfinite(k)) {
      point = s.a + d1 * k;
      return true;
    }
  }
  point = Vector2();
  return false;
}

bool lineCircleIntersections(const Vector2& direction, const Vector2& point, const Circle& circle, Vector2& first,
                             Vector2& second) {
  // |point + k direction - centre|² = r²: a k² + 2 b k + c = 0.
  const float a = direction.squareLength();
  if (a == 0.f) {
    return false;
  }
  const Vector2 offset = point - circle.centre;
  const float b = dot(offset, direction);
  const float c = offset.squareLength() - circle.radius * circle.radius;
  const float discriminant = b * b - a * c;
  // Written negated so that NaN is refused too; first and second stay untouched on failure.
  if (!(discriminant >= 0.f)) {
    return false;
  }
  const float root = GameLib::Math::sqrt(discriminant);
  // direction need not be unit length. For point (0,0), direction (2,0), centre (5,0) and radius
  // 1, a = 4, b = -10, c = 24 and root = 2, giving (4,0) then (6,0). A tangent gives the same
  // point twice.
  first = point + direction * ((-b - root) / a);
  second = point + direction * ((-b + root) / a);
  return true;
}

} // namespace Math
