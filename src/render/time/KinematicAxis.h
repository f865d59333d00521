#ifndef QM_RENDER_TIME_KINEMATICAXIS_H
#define QM_RENDER_TIME_KINEMATICAXIS_H

// Position, velocity, acceleration and damping integrated one frame at a
// time: the position moves by the old velocity, then the velocity takes the
// acceleration and the damping.

#include "GameLib/Math/Vector3.h"

class KinematicAxis {
public:
  // position += velocity; velocity = (velocity + acceleration) x damping.
  void step();
  // Velocity and acceleration 0.
  void stop();

  float position = 0.f;
  float velocity = 0.f;
  float acceleration = 0.f;
  float damping = 1.f;
};

class KinematicAxis3 {
public:
  void step();
  void stop();

  void setPosition(const GameLib::Math::Vector3& p);
  GameLib::Math::Vector3 position() const;
  void setVelocity(const GameLib::Math::Vector3& v);
  GameLib::Math::Vector3 velocity() const;
  // position += v.
  void move(const GameLib::Math::Vector3& v);
  // Per axis: damping 1 and acceleration 2 (target - position - n v) / n^2,
  // the constant acceleration of x + v n + a n^2 / 2 = target. Because step
  // moves the position before the velocity changes, n steps end
  // (target - position - n v) / n short; nothing corrects that. n <= 0 sets
  // acceleration 0.
  void accelerateTo(const GameLib::Math::Vector3& target, int frames);

  KinematicAxis x;
  KinematicAxis y;
  KinematicAxis z;
};

#endif
