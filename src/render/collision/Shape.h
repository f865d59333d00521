#ifndef QM_RENDER_COLLISION_SHAPE_H
#define QM_RENDER_COLLISION_SHAPE_H

// Collision shapes in the ground plane: a convex polygon of up to 16
// vertices, or a circle, or nothing.
//
// Polygons are listed clockwise seen with y up; the push-out relies on it,
// taking the left normal of an edge as its outward side. Edge i runs from
// vertex i to vertex (i + 1) mod count; a polygon of 2 vertices is a segment.
//
// nml form, one of (tested in this order):
//   rect{size w,h;}                 4 vertices (-w/2, h/2) (w/2, h/2) (w/2, -h/2) (-w/2, -h/2)
//   polygon{number n; size w,h;}    vertex k at angle -360 k / n: (cos × w/2, sin × h/2)
//   vertex x,y; vertex x,y; ...     one vertex each, in document order
//   circle{position x,y; radius r;}
// then the optional "position", "rotate" (degrees about x, y, z) and "scale"
// (percent) keys move the result by translation × Ry × Rx × Rz × scale.

#include "util/math/PlaneGeometry.h"
#include "util/math/Rectangle.h"
#include "GameLib/Math/Matrix34.h"
#include "GameLib/Math/Vector2.h"

class NmlElement;

// The edges of one shape that touch another, as an overlap test reports
// them: the first capacity entries are kept, later ones dropped.
class EdgeList {
public:
  static constexpr int capacity = 8;

  Math::Segment edges[capacity];
  int count = 0;

  void clear() { count = 0; }
  void add(const Math::Segment& edge) {
    if (count < capacity) {
      edges[count++] = edge;
    }
  }
  const Math::Segment* begin() const { return edges; }
  const Math::Segment* end() const { return edges + count; }
};

class Shape {
public:
  static constexpr int maxVertices = 16;

  GameLib::Math::Vector2 vertices[maxVertices];
  int count = 0;
  Math::Circle circle;

  bool isPolygon() const { return count > 0; }
  bool isCircle() const { return count == 0 && circle.radius != 0.f; }
  bool isEmpty() const { return count == 0 && circle.radius == 0.f; }

  // No vertices, circle (0, 0) with radius 0.
  void clear();
  // Replaces the shape by the form the element gives, then applies its
  // transform keys. An element with none of the forms, or a polygon of more
  // than 16 vertices (or "number" below 1), halts naming the file and key.
  void read(const NmlElement& element);

  // Edge i (i below count).
  Math::Segment edge(int i) const;

  // A polygon's mean vertex or a circle's centre; false (out untouched) for
  // an empty shape.
  bool centre(GameLib::Math::Vector2& out) const;
  // The component-wise extremes of the vertices, or the circle's centre ±
  // radius; false (out untouched) for an empty shape.
  bool bounds(GameLib::Math::Vector2& min, GameLib::Math::Vector2& max) const;
  // A circle's radius; a polygon's root-mean-square vertex distance from its
  // centroid; 0 when empty.
  float radius() const;

  void translate(const GameLib::Math::Vector2& v);
  // Vertices and centre as points (x, y, 0) through the matrix, keeping x and
  // y; the radius becomes |M (r, r, r)| in x and y over √2, the translation
  // left out (r × s for a turn about z with uniform scale s).
  void transform(const GameLib::Math::Matrix34& matrix);
  // The rectangle as a clockwise polygon from its top-left corner.
  void setRectangle(const Math::Rectangle& rectangle);

  // Whether this polygon (3 or more vertices) contains p, edges included.
  bool contains(const GameLib::Math::Vector2& p) const;
  // A circle by Math::segmentTouchesCircle; a polygon of 3 or more vertices
  // when it contains an end; any polygon when the segment meets one of its
  // edges 0 to count - 2 (the closing edge is not tested, so a segment shape
  // has its one edge).
  bool touchesSegment(const Math::Segment& segment) const;

  // Polygon p against polygon q. True when one (of more than 2 vertices)
  // contains the other's first vertex, or an edge of p meets an edge of q.
  // The lists that are given are emptied, then receive every meeting pair:
  // p's edge into edgesOfP and q's into edgesOfQ, in p-edge then q-edge
  // order. Without lists the test stops at the first proof.
  static bool overlapsPolygon(const Shape& p, EdgeList* edgesOfP, EdgeList* edgesOfQ, const Shape& q);
  // Polygon p against a circle: p contains the centre, p's first vertex is
  // in the circle, or an edge touches it (those edges go into edgesOfP).
  static bool overlapsCircle(const Shape& p, EdgeList* edgesOfP, const Math::Circle& circle);
  // Any two shapes, without edge lists; an empty shape overlaps nothing.
  static bool overlapsShape(const Shape& a, const Shape& b);
  // Whether this is a rectangle with its sides along the axes, finite and
  // not flat, in either winding; min and max get its corners. Two such
  // boxes overlap exactly when their extents do: every cross product of
  // the polygon tests has an exact sign for them.
  bool isAxisAlignedBox(GameLib::Math::Vector2& min, GameLib::Math::Vector2& max) const;

  // The push-out search: the smallest multiplier t (to within 0.01, in units
  // of |direction|) such that this shape moved by t × direction no longer
  // touches the obstacle (touchesSegment for an edge, the circle test of
  // overlapsShape for a circle); 0 when it does not touch it now. t doubles
  // from 4 while the shape still touches, then bisection narrows it. A shape
  // still touching after maxDoublings doublings (a zero or endless direction)
  // gives 0, no push.
  static constexpr int maxDoublings = 32;
  static constexpr int maxBisections = 64;
  float clearanceAlong(const GameLib::Math::Vector2& direction, const Math::Segment& edge) const;
  float clearanceAlong(const GameLib::Math::Vector2& direction, const Math::Circle& wall) const;

private:
  template <class Touches>
  float clearanceSearch(const GameLib::Math::Vector2& direction, Touches touches) const;
};

#endif
