#ifndef QM_BATTLE_WORLD_MAPCONTACTS_H
#define QM_BATTLE_WORLD_MAPCONTACTS_H

// What the object World asks of the battle's tile map during its collision
// pass: for one object's shape, the map walls and wall circles it touches.
//
// The World calls MapContactSource::collide once per object that has a
// shape, with the object's static collide mask, and a result to fill. The
// map reports each of its segments and circles at most once, at most
// MapContacts::capacity of each kind (further hits are dropped), each with
// the attribute bits of its chip (1 wall, 2 pit, 4 water, 8 keepOut). A
// reported item must
//   - have a chip mask sharing a bit with the query mask,
//   - have a height range overlapping or touching the shape's (bottom, top),
//   - touch the shape in the plane (Shape::touchesSegment for a segment,
//     Shape::overlapsShape against the circle for a circle).
// Segments keep their direction: the World takes the left side of a segment
// (its outward side) as the side a one-way wall repels.
//
// The World then turns the contacts into walls and repellers by the
// object's static react and bound masks (CollisionBody::addMapContacts).
// The query runs on the main thread, inside World::update.

#include "render/collision/CollisionShape.h"
#include "util/math/PlaneGeometry.h"

struct MapContacts {
  static constexpr int capacity = 6;

  struct Segment {
    Math::Segment segment;
    int mask = 0;
  };
  struct Circle {
    Math::Circle circle;
    int mask = 0;
  };

  Segment segments[capacity];
  int segmentCount = 0;
  Circle circles[capacity];
  int circleCount = 0;

  void clear() {
    segmentCount = 0;
    circleCount = 0;
  }
  bool isEmpty() const { return segmentCount == 0 && circleCount == 0; }
  // Appends while there is room; false (nothing stored) when full.
  bool addSegment(const Math::Segment& segment, int mask) {
    if (segmentCount >= capacity) {
      return false;
    }
    segments[segmentCount++] = Segment{segment, mask};
    return true;
  }
  bool addCircle(const Math::Circle& circle, int mask) {
    if (circleCount >= capacity) {
      return false;
    }
    circles[circleCount++] = Circle{circle, mask};
    return true;
  }
};

// The map's side of the collision pass; the battle's tile map implements it.
class MapContactSource {
public:
  virtual ~MapContactSource() = default;

  // Whether any map segment or circle of the mask touches the shape (see
  // the rules above). With a result, it is emptied first and receives every
  // such item (up to the capacities); without one the answer may come at
  // the first hit.
  virtual bool collide(const CollisionShape& shape, int mask, MapContacts* result) const = 0;
};

#endif
