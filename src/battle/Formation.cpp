/*
 * Steers the party into a circle behind its leader. centre and contains derive the circle from the
 * leader and radius; centroid averages the members inside it, update turns that mean into a
 * direction toward the centre, and target applies it to each member. So radius must be set first,
 * and update must run before target.
 */
#include "battle/Formation.h"

#include "battle/BattleCamera.h"
#include "battle/UnitContainer.h"
#include "battle/unit/Chara.h"
#include "util/math/MathUtil.h"

using GameLib::Math::Vector2;

Vector2 Formation::centre() const {
  const WorldObject* object = leader.get();
  if (!object) {
    return Vector2();
  }
  // Radius 100 gives (-66, 0), then turned to the leader's heading.
  Vector2 behind(-(radius * 0.5f) - 16.f, 0.f);
  Vector2 turned;
  Math::rotate2D(behind, turned, object->rotation.z.position);
  return turned + objectPosition(*object);
}

bool Formation::contains(const Vector2& p) const {
  const Vector2 d = p - centre();
  return d.squareLength() < radius * radius * 0.25f;
}

Vector2 Formation::centroid(UnitContainer& units) const {
  if (!leader.isValid()) {
    return Vector2();
  }
  UnitPool<UnitStuff::Chara>& pool = units.charas();
  Vector2 sum;
  int n = 0;
  for (int slot = pool.first(); slot >= 0; slot = pool.next(slot)) {
    // Erased slots stay linked until the purge.
    if (pool.isErased(slot)) {
      continue;
    }
    const UnitStuff::Chara& chara = pool.unit(slot);
    const WorldObject* object = chara.object();
    if (chara.side() != 0 || !object) {
      continue;
    }
    const Vector2 p = objectPosition(*object);
    if (contains(p)) {
      sum += p;
      n += 1;
    }
  }
  return n == 0 ? Vector2() : sum * (1.f / static_cast<float>(n));
}

void Formation::update(const Vector2& c) {
  centroidPoint = c;
  if (!leader.isValid()) {
    return;
  }
  direction = centre() - c;
  // Within 6 units, since the length is squared.
  near = direction.squareLength() < 36.f;
  // A zero vector has no direction to normalize.
  if (direction.squareLength() > 0.f) {
    direction.normalize();
  }
}

Formation::Target Formation::target(const Vector2& p) const {
  Target result;
  if (contains(p)) {
    result.point = p + direction;
    // In place, or one more step would leave the circle.
    if (near || !contains(p + direction * 8.f)) {
      result.move = false;
    }
    return result;
  }
  const Vector2 d = p - centre();
  // Radius 100 gives 370: beyond it a member heads for the leader itself, nearer for the centre.
  const float reach = radius * 0.5f + 320.f;
  if (d.squareLength() > reach * reach) {
    const WorldObject* object = leader.get();
    result.point = object ? objectPosition(*object) : centre();
  } else {
    result.point = centre();
  }
  return result;
}

void Formation::clear() { *this = Formation(); }
