#ifndef QM_BATTLE_UNIT_UNIT_H
#define QM_BATTLE_UNIT_UNIT_H

// The base of every actor of a battle: player characters, computer
// characters, shots, generators, map objects and treasures. A unit is made
// from a Shell, lives in the battle's unit container and is bound to one
// object of the battle's World through a weak handle: the object carries the
// model, the position, the collision shape and the masks; the unit carries
// hit points, side, attack bonus and behaviour.
//
// Each frame the battle runs, for every unit, the motion step before the
// world update and the common step after it:
//   advanceMotion  the frame's recorded move (plus the motions' displacement
//                  and rotation) goes to the object; the motions advance
//   commonUpdate   position, muzzle and angle taken back from the object,
//                  gravity, automatic children, the hits of this frame's
//                  contacts, then the class's own update
// Units never write their object's position directly: moves are recorded
// (addMove, turn, setAngle, setScale) and applied by the next motion step.
//
// Sides: 0 the party, 1 the enemy; a unit searches the world for the
// opposing side with targetMask (side 0: group 2, side 1: group 1, other
// sides: 64).

#include "battle/unit/MotionRunner.h"
#include "battle/world/WorldObject.h"
#include "util/container/MyString.h"

#include "GameLib/Math/Vector3.h"

class Arts;
class Battle;
class Model;
class Shell;
class World;
namespace Math {
class Rectangle;
}

// What a unit asks of its object during a frame, applied by the motion step.
struct UnitMove {
  float dx = 0.f;
  float dy = 0.f;
  float dz = 0.f;
  float turn = 0.f; // degrees added to the object's angle
  float angle = 0.f;
  bool setAngle = false; // the object's angle becomes angle
  float scale = 1.f;
  bool setScale = false; // the object's scale becomes scale (all three axes)

  void clear() { *this = UnitMove(); }
};

// A request to create a unit: what Battle::createUnit takes, kept by the
// delayed spawns. The parent is the object the new unit's object is bound
// to and dies with; the owner the object it never forms a collision pair
// with.
struct SpawnRequest {
  WorldObjectHandle parent;
  WorldObjectHandle owner;
  const Shell* shell = nullptr;
  int side = 0;
  int hpBonus = 0;
  int attackBonus = 0;
  GameLib::Math::Vector3 position;
  float angle = 0.f;
  float scale = 1.f;
};

// A Shell's masks of a side onto an object: its group and attack masks (the
// Shell's flag set), priority 0, the owner object (never paired with it),
// the collide, react and bound masks and the three static masks.
void applyMasks(WorldObject& object, const Shell& shell, int side, WorldObject* owner);

class Unit : private MotionTarget {
public:
  enum Kind : int {
    PlayerKind = 0,
    CharaKind = 1,
    GeneratorKind = 2,
    ShotKind = 3,
    PassiveObjectKind = 4,
    TreasureKind = 5,
  };

  // Every field empty: no Shell, no object, motions free.
  Unit();
  ~Unit() override;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  virtual int kind() const = 0;
  // Creates the unit's object showing the Shell's model (none when the
  // world has no free object).
  virtual void bindModel(World& world);
  // The class's own behaviour, at the end of the common step.
  virtual void update(Battle& battle) = 0;
  // Called by the death handling.
  virtual void onDestroyed(Battle& battle);

  // Hit points from the Shell scaled by the battle's difficulty and level
  // plus hpBonus; the motions, the recorded move and the bound child reset.
  void init(Battle& battle, int hpBonus, const Shell& shell, int side, int attackBonus);
  // Once, right after construction: position and angle (the Shell's
  // constant angle and random spread), the object, its binding to the parent
  // by the Shell's followParent, its masks and owner; then the appear effect.
  void place(Battle& battle, World& world, WorldObject* parent, WorldObject* owner,
             const GameLib::Math::Vector3& position, float angle, float scale);

  void advanceMotion(Battle& battle);
  void commonUpdate(Battle& battle);

