/*
 * Keeps running motions in a doubly linked list, oldest at the head, whose nodes come from a fixed
 * stack of free slots. start fills a slot and appends it, refresh adds up what the listed motions
 * do in the current frame, and advance moves them on and hands finished slots back. Constant faint
 * and invincibility also go into two timers, so they work without a slot. start checks the length
 * for the difficulty it is given, so refresh and advance need that same difficulty.
 */
#include "battle/unit/MotionRunner.h"

#include "data/definition/Motion.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Math/Functions.h"

#include <algorithm>

using GameLib::Math::Vector2;

namespace {

constexpr int normal = 1;

int clampedDifficulty(int difficulty) { return std::clamp(difficulty, 0, 4); }

// The track time of elapsed frame e of a motion played at difficulty d.
float trackTime(const Motion& motion, float e, int d) {
  return static_cast<float>(motion.time[normal]) * e / static_cast<float>(motion.time[d]);
}

} // namespace

MotionRunner::MotionRunner() { reset(); }

void MotionRunner::reset() {
  mHead = mTail = nullptr;
  mFreeCount = 0;
  // Popped from the top: slot 0 is handed out first.
  for (int i = slotCount - 1; i >= 0; --i) {
    mSlots[i] = Slot();
    // Free slots carry InUse too, so the state does not tell whether a slot is free; being on the
    // mFree stack does.
    mSlots[i].state = InUse;
    mFree[mFreeCount++] = &mSlots[i];
  }
  mFaintTimer = mInvincibleTimer = 0;
  mFaint = mInvincible = false;
  mDisplacement = Vector2();
  mRotation = 0.f;
}

// The slot returned is in neither the stack nor the list until link is called on it.
MotionRunner::Slot* MotionRunner::takeFreeSlot() { return mFreeCount > 0 ? mFree[--mFreeCount] : nullptr; }

void MotionRunner::link(Slot& slot) {
  slot.previous = mTail;
  slot.next = nullptr;
  if (mTail) {
    mTail->next = &slot;
  } else {
    mHead = &slot;
  }
  mTail = &slot;
  slot.state = InUse;
}

void MotionRunner::unlink(Slot& slot) {
  (slot.previous ? slot.previous->next : mHead) = slot.next;
  (slot.next ? slot.next->previous : mTail) = slot.previous;
  slot.previous = slot.next = nullptr;
  slot.state = Unlinked;
}

void MotionRunner::freeFinished() {
  for (Slot* slot = mHead; slot;) {
    // The successor is read first because unlink clears slot->next.
    Slot* next = slot->next;
    if (slot->state == Finished) {
      unlink(*slot);
      slot->motion = nullptr;
      slot->state = InUse; // free-listed
      mFree[mFreeCount++] = slot;
    }
    slot = next;
  }
}

int MotionRunner::runningCount() const {
  int n = 0;
  for (const Slot* slot = mHead; slot; slot = slot->next) {
    ++n;
  }
  return n;
}

void MotionRunner::start(const Motion& motion, float angle, bool faintEnabled, int difficulty) {
  const int d = clampedDifficulty(difficulty);
  const int length = motion.time[d];
  // A motion of no length would never finish (and scales its curves by it).
  if (length <= 0) {
    return;
  }
  if (!motion.plain) {
    Slot* slot = takeFreeSlot();
    if (!slot && faintEnabled) {
      // link appends at the tail, so a walk from the head meets the oldest motion first. If all
      // running motions have faint enabled, none is given up and the new one gets no slot.
      for (Slot* running = mHead; running; running = running->next) {
        if (!running->faintEnabled) {
          running->state = Finished;
          break;
        }
      }
      freeFinished();
      slot = takeFreeSlot();
    }
    if (slot) {
      slot->motion = &motion;
      slot->elapsed = 0;
      slot->faintEnabled = faintEnabled;
      slot->angle = angle;
      if (motion.randomAngle > 0.f) {
        slot->angle += RandomUtil::signedFloat(RandomUtil::generator(), motion.randomAngle);
      }
      link(*slot);
    }
  }
  // Timers take the longer of the two times, not the sum: with 20 frames left, a motion of 12
  // changes nothing. This runs whether or not a slot was found.
  if (faintEnabled && motion.faint.segmentCount() == 0 && motion.faint.defaultValue() && mFaintTimer < length) {
    mFaintTimer = length;
  }
  if (motion.invincible.segmentCount() == 0 && motion.invincible.defaultValue() && mInvincibleTimer < length) {
    mInvincibleTimer = length;
  }
}

void MotionRunner::refresh(int difficulty) {
  const int d = clampedDifficulty(difficulty);
  mInvincible = mInvincibleTimer > 0;
  mFaint = mFaintTimer > 0;
  mDisplacement = Vector2();
  mRotation = 0.f;
  for (const Slot* slot = mHead; slot; slot = slot->next) {
    const Motion& motion = *slot->motion;
    const float now = trackTime(motion, static_cast<float>(slot->elapsed), d);
    mInvincible = mInvincible || motion.invincible.at(now);
    mFaint = mFaint || (slot->faintEnabled && motion.faint.at(now));
    // Such a motion still grants invincibility, tested above, but adds no displacement or
    // rotation.
    if (!slot->faintEnabled) {
      continue;
    }
    const float then = trackTime(motion, static_cast<float>(slot->elapsed + 1), d);
    // The curves give positions along the track, so a frame's move is the difference between two
    // neighbouring times. The step is then turned by the slot's angle: (2, 0) at 90 degrees
    // becomes (0, 2).
    const Vector2 step = motion.position.value(then) - motion.position.value(now);
    const float c = GameLib::Math::cos(slot->angle);
    const float s = GameLib::Math::sin(slot->angle);
    mDisplacement += Vector2(step.x * c - step.y * s, step.x * s + step.y * c);
    mRotation += motion.rotate.value(then) - motion.rotate.value(now);
  }
}

void MotionRunner::advance(int difficulty) {
  const int d = clampedDifficulty(difficulty);
  // This must come before the countdown and the elapsed step: a timer at 1 still covers this
  // frame, and the displacement belongs to the frame now ending.
  refresh(d);
  // The timers stop at 0: only "above 0" is ever asked.
  if (mFaintTimer > 0) {
    --mFaintTimer;
  }
  if (mInvincibleTimer > 0) {
    --mInvincibleTimer;
  }
  for (Slot* slot = mHead; slot; slot = slot->next) {
    ++slot->elapsed;
    // A motion of 20 frames is last played at elapsed 19, where refresh reads up to frame 20, the
    // end of the normal track. The whole curve is therefore covered.
    if (slot->elapsed >= slot->motion->time[d]) {
      slot->state = Finished;
    }
  }
  freeFinished();
}

// The sums are not cleared here, so a second call in the same frame would add the move twice.
void MotionRunner::applyTo(MotionTarget& target) const {
  target.addMotionDisplacement(mDisplacement);
  target.addMotionRotation(mRotation);
}
