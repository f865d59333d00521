/*
 * Runs the life of a battle unit from init and place through the frame steps to die or vanish.
 * Moves, turns and scales asked for during a frame gather in mMove; advanceMotion applies them to
 * the world object, then commonUpdate reads the new position back, takes hits and calls the
 * subclass's update, which asks for the next ones. mStepped makes the two alternate. The object
 * can be missing, so methods test for it before using it.
 */
#include "battle/unit/Unit.h"

#include "battle/Battle.h"
#include "battle/world/World.h"
#include "data/definition/Shell.h"
#include "render/Transform.h"
#include "render/container/Model.h"
#include "util/math/RandomUtil.h"
#include "util/math/Rectangle.h"

#include "GameLib/Math/Functions.h"

#include <cmath>
#include <cstdint>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

void applyMasks(WorldObject& object, const Shell& shell, int side, WorldObject* owner) {
  const ShellMasks masks = shell.masksFor(side);
  object.setGroup(masks.group, 0, owner);
  // The group serves as attackMask too: takeHits compares that mask with the weak set of the unit
  // that is hit.
  object.attackMask = masks.group;
  object.setCollideMasks(masks.collide, masks.react, masks.bound);
  object.setStaticMasks(masks.staticCollide, masks.staticReact, masks.staticBound);
}

Unit::Unit() = default;

Unit::~Unit() = default;

void Unit::bindModel(World& world) { setObject(world.create(mShell ? mShell->model() : nullptr)); }

void Unit::onDestroyed(Battle&) {}

// Clears what an earlier use left, as a pooled unit is initialised again. place reads mShell, so
// init comes first, and the Shell must outlive the unit.
void Unit::init(Battle& battle, int hpBonus, const Shell& shell, int side, int attackBonus) {
  mMaxHp = mHp = Shell::scaledHP(shell, battle.difficulty(), battle.level(), hpBonus);
  mHpBonus = hpBonus;
  mShell = &shell;
  mAttackBonus = attackBonus;
  mSide = side;
  mMotion.reset();
  mMove.clear();
  mBoundChild.clear();
  mStepped = false;
  mObject.clear();
  mPosition = mMuzzle = Vector3();
  mAngle = 0.f;
}

void Unit::place(Battle& battle, World& world, WorldObject* parent, WorldObject* owner, const Vector3& position,
                 float angle, float scale) {
  mPosition = mMuzzle = position;
  mAngle = mShell->hasConstAngle ? mShell->constAngle : angle;
  if (mShell->randomRotate != 0.f) {
    // The random part is added even to a constant angle.
    mAngle += RandomUtil::signedFloat(RandomUtil::generator(), mShell->randomRotate);
  }
  bindModel(world);
  if (WorldObject* self = object()) {
    if (parent && mShell->followParent == Shell::FollowPosition) {
      self->bindParent(parent, true);
      // The position is an offset from the parent here: (10, 0, 0) under a parent at (100, 50, 0)
      // gives (110, 50, 0).
      mPosition = position + parent->worldPosition();
      mMuzzle = mPosition;
    } else if (parent && mShell->followParent == Shell::FollowAll) {
      self->bindParent(parent, false);
      // The parent's whole matrix applies: if that parent is turned by 90 degrees at scale 1, the
      // result is (100, 60, 0).
      mPosition = parent->worldState().world.multiply(position);
      mMuzzle = mPosition;
    }
    self->rotation.z.position = mAngle;
    self->scale.setPosition(Vector3(scale, scale, scale));
    self->position.setPosition(position);
    self->unit = this;
    applyMasks(*self, *mShell, mSide, owner);
    self->markDirty();
  }
  fireArts(battle, mShell->appearEffect);
}

int Unit::attack() const { return mShell->attack + mAttackBonus; }

int Unit::weakMask() const { return mShell->weak.forSide(mSide); }

int Unit::targetMaskOf(int side) {
  if (side == 0) {
    return 2;
  }
  if (side == 1) {
    return 1;
  }
  return 64;
}

Vector2 Unit::centre2D() const {
  if (const WorldObject* self = object()) {
    return self->centre2D();
  }
  return Vector2(mPosition.x, mPosition.y);
}

void Unit::addMove(float dx, float dy, float dz) {
  mMove.dx += dx;
  mMove.dy += dy;
  mMove.dz += dz;
}

