#ifndef QM_RENDER_TIME_TWEEN_H
#define QM_RENDER_TIME_TWEEN_H

// Tweens ease a value to a target in a fixed number of frames with constant
// jerk, starting from the current value and velocity and arriving at rest,
// so that a target changed every frame is still followed smoothly. The first
// target (after init or jumpNext) is taken at once. Time is in frames; the
// owner calls advance once per frame.

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

class Tween {
public:
  // Duration 0, finished at value 0, first target taken at once.
  Tween() = default;

  // Duration T, first target taken at once, value 0, finished.
  void init(float duration);

  // The target once t >= T, else the eased value.
  float value() const;
  // 0 once t >= T.
  float velocity() const;
  float target() const { return mTarget; }
  float duration() const { return mDuration; }

  // Eases from the current value and velocity to x in the duration; the
  // first target, and any target with a duration of 0, is taken at once. The
  // current target given again changes nothing.
  void setTarget(float x);
  // The value is x at once, at rest.
  void jumpTo(float x);
  // The next target is taken at once.
  void jumpNext() { mFirst = true; }
  // One frame on (nothing once finished).
  void advance();
  bool isFinished() const { return mDuration <= mTime; }

private:
  float mTarget = 0.f;
  bool mFirst = true;
  float mStartValue = 0.f;
  float mStartVelocity = 0.f;
  float mStartAcceleration = 0.f;
  float mJerk = 0.f;
  float mTime = 0.f;
  float mDuration = 0.f;
};

class Tween2 {
public:
  void init(float duration);
  GameLib::Math::Vector2 value() const;
  GameLib::Math::Vector2 velocity() const;
  void setTarget(float x, float y);
  void setTarget(const GameLib::Math::Vector2& v) { setTarget(v.x, v.y); }
  void jumpTo(const GameLib::Math::Vector2& v);
  void jumpNext();
  void advance();
  bool isFinished() const;

  Tween x;
  Tween y;
};

class Tween3 {
public:
  // Every axis: duration T, first, value 0, finished.
  void init(float duration);
  GameLib::Math::Vector3 value() const;
  GameLib::Math::Vector3 velocity() const;
  void setTarget(float x, float y, float z);
  void setTarget(const GameLib::Math::Vector3& v) { setTarget(v.x, v.y, v.z); }
  void jumpTo(const GameLib::Math::Vector3& v);
  void jumpNext();
  void advance();
  bool isFinished() const;

  Tween x;
  Tween y;
  Tween z;
};

#endif
