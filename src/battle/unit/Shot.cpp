/*
 * Flies the projectile units: an update reads its kind's curves at the object's time and asks for
 * a move, an angle or a scale. The constructors only call init; the object comes later, from
 * place, so the updates do nothing without one. Requests gather in the unit's mMove and reach the
 * object at the next advanceMotion, so an update still sees the old angle after asking for a new
 * one. Setting mHp to 0 ends a shot.
 */
#include "battle/unit/Shot.h"

#include "battle/Battle.h"
#include "data/definition/Shell.h"
#include "util/math/MathUtil.h"

#include "GameLib/Math/Functions.h"

#include <algorithm>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace UnitStuff {

namespace {

constexpr int wallBit = 0x40;

bool isZero(const Vector2& v) { return v.x == 0.f && v.y == 0.f; }

// Angles are in degrees from the x axis: 90 gives (0, 1).
Vector2 headingOf(float degrees) { return Vector2(GameLib::Math::cos(degrees), GameLib::Math::sin(degrees)); }

// The height range of an object's body, or its world z for both.
void heightRange(const WorldObject& object, float& bottom, float& top) {
  const CollisionShape& shape = object.body.shape();
  if (shape.isEmpty()) {
    bottom = top = object.worldPosition().z;
  } else {
    bottom = shape.bottom;
    top = shape.top;
  }
}

} // namespace

// --- Shot ---

void Shot::checkEnd() {
  const WorldObject* self = object();
  if (!self) {
    return;
  }
  if ((weakMask() & wallBit) != 0 && self->body.mapHits > 0) {
    mHp = 0;
  }
  const CollisionShape& shape = self->body.shape();
  // Takes the higher of the two heights: a body from -5 to 2 goes on, one from -5 to -1 ends. An
  // empty shape has no heights to test.
  if (!shape.isEmpty() && std::max(shape.bottom, shape.top) < 0.f) {
    mHp = 0;
  }
}

void Shot::moveForward(float distance) {
  const WorldObject* self = object();
  if (!self) {
    return;
  }
  const Vector2 heading = headingOf(self->rotation.z.position);
  addMove(heading.x * distance, heading.y * distance, 0.f);
}

float Shot::objectTime() const {
  const WorldObject* self = object();
  return self ? self->time : 0.f;
}

// --- HomingShot ---

HomingShot::HomingShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus) {
  init(battle, hpBonus, shell, side, attackBonus);
}

void HomingShot::update(Battle& battle) {
  WorldObject* self = object();
  if (!self) {
    return;
  }
  checkEnd();
  const ShotRecord::Homing& homing = *mShell->arts->homing;
  const float t = self->time;
  const Vector2 p = self->centre2D();
  // The target is kept until its handle goes invalid; only then is the nearest object looked up,
  // so a closer newcomer does not draw the shot away.
  if (!mTarget.isValid()) {
    mTarget = WorldObjectHandle(battle.world().findNearest(targetMask(), Vector3(p.x, p.y, 0.f)));
  }
  if (const WorldObject* target = mTarget.get()) {
    const Vector2 d = target->centre2D() - p;
    if (!isZero(d)) {
      const float wanted = GameLib::Math::atan2(d.y, d.x);
      turn(Math::clampAngleStep(homing.rotateSpeed.value(t), self->rotation.z.position, wanted));
    }
  }
  moveForward(homing.position.velocity(t));
}

// --- ReflectShot ---

ReflectShot::ReflectShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus) {
  init(battle, hpBonus, shell, side, attackBonus);
}

void ReflectShot::update(Battle&) {
  WorldObject* self = object();
  if (!self) {
    return;
  }
  const ShotRecord::Reflect& reflect = *mShell->arts->reflect;
  float heading = self->rotation.z.position;
  const Vector2 n = self->body.push;
  const Vector2& v = mLastStep;
  // Only a push against the last step is a bounce; a push still present once the shot has turned
  // away must not reflect it again.
  if (!isZero(n) && v.dot(n) < 0.f) {
    mReflections += 1;
    // With number 2 the first two bounces reflect and the third ends the shot; 0 or less sets no
    // limit.
    if (reflect.number > 0 && mReflections > reflect.number) {
      mHp = 0;
      return;
    }
    const Vector2 unit = n.normalized();
    // Mirrors the step at the surface: v (3, -4) with push (0, 2) gives unit (0, 1), a dot product
    // of -4 and bounced (3, 4).
    const Vector2 bounced = v - unit * (2.f * v.dot(unit));
    if (!isZero(bounced)) {
      heading = GameLib::Math::atan2(bounced.y, bounced.x);
      setAngle(heading);
    }
  }
  const float t = self->time;
  // The rotate curve holds a total angle, so a frame turns by its change since the frame before.
  // After a bounce the set angle wins and this turn is dropped.
  turn(reflect.rotate.value(t) - reflect.rotate.value(t - 1.f));
  // This frame's step already goes the new way: a step along the old one
  // would run into the wall again and bounce the shot back.
  const float distance = reflect.position.value(t) - reflect.position.value(t - 1.f);
  mLastStep = headingOf(heading) * distance;
  addMove(mLastStep.x, mLastStep.y, 0.f);
}