void Unit::turn(float degrees) {
  // A living bound child or a constant angle locks the direction; the request is dropped, not kept
  // for later.
  if (mBoundChild.isValid() || mShell->hasConstAngle) {
    return;
  }
  mMove.turn += degrees;
}

void Unit::setAngle(float degrees) {
  if (mBoundChild.isValid() || mShell->hasConstAngle) {
    return;
  }
  mMove.angle = degrees;
  mMove.setAngle = true;
}

void Unit::setScale(float scale) {
  mMove.scale = scale;
  mMove.setScale = true;
}

void Unit::changeModel(const char* name) {
  if (WorldObject* self = object()) {
    self->changeModel(name);
  }
}

void Unit::addMotionDisplacement(const Vector2& displacement) {
  mMove.dx += displacement.x;
  mMove.dy += displacement.y;
}

// Goes around the lock in turn, so it also rotates units with a constant angle.
void Unit::addMotionRotation(float degrees) { mMove.turn += degrees; }

void Unit::advanceMotion(Battle& battle) {
  if (mStepped) {
    return;
  }
  mStepped = true;
  if (WorldObject* self = object()) {
    mMotion.applyTo(*this);
    self->position.move(Vector3(mMove.dx, mMove.dy, mMove.dz));
    // A set angle replaces the turns of the frame: setAngle(90) with turn(5) ends at 90.
    if (mMove.setAngle) {
      self->rotation.z.position = mMove.angle;
    } else {
      self->rotation.z.position += mMove.turn;
    }
    if (mMove.setScale) {
      self->scale.setPosition(Vector3(mMove.scale, mMove.scale, mMove.scale));
    }
    self->markDirty();
  }
  mMotion.advance(battle.difficulty());
  mMove.clear();
}

void Unit::commonUpdate(Battle& battle) {
  // Without a step since the last update nothing runs, so a new unit waits for its first
  // advanceMotion.
  if (!mStepped) {
    return;
  }
  mStepped = false;
  WorldObject* self = object();
  if (self) {
    mMuzzle = self->toWorldDirection(mShell->muzzlePosition);
    mPosition = self->centre3D();
    mMuzzle += mPosition;
    // The unit takes the height of its muzzle: a centre at 10 and a muzzle offset of 5 give z 15
    // for both.
    mPosition.z = mMuzzle.z;
    mAngle = self->rotation.z.position;
    if (mShell->gravity) {
      const float z = self->position.z.position;
      // Falls by 1 a frame and stops at 0: from 0.4 the move is -0.4, and from -3 it is 3, back up
      // to the ground.
      addMove(0.f, 0.f, z > 1.f ? -1.f : -z);
    }
    if (mShell->autoChild && mShell->autoChild->track.at(std::floor(self->time))) {
      fireArts(battle, mShell->autoChild->arts);
    }
    if (!mMotion.isInvincible()) {
      takeHits(battle, *self);
    }
  }
  mMotion.refresh(battle.difficulty());
  update(battle);
}

void Unit::takeHits(Battle& battle, WorldObject& self) {
  const CollisionBody& body = self.body;
  const int count = body.contactCount;
  for (int i = 0; i < count; ++i) {
    const WorldObject* other = body.contact(i);
    const Unit* attacker = other ? other->unit : nullptr;
    if (!attacker || (other->attackMask & weakMask()) == 0) {
      continue;
    }
    bool hit = false;
    const int damage = damageFrom(*attacker, hit);
    if (!hit) {
      continue;
    }
    mHp -= damage;
    // Contacts after a deadly one still count, but the damage effect plays only while hit points
    // are left.
    if (mHp > 0) {
      fireArts(battle, mShell->damageEffect);
    }
    const Arts& hitEffect = attacker->shell().hitEffect;
    if (hitEffect.isEmpty()) {
      continue;
    }
    float direction = attacker->angle();
    // The angle of a parented object is relative to its parent, so its world x axis is used
    // instead. If that has no direction on the ground plane, the reverse of this unit's angle
    // stands in.
    if (other->parent().stored()) {
      const Vector3 x = other->toWorldDirection(Vector3(1.f, 0.f, 0.f));
      direction = x.x == 0.f && x.y == 0.f ? mAngle + 180.f : GameLib::Math::atan2(x.y, x.x);
    }
    // The attacker may be gone by the time the effect runs its members: its
    // values are taken first.
    const int attackerSide = attacker->side();
    const int attackerBonus = attacker->attackBonus();
    shoot(battle, object(), hitEffect, attackerSide, attackerBonus, direction - mAngle, 1.f, true);
  }
}

