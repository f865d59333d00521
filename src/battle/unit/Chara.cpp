/*
 * Runs a computer-controlled character frame by frame. update finds a target, lets think or idle
 * fill a Decision, and then applies it in a fixed order: thread counters, bound commands, stamina,
 * waking, arts, movement and turning. think and idle only read the character's state and write the
 * Decision, so every lasting change is made in update. think falls back on idle when there is
 * neither a formation nor a target.
 */
#include "battle/unit/Chara.h"

#include "battle/Battle.h"
#include "battle/BattleCamera.h"
#include "data/definition/AIDefinition.h"
#include "data/definition/Shell.h"
#include "util/math/MathUtil.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Math/Functions.h"

#include <algorithm>
#include <cmath>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace UnitStuff {

namespace {

// Squared so that it compares directly with squareLength, without a root: 256 units between
// centres is 65536.
constexpr float engageSquare = 256.f * 256.f;
// The line to the target is tested against walls, as shots see them.
constexpr int attackLineMask = 1;
constexpr int crowdLimit = 4;

bool isZero(const Vector2& v) { return v.x == 0.f && v.y == 0.f; }

Vector2 headingOf(float degrees) { return Vector2(GameLib::Math::cos(degrees), GameLib::Math::sin(degrees)); }

// fmod leaves a value between -360 and 360, so one correction is enough: 270 becomes -90 and -200
// becomes 160. Both -180 and 180 stay as they are.
float wrapDegrees(float a) {
  float r = std::fmod(a, 360.f);
  if (r > 180.f) {
    r -= 360.f;
  } else if (r < -180.f) {
    r += 360.f;
  }
  return r;
}

} // namespace

// Characters are pooled, so a reused one still holds the state of its last use. A field added to
// the class must be reset here too.
void Chara::init(Battle& battle, int hpBonus, const Shell& shell, int side, int attackBonus) {
  Unit::init(battle, hpBonus, shell, side, attackBonus);
  mTarget = TargetCursor();
  mDirection = Vector2();
  mAge = 0;
  std::fill(std::begin(mThreadCounters), std::end(mThreadCounters), 0);
  mBoundList = nullptr;
  mBoundTime = 0;
  mBoundElapsed = 0;
  mActive = false;
  mAlarmAbility = false;
  mNonActiveLimit = 0;
  mStamina = staminaMax;
}

float Chara::speed(const Battle& battle) const { return mShell->ghost->speedAt(battle.difficulty()); }

const AICommand* Chara::chooseThread(float distance, float relativeAngle, bool lineClear, int* usedThreads) {
  const float rel = wrapDegrees(relativeAngle);
  const std::vector<AIThread>& threads = mShell->ghost->threads;
  // Threads beyond the eighth are never tried, since they have no counter.
  const int count = std::min(static_cast<int>(threads.size()), threadCounterCount);
  for (int i = 0; i < count; ++i) {
    const AIThread& thread = threads[static_cast<std::size_t>(i)];
    // The range excludes its upper end, so with ranges 0 to 100 and 100 to 200 a distance of 100
    // fits only the second. The angle limits include both ends.
    if ((thread.checkAttackLine && !lineClear) || !(thread.rangeMin <= distance && distance < thread.rangeMax) ||
        !(thread.angleMin <= rel && rel <= thread.angleMax)) {
      continue;
    }
    if (usedThreads) {
      *usedThreads |= 1 << i;
    }
    // The counter is not advanced here; update does that from the usedThreads bits, so a thread
    // steps through its commands only on frames that use it.
    return thread.commands.at(mThreadCounters[i]);
  }
  return nullptr;
}

void Chara::update(Battle& battle) {
  WorldObject* self = object();
  if (!self) {
    return;
  }
  battle.world().searchTarget(mTarget, self->worldPosition(), targetMask());
  // A faint character still refreshes its target, but its age, counters and bound commands stand
  // still.
  if (mMotion.isFaint()) {
    return;
  }
  mAge += 1;
  Decision decision;
  if (mActive && mStamina > 0) {
    think(battle, decision);
  } else {
    idle(decision);
  }
  for (int i = 0; i < threadCounterCount; ++i) {
    if ((decision.usedThreads & (1 << i)) != 0) {
      mThreadCounters[i] += 1;
    }
  }
  mBoundElapsed += 1;
  // Resetting after the increment makes the next frame start at index 0. A boundTime of 30 thus
  // covers indexes 0 to 29, after which threads are chosen again.
  if (decision.boundList) {
    mBoundList = decision.boundList;
    mBoundTime = decision.boundTime;
    mBoundElapsed = 0;
  }
  // Other sides never spend stamina here, so they keep the full value from init unless setStamina
  // changes it.
  if (mSide == 0) {
    mStamina = std::clamp(mStamina + decision.staminaChange, 0, staminaMax);
  }
  if (!mActive) {
    // With a limit of 100 this first holds at age 101. The frame's decision was already made by
    // idle, so think runs from the next update at the earliest. A character woken by the alarm
    // below does not raise it again.
    if (decision.activate || mNonActiveLimit < mAge) {
      mActive = true;
      if (mAlarmAbility && mSide == 1) {
        battle.raiseAlarm(mSide);
      }
    } else if (mSide == 1 && battle.isAlarmed(mSide)) {
      mActive = true;
    }
  }
  // Comes before the return below, so a character without a direction can still fire.
  if (decision.arts) {
    fireArts(battle, *decision.arts);
  }
  if (isZero(decision.direction)) {
    return;
  }
  Vector2 direction;
  Math::rotate2D(decision.direction, direction, decision.turn);
  if (decision.move) {
    const Vector2 step = direction.normalized() * speed(battle);
    // The second vector is the step turned by 90 degrees. A step of (2, 0) with forward 1 and
    // sideways 0.5 gives (2, 1).
    const Vector2 displacement = step * decision.forward + Vector2(-step.y, step.x) * decision.sideways;
    // A move straight against the last push would only be pushed back.
    if (displacement.dot(self->body.push) >= 0.f) {
      addMove(displacement.x, displacement.y, 0.f);
    }
  }
  // Facing follows in steps of 15 degrees while the move above takes the full direction at once,
  // so a character may move before it faces that way.
  turn(Math::clampAngleStep(15.f, self->rotation.z.position, GameLib::Math::atan2(direction.y, direction.x)));
  mDirection = direction;
}

