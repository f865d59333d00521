#ifndef QM_RENDER_COLLISION_COLLISIONSHAPE_H
#define QM_RENDER_COLLISION_COLLISIONSHAPE_H

// A shape with a range of heights (bottom, top): what objects, map objects
// and containers collide with.
//
// nml form: shape{...} (a Shape, required) and height bottom,top (required);
// a "name" beside them belongs to the list that holds the shape.

#include "render/collision/Shape.h"
#include "GameLib/Math/Matrix34.h"
#include "GameLib/Math/Vector3.h"

class NmlElement;

class CollisionShape : public Shape {
public:
  float bottom = 0.f;
  float top = 0.f;

  // No vertices, circle (0, 0) with radius 0, heights 0 and 0.
  void reset();
  void read(const NmlElement& element);

  // (centre x, centre y, (bottom + top) / 2); false for an empty shape,
  // whose x and y are then 0.
  bool centre3D(GameLib::Math::Vector3& out) const;

  // The shape's transform, then bottom and top each become the z of the
  // point (0, 0, value) through the matrix.
  void transform(const GameLib::Math::Matrix34& matrix);

  // Whether a and b overlap (touching counts): their height ranges must
  // overlap or touch, then the plane shapes are tested. The lists that are
  // given receive the edges of b and of a that meet the other shape (none
  // for two circles).
  static bool overlaps(const CollisionShape& a, const CollisionShape& b, EdgeList* edgesOfB, EdgeList* edgesOfA);
  // Whether the height ranges overlap or touch (ends in either order).
  static bool heightsOverlap(const CollisionShape& a, const CollisionShape& b);
};

#endif
