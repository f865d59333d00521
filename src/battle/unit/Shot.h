#ifndef QM_BATTLE_UNIT_SHOT_H
#define QM_BATTLE_UNIT_SHOT_H

// The projectiles: units of kind 3 made from a Shell whose class element is
// "arts". The first shot kind the element names picks the flight:
//   HomingShot      turns toward the nearest opposing object, flies forward
//   ReflectShot     bounces off what pushes it back (dies on bounce number+1)
//   CrawlShot       slides along what pushes it back
//   LaserShot       a beam from where it was made, cut at the first object
//                   or wall it meets, scaled to its length
//   CurveLaserShot  flies along a 3D curve, leaving a trail of arts
//   FinalShot       none of these: stays where it is (pooled)
// Speeds and turns come from the kind's curves at the object's time (frames
// since creation). A shot dies like any unit when its hit points fall to 0.

#include "battle/unit/Unit.h"
#include "battle/world/World.h"

#include "GameLib/Math/Vector2.h"

namespace UnitStuff {

class Shot : public Unit {
public:
  int kind() const override { return ShotKind; }

protected:
  // While the object exists: a wall met this frame ends a shot whose weak
  // set has the wall bit; a body entirely under the ground ends it too.
  void checkEnd();
  // The forward move of a distance along the object's current angle.
  void moveForward(float distance);
  // The object's time (frames since creation).
  float objectTime() const;
};

class HomingShot : public Shot {
public:
  HomingShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus);
  void update(Battle& battle) override;
  const WorldObjectHandle& target() const { return mTarget; }

private:
  WorldObjectHandle mTarget;
};

class ReflectShot : public Shot {
public:
  ReflectShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus);
  void update(Battle& battle) override;
  int reflections() const { return mReflections; }

private:
  GameLib::Math::Vector2 mLastStep;
  int mReflections = 0;
};

class CrawlShot : public Shot {
public:
  CrawlShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus);
  void update(Battle& battle) override;

private:
  GameLib::Math::Vector2 mLastStep;
};

class LaserShot : public Shot {
public:
  LaserShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus);
  void bindModel(World& world) override;
  void update(Battle& battle) override;
};

class CurveLaserShot : public Shot {
public:
  CurveLaserShot(const Shell& shell, Battle& battle, int side, int hpBonus, int attackBonus);
  void update(Battle& battle) override;

private:
  float mBaseAngle = 0.f;
  bool mStarted = false;
};

// Pooled by the unit container, which initialises it.
class FinalShot : public Shot {
public:
  void update(Battle& battle) override;
};

} // namespace UnitStuff

#endif
