/*
 * Collects what a body touches in a frame and computes how far it must move to get free. The add
 * methods sort objects and map chips by mask into fixed lists; softPush sums the repulsion of the
 * repellers, and hardPush works out the displacement off the walls. hardPush first asks
 * estimatePush for one combined move and otherwise goes wall by wall, a PushCone remembering which
 * directions are already closed. setShape has to come before all of these, since they measure from
 * the stored shape, and clearContacts has to run between passes or old walls keep pushing. Both
 * push methods only return their result; storing and applying it is left to the caller.
 */
#include "battle/world/CollisionBody.h"

#include "battle/world/WorldObject.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Math/Vector3.h"

#include <algorithm>
#include <limits>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

// The margin kept between a circular body and what it is pushed out of.
constexpr float circleMargin = 0.01f;

bool isZero(const Vector2& v) { return v.x == 0.f && v.y == 0.f; }

// Normals within about 11.3° of an axis (a component under a fifth of the
// other) snap to it, so that slightly slanted walls push straight.
Vector2 snapToAxis(Vector2 n) {
  // Comparing squares needs no signs or roots: 0.04 is 0.2 squared. (10, 1) gives 4 > 1 and
  // becomes (10, 0), while (10, 3) gives 4 against 9 and stays. A zero vector passes through
  // unchanged.
  if (0.04f * n.x * n.x > n.y * n.y) {
    n = Vector2(n.x, 0.f);
  }
  if (0.04f * n.y * n.y > n.x * n.x) {
    n = Vector2(0.f, n.y);
  }
  return n;
}

// How a circle body moves along d off a wall circle: to the first point of
// its centre's line at distance r + ρ + margin from the wall's centre that
// lies ahead along d (the first one when neither is ahead), or, when
// nearest is set, the point of the two nearer to the centre (the second on
// ties). Zero when the circles do not overlap.
Vector2 circleOffCircle(const Math::Circle& body, const Vector2& d, const Math::Circle& wall, bool nearest) {
  if (!Math::circlesOverlap(body.centre, body.radius, wall.centre, wall.radius)) {
    return Vector2();
  }
  Vector2 first;
  Vector2 second;
  // With a body of radius 1 at (2.5, 0), a wall of radius 2 at the origin and d = (1, 0), the
  // reach is 3.01. The line meets it at x = 3.01 and x = -3.01, and the point ahead gives a push
  // of (0.51, 0).
  const Math::Circle reach(wall.centre, body.radius + wall.radius + circleMargin);
  if (!Math::lineCircleIntersections(d, body.centre, reach, first, second)) {
    return Vector2();
  }
  Vector2 target;
  if (nearest) {
    target = (first - body.centre).squareLength() < (second - body.centre).squareLength() ? first : second;
  } else if (dot(first - body.centre, d) >= 0.f) {
    target = first;
  } else if (dot(second - body.centre, d) >= 0.f) {
    target = second;
  } else {
    target = first;
  }
  return target - body.centre;
}

// How a circle body moves along d off a wall edge: the edge is moved by the
// radius and the margin toward d and the centre's line meets it; past the
// edge's ends, the rounded caps about the ends decide; failing those, the
// bisection search. Zero when the circle does not touch the edge.
Vector2 circleOffEdge(const Math::Circle& body, const Vector2& d, const Math::Segment& edge) {
  const Vector2& a = edge.a;
  const Vector2& b = edge.b;
  const Vector2& c = body.centre;
  if (!Math::segmentTouchesCircle(a, b, c, body.radius)) {
    return Vector2();
  }
  const float reach = body.radius + circleMargin;
  const Vector2 along = b - a;
  Vector2 normal = Vector2(-along.y, along.x).normalized();
  // The edge is shifted to the side d points to, so the same edge can be left on either side.
  // edgePush relies on this when it tries -n.
  if (dot(normal, d) < 0.f) {
    normal = -normal;
  }
  const Vector2 movedA = a + normal * reach;
  const Vector2 movedB = b + normal * reach;
  Vector2 crossing;
  // The dot product is negative while the crossing lies between the moved ends: for ends at 0 and
  // 10, a crossing at 4 gives -4 * 6 = -24, one at 12 gives -12 * -2 = 24 and is left to the caps.
  if (Math::lineIntersection(Math::Segment(c, c + d), Math::Segment(movedA, movedB), crossing) &&
      dot(movedA - crossing, movedB - crossing) <= 0.f) {
    return crossing - c;
  }
  Vector2 points[2];
  if (Math::lineCircleIntersections(d, c, Math::Circle(b, reach), points[0], points[1])) {
    for (const Vector2& p : points) {
      // Only the half of the cap beyond the edge's end counts, and only a point ahead along d; the
      // other half lies beside the edge itself.
      if (dot(p - b, along) >= 0.f && dot(p - c, d) >= 0.f) {
        return p - c;
      }
    }
  }
  if (Math::lineCircleIntersections(d, c, Math::Circle(a, reach), points[0], points[1])) {
    for (const Vector2& p : points) {
      if (dot(p - a, along) <= 0.f && dot(p - c, d) >= 0.f) {
        return p - c;
      }
    }
  }
  Shape round;
  round.circle = body;
  return d * round.clearanceAlong(d, edge);
}

