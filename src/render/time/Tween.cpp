/*
 * Evaluates a cubic in the frames elapsed since the last target change. setTarget fixes the
 * cubic's coefficients from the current state, advance moves the time on, and value and velocity
 * compute their result from both without storing it. A tween counts as finished when its time has
 * reached its duration, and from then on the target itself is returned. The two- and three-axis
 * forms run independent tweens side by side.
 */
#include "render/time/Tween.h"

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

void Tween::init(float duration) {
  mDuration = duration;
  mFirst = true;
  mStartValue = mStartVelocity = mStartAcceleration = mJerk = 0.f;
  mTarget = 0.f;
  // Time equal to the duration means finished, so value returns the target 0 until one is set.
  mTime = duration;
}

float Tween::value() const {
  if (mTime >= mDuration) {
    return mTarget;
  }
  const float t = mTime;
  return mStartValue + mStartVelocity * t + mStartAcceleration * t * t / 2.f + mJerk * t * t * t / 6.f;
}

float Tween::velocity() const {
  if (mTime >= mDuration) {
    return 0.f;
  }
  const float t = mTime;
  return mStartVelocity + mStartAcceleration * t + mJerk * t * t / 2.f;
}

void Tween::setTarget(float x) {
  // Tested before the comparison with mTarget, so a first target of 0 also uses up the flag.
  if (mFirst) {
    mFirst = false;
    jumpTo(x);
    return;
  }
  // Without this exit, a caller repeating its target every frame would reset the time to 0 each
  // time and never arrive.
  if (x == mTarget) {
    return;
  }
  // A duration of 0 (or less) has no ease: the target is taken at once.
  if (!(mDuration > 0.f)) {
    jumpTo(x);
    return;
  }
  // Both must be read before mTarget and mTime change, since they are computed from them.
  const float x0 = value();
  const float v0 = velocity();
  const float T = mDuration;
  const float distance = x - x0;
  mTarget = x;
  mStartValue = x0;
  mStartVelocity = v0;
  // The cubic that reaches x at T with velocity 0 there.
  mJerk = (6.f * v0 * T - 12.f * distance) / (T * T * T);
  // Follows from velocity 0 at T. From rest at 0 to 10 with T = 10, the jerk is -0.12 and this is
  // 0.6; at t = 5 the value is 7.5 - 2.5 = 5.
  mStartAcceleration = -(T * T * mJerk + 2.f * v0) / (2.f * T);
  mTime = 0.f;
}

// Leaves mFirst alone, so after init or jumpNext the next setTarget still jumps.
void Tween::jumpTo(float x) {
  mTarget = x;
  mStartValue = x;
  mStartVelocity = mStartAcceleration = mJerk = 0.f;
  mTime = mDuration;
}

void Tween::advance() {
  if (mTime < mDuration) {
    mTime += 1.f;
  }
}

void Tween2::init(float duration) {
  x.init(duration);
  y.init(duration);
}
Vector2 Tween2::value() const { return Vector2(x.value(), y.value()); }
Vector2 Tween2::velocity() const { return Vector2(x.velocity(), y.velocity()); }
// An axis whose target is unchanged keeps its running ease while the other starts a new one.
void Tween2::setTarget(float tx, float ty) {
  x.setTarget(tx);
  y.setTarget(ty);
}
void Tween2::jumpTo(const Vector2& v) {
  x.jumpTo(v.x);
  y.jumpTo(v.y);
}
void Tween2::jumpNext() {
  x.jumpNext();
  y.jumpNext();
}
void Tween2::advance() {
  x.advance();
  y.advance();
}
bool Tween2::isFinished() const { return x.isFinished() && y.isFinished(); }

void Tween3::init(float duration) {
  x.init(duration);
  y.init(duration);
  z.init(duration);
}
Vector3 Tween3::value() const { return Vector3(x.value(), y.value(), z.value()); }
Vector3 Tween3::velocity() const { return Vector3(x.velocity(), y.velocity(), z.velocity()); }
void Tween3::setTarget(float tx, float ty, float tz) {
  x.setTarget(tx);
  y.setTarget(ty);
  z.setTarget(tz);
}
void Tween3::jumpTo(const Vector3& v) {
  x.jumpTo(v.x);
  y.jumpTo(v.y);
  z.jumpTo(v.z);
}
void Tween3::jumpNext() {
  x.jumpNext();
  y.jumpNext();
  z.jumpNext();
}
void Tween3::advance() {
  x.advance();
  y.advance();
  z.advance();
}
bool Tween3::isFinished() const { return x.isFinished() && y.isFinished() && z.isFinished(); }