void Chara::think(Battle& battle, Decision& decision) {
  WorldObject* self = object();
  const Vector2 own = self->centre2D();
  const WorldObject* target = mTarget.current.get();
  Formation& formation = battle.formation();
  bool engaging = false;
  bool formationMove = false;
  Vector2 aim;
  // With a leader, a party character fights only a target within 256 units and otherwise heads for
  // its slot. Everyone else engages a target at whatever distance it was found.
  if (mSide == 0 && formation.hasLeader()) {
    const Formation::Target slot = formation.target(own);
    formationMove = slot.move;
    if (target && (target->centre2D() - own).squareLength() <= engageSquare) {
      engaging = true;
      aim = target->centre2D();
    } else {
      aim = slot.point;
    }
  } else if (target) {
    engaging = true;
    aim = target->centre2D();
  } else {
    idle(decision);
    return;
  }
  const Vector2 t = aim - own;
  int mode = AICommand::AlongRoute;
  if (!engaging) {
    decision.staminaChange = -1;
    if (formationMove) {
      decision.move = true;
    } else {
      // Only the formation branch leaves engaging false, so a leader exists here.
      decision.direction = headingOf(formation.leader.get()->rotation.z.position);
    }
  } else {
    decision.staminaChange = 2;
    // The gap between the two circles: centres 100 apart with radii 20 and 30 give 50. Overlapping
    // circles give 0, not a negative distance that no range starting at 0 would accept.
    const float distance = std::max(0.f, t.length() - self->body.shape().radius() - target->body.shape().radius());
    const bool lineClear = battle.map().lineClear(own, aim, attackLineMask);
    const AICommand* command = nullptr;
    // While a bound list runs, no thread is chosen and usedThreads stays 0, so the thread counters
    // wait.
    if (mBoundList && mBoundElapsed < mBoundTime) {
      command = mBoundList->at(mBoundElapsed);
    } else {
      const float a = GameLib::Math::atan2(t.y, t.x);
      command = chooseThread(distance, a - self->rotation.z.position, lineClear, &decision.usedThreads);
    }
    if (command) {
      if (command->bindsCommands) {
        decision.boundList = &command->boundList;
        decision.boundTime = command->boundTime;
      }
      if (command->move) {
        decision.move = true;
        decision.turn = command->moveAngle;
        const Vector2 factors = command->moveVector.value(static_cast<float>(mAge));
        decision.forward = factors.x;
        decision.sideways = factors.y;
        mode = command->mode;
      }
      if (!command->arts.isEmpty()) {
        decision.arts = &command->arts;
      }
    } else {
      // No thread fits, so it closes in along the route.
      decision.move = true;
    }
  }
  if (decision.move) {
    if (speed(battle) == 0.f || mode == AICommand::KeepAttackLine) {
      decision.direction = t;
    } else if (mode == AICommand::KeepAngle) {
      decision.direction = headingOf(self->rotation.z.position);
    } else {
      int crowd = 0;
      if (mSide == 0) {
        crowd = battle.world().countGroup1At(aim.x, aim.y);
      } else if (mSide == 1) {
        crowd = battle.world().countGroup2At(aim.x, aim.y);
      }
      // Five or more counted at the goal make it stay and face the goal instead of pushing in.
      if (crowd > crowdLimit) {
        decision.direction = t;
        decision.move = false;
      } else {
        decision.direction = battle.map().steer(aim, own, self->body.staticCollideMask);
      }
    }
  }
  // A command that does not move leaves the direction unset; this turns the character to its aim.
  if (isZero(decision.direction)) {
    decision.direction = t;
  }
  // Below half of staminaMax both movement factors are halved.
  if (mStamina < 900) {
    decision.forward *= 0.5f;
    decision.sideways *= 0.5f;
  }
}

void Chara::idle(Decision& decision) {
  decision.staminaChange = -1;
  const WorldObject* target = mTarget.current.get();
  if (mHp < mMaxHp) {
    decision.activate = true;
  } else if (target && (target->centre2D() - centre2D()).squareLength() < engageSquare) {
    decision.activate = true;
    decision.staminaChange = 2;
  }
  decision.move = true;
  decision.forward = 0.25f;
  decision.sideways = 0.f;
  const GameLib::Math::Random& random = RandomUtil::generator();
  if (random.getFloat(1.f) < 0.01f) {
    decision.direction = headingOf(random.getFloat(360.f));
  } else {
    // Keeps the last heading, so wandering runs straight until the 1 in 100 roll. After init the
    // heading is zero, and update does not move the character until a first roll succeeds.
    decision.direction = mDirection;
  }
}

} // namespace UnitStuff