// The push out of an edge along the direction the cone gives (or its
// opposite when that is as good and shorter).
Vector2 edgePush(const CollisionShape& moved, const Math::Segment& edge, const PushCone& cone) {
  const PushDirection normal = cone.edgeNormal(edge);
  const Vector2 n = normal.direction;
  // A zero direction means the cone closes both ways. The zero push that follows makes hardPush
  // mark the wall as done.
  if (isZero(n)) {
    return Vector2();
  }
  if (moved.isCircle()) {
    Vector2 push = circleOffEdge(moved.circle, n, edge);
    if (normal.ambiguous) {
      const Vector2 back = circleOffEdge(moved.circle, -n, edge);
      if (back.squareLength() < push.squareLength()) {
        push = back;
      }
    }
    return push;
  }
  // Searched along the unit normal, so that the push is found to 0.01
  // units whatever the edge's length.
  const Vector2 unit = n.normalized();
  // Along a unit vector the clearance is a distance, so t and back can be compared directly.
  const float t = moved.clearanceAlong(unit, edge);
  if (normal.ambiguous) {
    const float back = moved.clearanceAlong(-unit, edge);
    if (back < t) {
      return -unit * back;
    }
  }
  return unit * t;
}

Vector2 circlePush(const CollisionShape& moved, const Math::Circle& circle, const Vector2& centre,
                   const PushCone& cone) {
  const PushDirection away = cone.awayFrom(circle, centre);
  const Vector2 n = away.direction;
  if (isZero(n)) {
    return Vector2();
  }
  if (moved.isCircle()) {
    // The ambiguity is handed on as nearest, which already weighs both directions, so no second
    // call with -n is needed as in edgePush.
    return circleOffCircle(moved.circle, n, circle, away.ambiguous);
  }
  const Vector2 unit = n.normalized();
  const float t = moved.clearanceAlong(unit, circle);
  if (away.ambiguous) {
    const float back = moved.clearanceAlong(-unit, circle);
    if (back < t) {
      return -unit * back;
    }
  }
  return unit * t;
}

} // namespace

void ContactBlock::addEdge(const Math::Segment& edge, int priority) {
  if (edgeCount < capacity) {
    edges[edgeCount++] = WallEdge{edge.a, edge.b, priority};
  }
}

void ContactBlock::addCircle(const Math::Circle& circle, int priority) {
  if (circleCount < capacity) {
    circles[circleCount++] = WallCircle{circle.centre, circle.radius, priority};
  }
}

// Keeps the half-plane to the left of the segment. A segment along (1, 0) gives first (1, 0) and
// second (-1, 0), the upper half. Adding one along (0, 1) moves first to (0, 1) and leaves the
// upper left quarter. first only ever turns counter-clockwise and second clockwise, so the cone
// cannot widen. A segment of no length changes nothing.
void PushCone::add(const Math::Segment& segment) {
  const Vector2 p = segment.b - segment.a;
  if (isEmpty()) {
    first = p;
    second = -p;
    return;
  }
  if (Math::cross(first, p) > 0.f) {
    first = p;
  }
  if (Math::cross(second, -p) < 0.f) {
    second = -p;
  }
}

