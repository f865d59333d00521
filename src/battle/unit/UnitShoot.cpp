// Firing an arts record from a unit: its sounds, its model switch, its
// motions on the unit and its member children.

#include "battle/Battle.h"
#include "battle/unit/Unit.h"
#include "data/definition/Arts.h"
#include "data/definition/Shell.h"
#include "util/math/MathUtil.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Math/Matrix34.h"

using GameLib::Math::Matrix34;
using GameLib::Math::Vector3;

namespace {

bool isZero(const Vector3& v) { return v.x == 0.f && v.y == 0.f && v.z == 0.f; }

// The centre of the object's collision body in the object's own space; zero
// without a body.
Vector3 localBodyCentre(const WorldObject& object) {
  Vector3 centre;
  if (!object.body.shape().centre3D(centre)) {
    return Vector3();
  }
  Matrix34 inverse;
  // Without an inverse the offset falls back to zero, the same result as for an object with no
  // body.
  if (!inverse.setInverse(object.worldState().world)) {
    return Vector3();
  }
  return inverse.multiply(centre);
}

} // namespace

void Unit::shoot(Battle& battle, WorldObject* owner, const Arts& arts, int side, int attackBonus, float angleOffset,
                 float scale, bool hitReaction) {
  const int d = battle.difficulty();
  // Below difficulty 2 the whole record is dropped, before a sound plays or the model changes.
  if (arts.hardMode && d < 2) {
    return;
  }
  arts.playSounds(mPosition);
  WorldObject* self = object();
  if (!arts.changeModel.empty() && self) {
    self->changeModel(arts.changeModel.c_str());
  }
  const GameLib::Math::Random& random = RandomUtil::generator();
  // Drawn once per call, so the motions and all members share one spread; member.randomAngle is
  // drawn anew for each member on top of it.
  float offset = angleOffset;
  if (arts.randomAngle > 0.f) {
    offset += RandomUtil::signedFloat(random, arts.randomAngle);
  }
  const bool faintEnabled = !(hitReaction && mShell->hyperArmor);
  // Limits only the index into motion.time; start and the minimumDifficulty check get the
  // difficulty unclamped.
  const int level = d < 0 ? 0 : (d > 4 ? 4 : d);
  for (const Motion& motion : arts.motions) {
    if (motion.time[level] > 0) {
      mMotion.start(motion, mAngle + offset, faintEnabled, d);
    }
  }
  for (const ArtsMember& member : arts.members) {
    if (d < member.minimumDifficulty || (member.upgradeMode && !battle.isUpgradeMode()) || !member.shell) {
      continue;
    }
    const Shell& child = *member.shell;
    float r = member.angle;
    if (member.randomAngle > 0.f) {
      r += RandomUtil::signedFloat(random, member.randomAngle);
    }
    // The direction sweeps as the object ages: with timeAngle 3, a time of 40 adds 120 degrees.
    if (self) {
      r += self->time * member.timeAngle;
    }
    Vector3 v;
    RandomUtil::signedVector(random, v, member.randomPosition);
    v += member.position;

    SpawnRequest request;
    request.owner = WorldObjectHandle(owner);
    request.shell = &child;
    request.side = side;
    request.hpBonus = 0;
    request.attackBonus = attackBonus;
    request.scale = scale;
    // A bound child gets an offset from the firing object, so the muzzle comes from the Shell here
    // and not from the world position mMuzzle.
    if (child.followParent != Shell::FollowNone) {
      // Bound to the firing object: without one there is nothing to follow.
      if (!self) {
        continue;
      }
      Vector3 base;
      if (child.appearPosition == Shell::AppearAtMuzzle) {
        base = mShell->muzzlePosition;
      } else if (child.appearPosition == Shell::AppearAtChild) {
        base = Vector3(0.f, 0.f, mShell->muzzlePosition.z);
      }
      base += localBodyCentre(*self);
      base += v;
      request.parent = WorldObjectHandle(self);
      // FollowAll passes the offset unturned and leaves mAngle out of the angle. Otherwise both
      // use the full angle: mAngle 90, offset 10 and r 5 turn the offset by 105.
      if (child.followParent == Shell::FollowAll) {
        request.position = base;
        request.angle = r + offset;
      } else {
        request.angle = mAngle + offset + r;
        Math::rotateZ(base, request.position, request.angle);
      }
    } else {
      if (child.appearPosition == Shell::AppearAtMuzzle) {
        request.position = mMuzzle;
      } else if (child.appearPosition == Shell::AppearOnGround) {
        request.position = Vector3(mPosition.x, mPosition.y, 0.f);
      } else {
        request.position = mPosition;
      }
      // The spread turns with the object; once the object is gone it is added along the world
      // axes.
      if (!isZero(v)) {
        request.position += self ? self->toWorldDirection(v) : v;
      }
      request.angle = mAngle + offset + r;
    }
    if (member.delay <= 0) {
      Unit* made = battle.spawnDelayed(request);
      // The unit holds a single bound child, so a later member with bindParentRotate takes the
      // place of an earlier one.
      if (member.bindParentRotate && made) {
        bindChild(made->object());
      }
    } else {
      // The request's position and angle are settled at the moment of firing, not when the delay
      // ends.
      battle.addDelayedSpawn(member.delay, request);
    }
  }
}
