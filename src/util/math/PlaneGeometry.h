#ifndef QM_UTIL_MATH_PLANEGEOMETRY_H
#define QM_UTIL_MATH_PLANEGEOMETRY_H

// Points, segments and circles in the ground plane (x, y), y pointing up.
// Touching counts as meeting in every test here: a point on a circle's rim
// is in the circle, segments that share only an end intersect.

#include "GameLib/Math/Vector2.h"

namespace Math {

struct Segment {
  GameLib::Math::Vector2 a;
  GameLib::Math::Vector2 b;

  Segment() = default;
  Segment(const GameLib::Math::Vector2& start, const GameLib::Math::Vector2& end) : a(start), b(end) {}
  bool operator==(const Segment& other) const { return a == other.a && b == other.b; }
};

struct Circle {
  GameLib::Math::Vector2 centre;
  float radius = 0.f;

  Circle() = default;
  Circle(const GameLib::Math::Vector2& c, float r) : centre(c), radius(r) {}
};

// u.x v.y - u.y v.x
float cross(const GameLib::Math::Vector2& u, const GameLib::Math::Vector2& v);
// (b - a) x (p - a): positive when p lies left of the segment's direction.
float side(const Segment& segment, const GameLib::Math::Vector2& p);

bool pointInCircle(const GameLib::Math::Vector2& p, const GameLib::Math::Vector2& centre, float radius);
bool circlesOverlap(const GameLib::Math::Vector2& centre1, float radius1, const GameLib::Math::Vector2& centre2,
                    float radius2);
// a or b in the circle, or the line ab passes within the radius of the
// centre at a point between a and b.
bool segmentTouchesCircle(const GameLib::Math::Vector2& a, const GameLib::Math::Vector2& b,
                          const GameLib::Math::Vector2& centre, float radius);

// Whether the convex polygon (count >= 3 vertices, either winding) contains
// p: the edge cross products never take both signs, so points on an edge are
// inside. Fewer than 3 vertices contain nothing.
bool polygonContains(const GameLib::Math::Vector2* vertices, int count, const GameLib::Math::Vector2& p);

// t's ends lie on opposite sides of s's line, or exactly one of them on it.
bool straddles(const Segment& s, const Segment& t);
// Each straddles the other, or all four ends lie on one line and the
// segments overlap or touch along it.
bool segmentsIntersect(const Segment& s, const Segment& t);

// The squared distance from p to the infinite line through the segment; for
// a segment of length 0, the squared distance to its point.
float distanceToLineSquared(const Segment& segment, const GameLib::Math::Vector2& p);
// The foot of the perpendicular from p when it falls between the ends, else
// the nearer end (the start for a segment of length 0).
GameLib::Math::Vector2 closestPointOnSegment(const Segment& segment, const GameLib::Math::Vector2& p);
// The meeting point of the two infinite lines; false and (0, 0) when they
// are parallel (a segment of length 0 counts as parallel to everything).
bool lineIntersection(const Segment& s, const Segment& t, GameLib::Math::Vector2& point);
// The two points where the line through point along direction crosses the
// circle, the one further back along direction first; false (points left
// unchanged) when the line misses the circle or direction is zero. A line
// that grazes the rim gives the same point twice.
bool lineCircleIntersections(const GameLib::Math::Vector2& direction, const GameLib::Math::Vector2& point,
                             const Circle& circle, GameLib::Math::Vector2& first, GameLib::Math::Vector2& second);

} // namespace Math

#endif
