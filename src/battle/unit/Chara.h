#ifndef QM_BATTLE_UNIT_CHARA_H
#define QM_BATTLE_UNIT_CHARA_H

// A computer-controlled character (kind 1), enemy or of the party: made from
// a Shell with a "ghost" element, pooled by the unit container. It waits
// inactive (wandering at quarter speed) until it is hurt, approached within
// 256 units, alarmed or its non-active limit passes; then every frame it
// takes the command of the first of its action threads whose range, angle
// and line-of-sight conditions hold, moves by the command's mode (straight
// at the target, keeping its facing, or along the map's route) and fires the
// command's arts. Party characters without an enemy near keep their place
// in the formation and use up stamina.

#include "battle/unit/Unit.h"
#include "battle/world/World.h"

#include "GameLib/Math/Vector2.h"

class AICommandList;
struct AICommand;

namespace UnitStuff {

class Chara : public Unit {
public:
  static constexpr int staminaMax = 1800;
  static constexpr int threadCounterCount = 8;

  int kind() const override { return CharaKind; }
  // Unit::init, then every field of the character to its default.
  void init(Battle& battle, int hpBonus, const Shell& shell, int side, int attackBonus);
  void update(Battle& battle) override;

  // The command of the first thread, in order, whose conditions hold (the
  // relative angle brought into [-180, 180]), picked by that thread's
  // counter; null when none holds. The thread's bit is set in usedThreads.
  const AICommand* chooseThread(float distance, float relativeAngle, bool lineClear, int* usedThreads = nullptr);

  void setNonActiveLimit(int frames) { mNonActiveLimit = frames; }
  void setAlarmAbility(bool alarm) { mAlarmAbility = alarm; }
  int nonActiveLimit() const { return mNonActiveLimit; }
  bool alarmAbility() const { return mAlarmAbility; }
  bool isActive() const { return mActive; }
  int age() const { return mAge; }
  int stamina() const { return mStamina; }
  void setStamina(int stamina) { mStamina = stamina; }
  int threadCounter(int i) const { return mThreadCounters[i]; }
  const WorldObjectHandle& target() const { return mTarget.current; }
  const GameLib::Math::Vector2& direction() const { return mDirection; }

private:
  // What one frame of thinking decides.
  struct Decision {
    bool move = false;
    GameLib::Math::Vector2 direction;
    float turn = 0.f;
    float forward = 1.f;
    float sideways = 0.f;
    const Arts* arts = nullptr;
    bool activate = false;
    int staminaChange = 0;
    int usedThreads = 0;
    const AICommandList* boundList = nullptr;
    int boundTime = 0;
  };

  void think(Battle& battle, Decision& decision);
  void idle(Decision& decision);
  float speed(const Battle& battle) const;

  TargetCursor mTarget;
  GameLib::Math::Vector2 mDirection;
  int mAge = 0;
  int mThreadCounters[threadCounterCount] = {};
  const AICommandList* mBoundList = nullptr;
  int mBoundTime = 0;
  int mBoundElapsed = 0;
  bool mActive = false;
  bool mAlarmAbility = false;
  int mNonActiveLimit = 0;
  int mStamina = staminaMax;
};

} // namespace UnitStuff

#endif