int Unit::damageFrom(const Unit& attacker, bool& hit) const {
  long long attack = static_cast<long long>(attacker.shell().attack) + attacker.attackBonus();
  // A negative attack is no hit at all, while 0 counts as 1.
  if (attack < 0) {
    hit = false;
    return 0;
  }
  if (attack == 0) {
    attack = 1;
  }
  const int kind = attacker.shell().attackKind;
  const long long resistance = mShell->defense[kind >= 0 && kind <= 2 ? kind : 0];
  // Resistance is a percentage: 25 against an attack of 10 gives 750 / 100, cut to 7. At 100 the
  // hit does 0 damage, and 150 gives -5, which adds hit points.
  long long damage = (100 - resistance) * attack / 100;
  // Below 100 a hit takes at least 1: resistance 99 against an attack of 10 would otherwise come
  // to 0.
  if (resistance < 100 && damage < 1) {
    damage = 1;
  }
  hit = true;
  if (damage > INT32_MAX) {
    return INT32_MAX;
  }
  if (damage < INT32_MIN) {
    return INT32_MIN;
  }
  return static_cast<int>(damage);
}

void Unit::fireArts(Battle& battle, const Arts& arts) {
  // Children get this unit's own bonus on top of the Shell's value, so bonuses add up over
  // generations.
  const int bonus = Shell::scaledChildAttackRank(*mShell, battle.difficulty(), battle.level()) + mAttackBonus;
  shoot(battle, object(), arts, mSide, bonus, 0.f, 1.f, false);
}

void Unit::fireVanishEffect(Battle& battle) { fireArts(battle, mShell->vanishEffect); }

void Unit::die(Battle& battle) {
  // The object is given up at the end, so the effects, the drop and onDestroyed run while it is
  // still bound.
  fireArts(battle, mShell->destroyedEffect);
  if (mSide == 1 && mShell->drop) {
    battle.rollDrop(*mShell->drop, mPosition);
  }
  if (mShell->callSceneUnit) {
    const SceneUnitTable& table = battle.sceneUnits();
    const int index = table.weights.capacity() > 0 ? table.weights.pick(1.f) : -1;
    if (index >= 0 && index < static_cast<int>(table.shells.size()) && table.shells[static_cast<std::size_t>(index)]) {
      const float angle = RandomUtil::generator().getFloat(360.f);
      battle.createUnit(nullptr, nullptr, table.shells[static_cast<std::size_t>(index)], mSide, mHpBonus, mAttackBonus,
                        mPosition, angle, 1.f);
    }
  }
  onDestroyed(battle);
  WorldObject* self = object();
  if (!self) {
    return;
  }
  if (mShell->leaveObjectWhenDestroyed == 0) {
    vanish();
    return;
  }
  // A remnant: the model stays for a while and takes part in no collision
  // (its attack mask stays).
  self->unit = nullptr;
  self->clearLinks();
  self->life = mShell->leaveObjectWhenDestroyed;
  self->setGroup(0, 0, nullptr);
  self->setCollideMasks(0, 0, 0);
  self->setStaticMasks(0, 0, 0);
  // Letting go of the handle keeps a later vanish from killing the remnant.
  mObject.clear();
}

void Unit::vanish() {
  if (WorldObject* self = object()) {
    // The link is cut first, so that contacts read afterwards no longer lead to this unit. No
    // effect plays here; fireVanishEffect is separate.
    self->unit = nullptr;
    self->kill();
  }
}

bool Unit::isOutside(const Math::Rectangle& area) const {
  if (!mShell->vanishIfOut) {
    return false;
  }
  // A position exactly on the edge is still inside.
  return mPosition.x < area.min.x || mPosition.x > area.max.x || mPosition.y < area.min.y || mPosition.y > area.max.y;
}

void Unit::drawShadow(const Model& shadow) const {
  const float size = mShell->shadowSize;
  if (!(size > 0.f)) {
    return;
  }
  DrawState state;
  Transform transform;
  transform.position = Vector3(mPosition.x, mPosition.y, 0.f);
  transform.scale = Vector3(size, size, size);
  state.applyTransform(transform);
  shadow.draw(state, 0.f);
}

void Unit::registerName(Battle& battle, const MyString& name) { battle.registerName(name, object()); }