// --- CrawlShot ---

CrawlShot::CrawlShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus) {
  init(battle, hpBonus, shell, side, attackBonus);
}

void CrawlShot::update(Battle&) {
  WorldObject* self = object();
  if (!self) {
    return;
  }
  const ShotRecord::Crawl& crawl = *mShell->arts->crawl;
  float heading = self->rotation.z.position;
  const Vector2 n = self->body.push;
  const Vector2& v = mLastStep;
  if (!isZero(n) && v.dot(n) < 0.f) {
    const Vector2 unit = n.normalized();
    // Removes only the part of the step that goes into the surface: (3, -4) against (0, 1) leaves
    // (3, 0). A step straight into it leaves nothing, and the heading stays.
    const Vector2 slid = v - unit * v.dot(unit);
    if (!isZero(slid)) {
      heading = GameLib::Math::atan2(slid.y, slid.x);
      setAngle(heading);
    }
  }
  const float t = self->time;
  turn(crawl.rotate.velocity(t));
  mLastStep = headingOf(heading) * crawl.position.velocity(t);
  addMove(mLastStep.x, mLastStep.y, 0.f);
}

// --- LaserShot ---

LaserShot::LaserShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus) {
  init(battle, hpBonus, shell, side, attackBonus);
}

void LaserShot::bindModel(World& world) {
  Unit::bindModel(world);
  if (WorldObject* self = object()) {
    self->scale.setPosition(Vector3(1.f, 1.f, 1.f));
  }
}

void LaserShot::update(Battle& battle) {
  WorldObject* self = object();
  if (!self) {
    return;
  }
  const ShotRecord::Laser& laser = *mShell->arts->laser;
  // The beam's scale is its length: an object scaled to nothing has no
  // direction until it is scaled back.
  const Vector3 e = self->toWorldDirection(Vector3(512.f, 0.f, 0.f));
  const Vector2 e2(e.x, e.y);
  if (isZero(e2)) {
    setScale(1.f);
    return;
  }
  const Vector3& origin = self->worldPosition();
  const Vector2 start(origin.x, origin.y);
  const Vector2 far = start + e2.normalized() * laser.length.value(self->time);
  float bottom = 0.f;
  float top = 0.f;
  heightRange(*self, bottom, top);
  const int mask = laser.collide.forSide(mSide);
  Vector2 hitPoint;
  // hitPoint is used below whether or not something was hit, so castSegment has to fill it on a
  // miss too.
  bool hit = battle.world().castSegment(start, far, bottom, top, mask, self->body.ownerObject, hitPoint);
  Vector2 shortest = hitPoint - start;
  if ((mask & wallBit) != 0) {
    // The wall test reaches only as far as hitPoint, and the shorter distance wins: an object at
    // 300 and a wall at 200 give a scale of 200.
    const Map2D::RayHit wall = battle.map().clipRay(start, hitPoint, bottom, top);
    if (wall.hit) {
      hit = true;
      const Vector2 toWall = wall.point - start;
      if (toWall.squareLength() < shortest.squareLength()) {
        shortest = toWall;
      }
    }
  }
  setScale(shortest.length());
  // While the beam is blocked, each update after the first frame makes a new effect at its end,
  // pointing along the beam.
  if (hit && self->time > 1.f && !self->body.shape().isEmpty() && laser.impactEffect) {
    const Vector2 at = start + shortest;
    const Vector2 d = far - start;
    battle.createUnit(nullptr, nullptr, laser.impactEffect, mSide, 0, mAttackBonus, Vector3(at.x, at.y, origin.z),
                      GameLib::Math::atan2(d.y, d.x), 1.f);
  }
}

// --- CurveLaserShot ---

CurveLaserShot::CurveLaserShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus) {
  init(battle, hpBonus, shell, side, attackBonus);
}

void CurveLaserShot::update(Battle& battle) {
  WorldObject* self = object();
  if (!self) {
    return;
  }
  checkEnd();
  const ShotRecord::CurveLaser& curve = *mShell->arts->curveLaser;
  if (!mStarted) {
    // Taken once, before setAngle first changes the rotation: the curve is laid out from the
    // launch angle, and using the current angle would bend it by the shot's own heading.
    mBaseAngle = self->rotation.z.position;
    mStarted = true;
  }
  const float t = self->time;
  const Vector3 step = curve.position.value(t) - curve.position.value(t - 1.f);
  if (step.x == 0.f && step.y == 0.f && step.z == 0.f) {
    return;
  }
  const float s = curve.expand ? step.length() : 1.f;
  Vector3 d;
  Math::rotateZ(step, d, mBaseAngle);
  setAngle(GameLib::Math::atan2(d.y, d.x));
  addMove(d.x, d.y, d.z);
  setScale(s);
  if (t > 1.f) {
    shoot(battle, self->body.ownerObject, curve.arts, mSide, mAttackBonus, 0.f, s, false);
  }
}

// --- FinalShot ---

void FinalShot::update(Battle&) { checkEnd(); }

} // namespace UnitStuff