PushDirection PushCone::clamp(const Vector2& v) const {
  if (isEmpty()) {
    return PushDirection{v, false};
  }
  if (dot(first, v) < 0.f && dot(second, v) < 0.f) {
    return PushDirection{};
  }
  if (Math::cross(first, v) >= 0.f && Math::cross(second, v) <= 0.f) {
    return PushDirection{v, false};
  }
  const Vector2 u = first.normalized();
  const Vector2 w = second.normalized();
  // The bisector decides which side is nearer. When the sides are opposite their sum is zero, and
  // the left perpendicular of first, which points into the half-plane, stands in for it.
  Vector2 middle = u + w;
  if (isZero(middle)) {
    middle = Vector2(-u.y, u.x);
  }
  // With the sides (1, 0) and (-1, 0) the bisector is (0, 1). v = (1, -1) gives k = -1 and slides
  // along first; v = (0, -1) gives 0, both sides are equally near, and the result is marked
  // ambiguous so that the caller tries the opposite as well.
  const float k = Math::cross(middle, v);
  if (k < 0.f) {
    return PushDirection{u, false};
  }
  if (k > 0.f) {
    return PushDirection{w, false};
  }
  return PushDirection{u, true};
}

// The order of the segment's ends matters: swapping a and b reverses the push.
PushDirection PushCone::edgeNormal(const Math::Segment& segment) const {
  const Vector2 along = segment.b - segment.a;
  return clamp(snapToAxis(Vector2(-along.y, along.x)));
}

PushDirection PushCone::awayFrom(const Math::Circle& circle, const Vector2& point) const {
  return clamp(snapToAxis(point - circle.centre));
}

void CollisionBody::reset() {
  setShape(CollisionShape());
  groupMask = 0;
  priority = 2;
  ownerObject = nullptr;
  collideMask = 0;
  reactMask = 0;
  boundMask = 0;
  staticCollideMask = 0;
  staticReactMask = 0;
  staticBoundMask = 0;
  clearContacts();
}

void CollisionBody::setShape(const CollisionShape& frameShape) {
  mShape = frameShape;
  // An empty shape gets a reversed box, so no bounds of an earlier frame remain.
  if (!mShape.bounds(mBoundsMin, mBoundsMax)) {
    mBoundsMin = Vector2(0.f, 0.f);
    mBoundsMax = Vector2(-1.f, -1.f);
  }
  Vector2 min;
  Vector2 max;
  mAxisAlignedBox = mShape.isAxisAlignedBox(min, max);
}

// Only the counts are reset; old pointers and points stay in the arrays, so readers must stop at
// the counts.
void CollisionBody::clearContacts() {
  contactCount = 0;
  mapHits = 0;
  walls.clear();
  repellerCount = 0;
  push = Vector2();
}

bool CollisionBody::hasContact(const WorldObject* object) const {
  return std::find(contacts, contacts + contactCount, object) != contacts + contactCount;
}

Vector2 CollisionBody::centre() const {
  Vector2 c;
  mShape.centre(c);
  return c;
}

void CollisionBody::addRepeller(const Vector2& point) {
  if (repellerCount < repellerCapacity) {
    repellers[repellerCount++] = point;
  }
}

// Walls win over repelling: with collideMask 3, reactMask 1 and boundMask 3, a group of 1 gives
// walls and a group of 2 a repeller. Only the contact list is checked for duplicates, so a second
// call for the same object would add its walls again. A full contact list does not keep walls out.
void CollisionBody::addContacts(WorldObject& other, const EdgeList* edgesOfOther) {
  const CollisionBody& them = other.body;
  if ((collideMask & them.groupMask) == 0) {
    return;
  }
  if (contactCount < contactCapacity && !hasContact(&other)) {
    contacts[contactCount++] = &other;
  }
  if ((them.groupMask & reactMask) != 0) {
    if (edgesOfOther) {
      for (const Math::Segment& edge : *edgesOfOther) {
        walls.addEdge(edge, them.priority);
      }
    }
    if (them.shape().isCircle()) {
      walls.addCircle(them.shape().circle, them.priority);
    }
  } else if ((them.groupMask & boundMask) != 0) {
    Vector2 c;
    if (them.shape().centre(c)) {
      addRepeller(c);
    }
  }
}

