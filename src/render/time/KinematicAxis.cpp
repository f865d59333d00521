/*
 * Integrates three independent axes frame by frame: the setters and accelerateTo only write axis
 * state, and a velocity or acceleration takes effect when the owner calls step.
 */
#include "render/time/KinematicAxis.h"

using GameLib::Math::Vector3;

void KinematicAxis::step() {
  position += velocity;
  velocity = (velocity + acceleration) * damping;
}

void KinematicAxis::stop() {
  velocity = 0.f;
  acceleration = 0.f;
}

void KinematicAxis3::step() {
  x.step();
  y.step();
  z.step();
}

void KinematicAxis3::stop() {
  x.stop();
  y.stop();
  z.stop();
}

void KinematicAxis3::setPosition(const Vector3& p) {
  x.position = p.x;
  y.position = p.y;
  z.position = p.z;
}

Vector3 KinematicAxis3::position() const { return Vector3(x.position, y.position, z.position); }

void KinematicAxis3::setVelocity(const Vector3& v) {
  x.velocity = v.x;
  y.velocity = v.y;
  z.velocity = v.z;
}

Vector3 KinematicAxis3::velocity() const { return Vector3(x.velocity, y.velocity, z.velocity); }

void KinematicAxis3::move(const Vector3& v) {
  x.position += v.x;
  y.position += v.y;
  z.position += v.z;
}

namespace {

void accelerateAxis(KinematicAxis& axis, float target, int frames) {
  // The formula below assumes an undamped velocity, so any earlier damping is dropped, even when
  // frames is 0.
  axis.damping = 1.f;
  if (frames <= 0) {
    // The velocity is kept, so the axis coasts on at a steady speed. Leaving here also avoids a
    // division by zero.
    axis.acceleration = 0.f;
    return;
  }
  const float n = static_cast<float>(frames);
  // From rest at 0 to a target of 10 in 5 frames this gives 2 * 10 / 25 = 0.8.
  axis.acceleration = 2.f * (target - axis.position - n * axis.velocity) / (n * n);
}

} // namespace

void KinematicAxis3::accelerateTo(const Vector3& target, int frames) {
  accelerateAxis(x, target.x, frames);
  accelerateAxis(y, target.y, frames);
  accelerateAxis(z, target.z, frames);
}