  // The damage of one hit by the attacker: its Shell's attack plus its
  // bonus (0 counts as 1, negative is no hit), reduced by this unit's
  // resistance to the attack's kind, at least 1 while the resistance is
  // below 100. A resistance above 100 gives a negative damage (healing).
  int damageFrom(const Unit& attacker, bool& hit) const;

  // Fires an arts record of the unit's own Shell: owner the unit's object,
  // its side, the attack bonus raised by the Shell's scaled child attack
  // rank.
  void fireArts(Battle& battle, const Arts& arts);
  // Fires an arts record from this unit: sounds, model switch, motions on
  // the unit and the member children (created at once or delayed).
  void shoot(Battle& battle, WorldObject* owner, const Arts& arts, int side, int attackBonus, float angleOffset,
             float scale, bool hitReaction);
  // fireArts of the Shell's vanish effect (for a unit that lost its object).
  void fireVanishEffect(Battle& battle);
  // Death: destroyed effect, drops (side 1), a scene unit, onDestroyed, then
  // the object vanishes or stays as a remnant without collisions.
  void die(Battle& battle);
  // The object is released at once.
  void vanish();
  // The Shell has vanishIfOut and the unit lies outside the rectangle.
  bool isOutside(const Math::Rectangle& area) const;
  // The shadow model under the unit, scaled by the Shell's shadowSize.
  void drawShadow(const Model& shadow) const;
  // The unit's object joins the battle's named units.
  void registerName(Battle& battle, const MyString& name);

  // Recorded moves.
  void addMove(float dx, float dy, float dz);
  // Both do nothing while a bound child lives or the Shell has constAngle.
  void turn(float degrees);
  void setAngle(float degrees);
  void setScale(float scale);
  void changeModel(const char* name);
  // The object that fired with bindParentRotate stops turning while it lives.
  void bindChild(WorldObject* child) { mBoundChild = WorldObjectHandle(child); }
  bool hasBoundChild() const { return mBoundChild.isValid(); }

  // The object, or null once it is gone.
  WorldObject* object() const { return mObject.get(); }
  const WorldObjectHandle& objectHandle() const { return mObject; }
  int attack() const;
  int weakMask() const;
  int targetMask() const { return targetMaskOf(mSide); }
  static int targetMaskOf(int side);

  const Shell& shell() const { return *mShell; }
  const Shell* shellOrNull() const { return mShell; }
  int side() const { return mSide; }
  int hp() const { return mHp; }
  int maxHp() const { return mMaxHp; }
  void setHp(int hp) { mHp = hp; }
  int hpBonus() const { return mHpBonus; }
  int attackBonus() const { return mAttackBonus; }
  const GameLib::Math::Vector3& position() const { return mPosition; }
  const GameLib::Math::Vector3& muzzle() const { return mMuzzle; }
  float angle() const { return mAngle; }
  MotionRunner& motion() { return mMotion; }
  const MotionRunner& motion() const { return mMotion; }
  const UnitMove& recordedMove() const { return mMove; }
  // The 2D centre of the object (its body's centroid, else its position).
  GameLib::Math::Vector2 centre2D() const;

protected:
  void setObject(WorldObject* object) { mObject = WorldObjectHandle(object); }

  int mHpBonus = 0;
  int mAttackBonus = 0;
  int mHp = 0;
  int mMaxHp = 0;
  const Shell* mShell = nullptr;
  int mSide = 0;
  MotionRunner mMotion;
  UnitMove mMove;
  WorldObjectHandle mObject;
  GameLib::Math::Vector3 mPosition;
  GameLib::Math::Vector3 mMuzzle;
  float mAngle = 0.f;
  WorldObjectHandle mBoundChild;
  bool mStepped = false;

private:
  void addMotionDisplacement(const GameLib::Math::Vector2& displacement) override;
  void addMotionRotation(float degrees) override;
  // The hits of this frame's contacts.
  void takeHits(Battle& battle, WorldObject& self);
};

#endif
