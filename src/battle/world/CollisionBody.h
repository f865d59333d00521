#ifndef QM_BATTLE_WORLD_COLLISIONBODY_H
#define QM_BATTLE_WORLD_COLLISIONBODY_H

// The collision side of a world object: its shape for the frame, the group
// masks that choose how it reacts to others, and what the collision pass
// found this frame (contacts, walls, repellers) and the push-out it applied.
//
// Three reactions, chosen by masks against the other's group mask:
//   collideMask: the other is noticed (contact list) and may react at all;
//   reactMask:   the other's edges (and circle) are walls pushing this out;
//   boundMask:   the other's centre repels this softly.
// The static masks do the same against the map's chips. Walls carry the
// priority of what pushes (objects 2 by default, map walls 10); the walls
// of the highest priority are resolved first.
//
// Every list has a fixed capacity; what does not fit is dropped. Nothing
// here allocates.

#include "battle/world/MapContacts.h"
#include "render/collision/CollisionShape.h"
#include "util/math/PlaneGeometry.h"

#include "GameLib/Math/Vector2.h"

class WorldObject;

struct WallEdge {
  GameLib::Math::Vector2 a;
  GameLib::Math::Vector2 b;
  int priority = 0;
};

struct WallCircle {
  GameLib::Math::Vector2 centre;
  float radius = 0.f;
  int priority = 0;
};

// The walls an object met this frame.
struct ContactBlock {
  static constexpr int capacity = 16;

  WallEdge edges[capacity];
  int edgeCount = 0;
  WallCircle circles[capacity];
  int circleCount = 0;

  void clear() {
    edgeCount = 0;
    circleCount = 0;
  }
  int count() const { return edgeCount + circleCount; }
  void addEdge(const Math::Segment& edge, int priority);
  void addCircle(const Math::Circle& circle, int priority);
};

// A direction found for a push, and whether the opposite one may do as
// well.
struct PushDirection {
  GameLib::Math::Vector2 direction;
  bool ambiguous = false;
};

// The directions in which an object may still be pushed without re-entering
// the walls it was already pushed out of in this pass: between first and
// second (turning counter-clockwise from first). Both zero: any direction.
class PushCone {
public:
  GameLib::Math::Vector2 first;
  GameLib::Math::Vector2 second;

  bool isEmpty() const { return first.x == 0.f && first.y == 0.f && second.x == 0.f && second.y == 0.f; }

  // Narrows the cone by a wall running along the segment.
  void add(const Math::Segment& segment);
  // v when the cone allows it; else the nearer side of the cone, or zero
  // when v points against both sides.
  PushDirection clamp(const GameLib::Math::Vector2& v) const;
  // The left normal of the segment (outward for a clockwise polygon),
  // snapped to an axis when within about 11.3° of it, then clamped.
  PushDirection edgeNormal(const Math::Segment& segment) const;
  // From the circle's centre toward the point, snapped and clamped the same
  // way.
  PushDirection awayFrom(const Math::Circle& circle, const GameLib::Math::Vector2& point) const;
};

class CollisionBody {
  // First, with the masks after them: what the grid and the pair search
  // read of every object.
  CollisionShape mShape;
  GameLib::Math::Vector2 mBoundsMin{0.f, 0.f};
  GameLib::Math::Vector2 mBoundsMax{-1.f, -1.f};
  bool mAxisAlignedBox = false;

public:
  static constexpr int contactCapacity = 8;
  static constexpr int repellerCapacity = 8;
  static constexpr int mapWallPriority = 10;

  int groupMask = 0;
  int priority = 2;
  // The one object this one never pairs with (the object that fired it).
  WorldObject* ownerObject = nullptr;
  int collideMask = 0;
  int reactMask = 0;
  int boundMask = 0;
  int staticCollideMask = 0;
  int staticReactMask = 0;
  int staticBoundMask = 0;

  // Found by the last collision pass.
  WorldObject* contacts[contactCapacity] = {};
  int contactCount = 0;
  int mapHits = 0;
  ContactBlock walls;
  GameLib::Math::Vector2 repellers[repellerCapacity];
  int repellerCount = 0;
  GameLib::Math::Vector2 push;

  // Everything back to its creation values.
  void reset();
  // The shape of this frame in world coordinates, and its bounding box
  // (min above max while the shape is empty).
  const CollisionShape& shape() const { return mShape; }
  const GameLib::Math::Vector2& boundsMin() const { return mBoundsMin; }
  const GameLib::Math::Vector2& boundsMax() const { return mBoundsMax; }
  // The shape is a box along the axes (Shape::isAxisAlignedBox).
  bool isAxisAlignedBox() const { return mAxisAlignedBox; }
  void setShape(const CollisionShape& frameShape);
  // Empties what a collision pass finds (contacts, map hits, walls,
  // repellers, push).
  void clearContacts();

  bool hasContact(const WorldObject* object) const;
  // The shape's centre, or (0, 0) for an empty shape.
  GameLib::Math::Vector2 centre() const;

  // Records what the other object means to this body, given the other's
  // edges that met this shape (none when this body takes no walls from it).
  void addContacts(WorldObject& other, const EdgeList* edgesOfOther);
  // Records the map's walls by the static react and bound masks.
  void addMapContacts(const MapContacts& contacts);
  // A one-way wall: repels the body only from its left side, from the
  // wall's point nearest to the body's centre.
  void addOneWayEdge(const Math::Segment& segment);
  void addRepeller(const GameLib::Math::Vector2& point);

  // The soft push away from the repellers: 1.5 R / distance from each, R the
  // shape's radius; a repeller at the very centre pushes by R in a random
  // direction (the game's random generator).
  GameLib::Math::Vector2 softPush() const;
  // The combined estimate: along the sum of all walls' outward directions,
  // far enough to clear the wall that needs it most.
  GameLib::Math::Vector2 estimatePush() const;
  // The push-out of the walls, resolved wall by wall from the highest
  // priority, sliding along the walls already left.
  GameLib::Math::Vector2 hardPush() const;
};

#endif
