#ifndef QM_BATTLE_UNIT_MOTIONRUNNER_H
#define QM_BATTLE_UNIT_MOTIONRUNNER_H

// Plays a unit's motions: up to four at once in a fixed pool of slots, plus
// two timers for the constant faint and invincibility of motions that need
// no slot. Each frame the unit's common step refreshes the flags and the
// frame's displacement and rotation (refresh), and its motion step applies
// them to the unit (applyTo) and moves every motion on by a frame
// (advance). Starting and finishing motions allocates nothing.
//
// A motion's curves and tracks are authored for its NORMAL length: at
// elapsed frame e of a motion played at difficulty d its track time is
// time[NORMAL] x e / time[d], so a shorter HARD motion plays them faster.

#include "GameLib/Math/Vector2.h"

class Motion;

// What a unit's motions change on it: its recorded move of the frame.
class MotionTarget {
public:
  virtual ~MotionTarget() = default;
  // Adds to the unit's recorded displacement (map units, x and y).
  virtual void addMotionDisplacement(const GameLib::Math::Vector2& displacement) = 0;
  // Adds to the unit's recorded turn (degrees).
  virtual void addMotionRotation(float degrees) = 0;
};

class MotionRunner {
public:
  static constexpr int slotCount = 4;

  MotionRunner();
  MotionRunner(const MotionRunner&) = delete;
  MotionRunner& operator=(const MotionRunner&) = delete;

  // Plays a motion at an angle (degrees, plus the motion's random spread).
  // A motion of no length at the difficulty is not played. A motion with a
  // track or curve needs a slot: with none free, one started with faint
  // enabled takes the oldest slot started without; otherwise only its
  // constant faint (when enabled) and invincibility act. With faint
  // disabled (a hit on a unit with hyper armour) the motion neither stuns
  // nor moves the unit.
  void start(const Motion& motion, float angle, bool faintEnabled, int difficulty);
  // The flags, displacement and rotation of the current elapsed times.
  void refresh(int difficulty);
  // refresh, then one frame: timers down, slots on, finished slots freed.
  void advance(int difficulty);
  // Every slot free, timers 0, flags false, no displacement or rotation.
  void reset();

  // Adds the frame's displacement and rotation to the unit.
  void applyTo(MotionTarget& target) const;

  bool isFaint() const { return mFaint; }
  bool isInvincible() const { return mInvincible; }
  const GameLib::Math::Vector2& displacement() const { return mDisplacement; }
  float rotation() const { return mRotation; }
  int faintTimer() const { return mFaintTimer; }
  int invincibleTimer() const { return mInvincibleTimer; }
  // Motions playing in slots.
  int runningCount() const;

private:
  enum SlotState : int { Unlinked = 0, InUse = 1, Finished = 2 };
  struct Slot {
    const Motion* motion = nullptr;
    int elapsed = 0;
    float angle = 0.f;
    bool faintEnabled = false;
    int state = Unlinked;
    Slot* previous = nullptr;
    Slot* next = nullptr;
  };

  Slot* takeFreeSlot();
  void link(Slot& slot);
  void unlink(Slot& slot);
  // Unlinks the finished slots and returns them to the free stack.
  void freeFinished();

  Slot mSlots[slotCount];
  Slot* mHead = nullptr;
  Slot* mTail = nullptr;
  Slot* mFree[slotCount] = {};
  int mFreeCount = 0;
  int mFaintTimer = 0;
  int mInvincibleTimer = 0;
  bool mFaint = false;
  bool mInvincible = false;
  GameLib::Math::Vector2 mDisplacement;
  float mRotation = 0.f;
};

#endif