void CollisionBody::addMapContacts(const MapContacts& found) {
  // The counts are limited to the arrays' capacity, so the loops cannot read outside them.
  const int segments = std::clamp(found.segmentCount, 0, MapContacts::capacity);
  const int circles = std::clamp(found.circleCount, 0, MapContacts::capacity);
  for (int i = 0; i < segments; ++i) {
    const MapContacts::Segment& wall = found.segments[i];
    // Each wall found counts as a hit, even when neither mask below accepts it.
    mapHits += 1;
    if ((wall.mask & staticReactMask) != 0) {
      walls.addEdge(wall.segment, mapWallPriority);
    } else if ((wall.mask & staticBoundMask) != 0) {
      addOneWayEdge(wall.segment);
    }
  }
  for (int i = 0; i < circles; ++i) {
    const MapContacts::Circle& wall = found.circles[i];
    mapHits += 1;
    if ((wall.mask & staticReactMask) != 0) {
      walls.addCircle(wall.circle, mapWallPriority);
    } else if ((wall.mask & staticBoundMask) != 0) {
      addRepeller(wall.circle.centre);
    }
  }
}

void CollisionBody::addOneWayEdge(const Math::Segment& segment) {
  const Vector2 c = centre();
  // A centre on the line or on its other side adds nothing, so the body passes freely from there.
  if (Math::side(segment, c) > 0.f && repellerCount < repellerCapacity) {
    repellers[repellerCount++] = Math::closestPointOnSegment(segment, c);
  }
}

Vector2 CollisionBody::softPush() const {
  Vector2 p;
  if (repellerCount == 0) {
    return p;
  }
  const Vector2 c = centre();
  const float radius = mShape.radius();
  for (int i = 0; i < repellerCount; ++i) {
    const Vector2 d = c - repellers[i];
    const float s = d.squareLength();
    // Closer than about 0.32 the difference gives no usable direction and the division below would
    // blow up.
    if (s < 0.1f) {
      Vector3 direction;
      RandomUtil::direction(direction, RandomUtil::generator(), -180.f, 180.f, 0.f, 0.f);
      p += Vector2(direction.x, direction.y) * radius;
    } else {
      // d still has its length, so dividing by the square leaves 1.5 R / distance: with R = 10 and
      // d = (5, 0) the factor is 15 / 25 = 0.6 and the push (3, 0).
      p += d * (1.5f * radius / s);
    }
  }
  return p;
}

Vector2 CollisionBody::estimatePush() const {
  const Vector2 c = centre();
  // An empty cone clamps nothing, so each wall gives its snapped direction unaltered.
  const PushCone open;
  Vector2 sum;
  // Normalising a zero direction gives zero, which leaves it out of the sum.
  for (int i = 0; i < walls.edgeCount; ++i) {
    const WallEdge& wall = walls.edges[i];
    sum += open.edgeNormal(Math::Segment(wall.a, wall.b)).direction.normalized();
  }
  for (int i = 0; i < walls.circleCount; ++i) {
    const WallCircle& wall = walls.circles[i];
    sum += open.awayFrom(Math::Circle(wall.centre, wall.radius), c).direction.normalized();
  }
  // Walls facing each other cancel out and leave no common direction; hardPush then has to go wall
  // by wall. The negated test also stops a sum that is not a number.
  if (!(sum.squareLength() > 0.f)) {
    return Vector2();
  }
  // Counted in multiples of sum, not in units: clearanceAlong returns such a factor, while the
  // circle helpers return a displacement that has to be divided by the length of sum. For sum (1,
  // 1) and a needed move of 2.83 the factor is 2 and the result (2, 2).
  float largest = 0.f;
  if (mShape.isCircle()) {
    const float length = sum.length();
    for (int i = 0; i < walls.edgeCount; ++i) {
      const WallEdge& wall = walls.edges[i];
      largest = std::max(largest, circleOffEdge(mShape.circle, sum, Math::Segment(wall.a, wall.b)).length() / length);
    }
    for (int i = 0; i < walls.circleCount; ++i) {
      const WallCircle& wall = walls.circles[i];
      const Math::Circle obstacle(wall.centre, wall.radius);
      largest = std::max(largest, circleOffCircle(mShape.circle, sum, obstacle, false).length() / length);
    }
  } else {
    for (int i = 0; i < walls.edgeCount; ++i) {
      const WallEdge& wall = walls.edges[i];
      largest = std::max(largest, mShape.clearanceAlong(sum, Math::Segment(wall.a, wall.b)));
    }
    for (int i = 0; i < walls.circleCount; ++i) {
      const WallCircle& wall = walls.circles[i];
      largest = std::max(largest, mShape.clearanceAlong(sum, Math::Circle(wall.centre, wall.radius)));
    }
  }
  return sum * largest;
}

Vector2 CollisionBody::hardPush() const {
  const int wallCount = walls.count();
  if (wallCount == 0) {
    return Vector2();
  }
  const Vector2 estimate = estimatePush();
  // With a single wall the sum is that wall's own direction, so there is nothing to combine or
  // slide along.
  if (wallCount == 1) {
    return estimate;
  }
  const float estimateSquare = estimate.squareLength();
  Vector2 total;
  PushCone cone;
  bool edgeDone[ContactBlock::capacity] = {};
  bool circleDone[ContactBlock::capacity] = {};
  bool firstPass = true;
  // Each pass either ends the resolution or marks one more wall done.
  for (;;) {
    bool anyLeft = false;
    int level = 0;
    for (int i = 0; i < walls.edgeCount; ++i) {
      // The first wall left sets the level whatever its value, so priorities below zero work too.
      if (!edgeDone[i] && (!anyLeft || walls.edges[i].priority > level)) {
        level = walls.edges[i].priority;
        anyLeft = true;
      }
    }
    for (int i = 0; i < walls.circleCount; ++i) {
      if (!circleDone[i] && (!anyLeft || walls.circles[i].priority > level)) {
        level = walls.circles[i].priority;
        anyLeft = true;
      }
    }
    if (!anyLeft) {
      break;
    }

    // Walls are measured from where the earlier pushes have brought the shape, so a wall cleared
    // along the way yields zero and drops out.
    CollisionShape moved = mShape;
    moved.translate(total);
    Vector2 c;
    moved.centre(c);

    bool chosenIsEdge = false;
    int chosen = -1;
    Vector2 chosenPush;
    float chosenSquare = std::numeric_limits<float>::infinity();
    for (int i = 0; i < walls.edgeCount; ++i) {
      const WallEdge& wall = walls.edges[i];
      if (edgeDone[i] || wall.priority != level) {
        continue;
      }
      const Vector2 wallPush = edgePush(moved, Math::Segment(wall.a, wall.b), cone);
      if (isZero(wallPush)) {
        edgeDone[i] = true;
      } else if (wallPush.squareLength() < chosenSquare) {
        chosenIsEdge = true;
        chosen = i;
        chosenPush = wallPush;
        chosenSquare = wallPush.squareLength();
      }
    }
    for (int i = 0; i < walls.circleCount; ++i) {
      const WallCircle& wall = walls.circles[i];
      if (circleDone[i] || wall.priority != level) {
        continue;
      }
      const Vector2 wallPush = circlePush(moved, Math::Circle(wall.centre, wall.radius), c, cone);
      if (isZero(wallPush)) {
        circleDone[i] = true;
      } else if (wallPush.squareLength() < chosenSquare) {
        chosenIsEdge = false;
        chosen = i;
        chosenPush = wallPush;
        chosenSquare = wallPush.squareLength();
      }
    }
    if (chosen < 0) {
      break;
    }
    // The combined move is taken when it is no longer than the smallest single push. Two floor
    // edges that both need 3 upward give an estimate of 3, and 9 <= 9 returns it. In a corner
    // needing 2 each way the estimate is 2.83, and 8 > 4 goes on wall by wall. Only the first pass
    // may compare, because the estimate is measured from the unmoved shape.
    if (firstPass && estimateSquare > 0.f && estimateSquare <= chosenSquare) {
      return estimate;
    }
    firstPass = false;
    total += chosenPush;
    if (chosenIsEdge) {
      edgeDone[chosen] = true;
      cone.add(Math::Segment(walls.edges[chosen].a, walls.edges[chosen].b));
    } else {
      circleDone[chosen] = true;
      // A circle closes the cone like a flat wall along its tangent. For v = (3, 0) the segment
      // runs along (0, 3), whose left side (-3, 0) points away from the circle. c is still the
      // centre from before this push.
      const Vector2 v = walls.circles[chosen].centre - c;
      cone.add(Math::Segment(Vector2(), Vector2(-v.y, v.x)));
    }
  }
  return total;
}
