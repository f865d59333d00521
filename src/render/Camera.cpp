/*
 * Turns the camera's tweens into matrices once per update. The tweens advance first, then the eye
 * is placed around the look-at point, the target is blended and shaken, and the up vector,
 * projection and billboard rotation follow from these. Setters such as setFocus only store
 * requests, which take effect in the next update; the matrices keep their values until then.
 */
#include "render/Camera.h"

#include "util/math/MathUtil.h"
#include "util/time/FrameCounter.h"

#include "GameLib/Math/Functions.h"

#include <algorithm>

using GameLib::Math::Vector3;

namespace {

constexpr float baseEyeDistance = 30000.f;

} // namespace

Camera::Camera(int windowWidth, int windowHeight) : mWindowWidth(windowWidth), mWindowHeight(windowHeight) {
  focus.init(15.f);
  zoom.init(30.f);
  roll.init(30.f);
  yaw.init(30.f);
  pitch.init(30.f);
  distance.init(30.f);
  lookAt.init(15.f);
  reset();
  // Set once, since update never changes the front-end matrix.
  mFrontEnd.setOrthogonalTransform(-400.f, 400.f, -300.f, 300.f, -400.f, 400.f);
}

void Camera::jumpNext() {
  focus.jumpNext();
  zoom.jumpNext();
  roll.jumpNext();
  yaw.jumpNext();
  pitch.jumpNext();
  distance.jumpNext();
  lookAt.jumpNext();
}

void Camera::reset() {
  // Must precede the setTarget calls, so that the values below are taken at once instead of eased
  // in.
  jumpNext();
  mEye.set(500.f, 500.f, 0.f);
  mUp.set(0.f, 0.f, 1.f);
  mTarget = Vector3();
  zoom.setTarget(1.f);
  roll.setTarget(0.f);
  yaw.setTarget(0.f);
  pitch.setTarget(30.f);
  distance.setTarget(1.f);
  focus.setTarget(Vector3());
  lookAt.setTarget(Vector3());
  shake = Vector3();
  mode = perspective;
  mFocusWeight = 0.f;
  mFocusRequested = false;
}

void Camera::setFocus(const Vector3& point) {
  focus.setTarget(point);
  mFocusRequested = true;
}

// Distance works inversely: 2 brings the eye to 15000. It must not be 0.
float Camera::eyeDistance() const { return baseEyeDistance / distance.value(); }

float Camera::depthLimit() const { return eyeDistance() / 10.f; }

void Camera::update() {
  lookAt.advance();
  zoom.advance();
  pitch.advance();
  yaw.advance();
  roll.advance();
  distance.advance();

  const float d = eyeDistance();
  const Vector3 lookAtPoint = lookAt.value();
  Vector3 direction;
  Math::unitVectorFromAngles(direction, yaw.value(), pitch.value());
  mEye = direction * d + lookAtPoint;

  // Without setFocus the attention point drifts back to the look-at point.
  focus.advance();
  // Set after the advance, so a target from setFocus has had its step before it is replaced; this
  // is why setFocus has to be repeated before each update.
  focus.setTarget(lookAtPoint);

  if (mFocusRequested) {
    // Attention takes about 10 updates to build up fully and about 20 to fade.
    mFocusWeight = std::min(mFocusWeight + 0.1f, 1.f);
    mFocusRequested = false;
  } else {
    mFocusWeight = std::max(mFocusWeight - 0.05f, 0.f);
  }

  // The exact comparison works because the clamp above yields exactly 0.
  if (mFocusWeight == 0.f) {
    mTarget = lookAtPoint;
  } else {
    // An S-shaped blend: k is 0 at weight 0, 0.5 at 0.5 and 1 at 1.
    const float w = mFocusWeight - 0.5f;
    // At weight 0.75, w is 0.25 and s is 0.25 / 0.75, so k is about 0.83; at 0.25 it is about
    // 0.17.
    const float s = w < 0.f ? w / (0.5f - w) : w / (w + 0.5f);
    const float k = s + 0.5f;
    mTarget = lookAtPoint * (1.f - k) + focus.value() * k;
  }

  // Moves the target but not the eye, so the view swings; a shake no longer than 1 unit is not
  // applied.
  if (shake.squareLength() > 1.f) {
    mTarget += shake;
  }
  if (static_cast<unsigned>(FrameCounter) % 3 == 0) { // steady across the counter's wrap
    // The sign flip makes the shake swing back and forth while it fades: 10, -8, 6.4.
    shake *= -0.8f;
  }

  const float rollAngle = roll.value();
  const float pitchAngle = pitch.value();
  const float yawAngle = yaw.value();
  // At roll 0 and pitch 90 this is (-1, 0, 0), so looking straight down still has a usable up
  // direction.
  const Vector3 tilted(GameLib::Math::cos(rollAngle) * GameLib::Math::sin(-pitchAngle), GameLib::Math::sin(rollAngle),
                       GameLib::Math::cos(rollAngle) * GameLib::Math::cos(-pitchAngle));
  Math::rotateByAngles(mUp, tilted, 0.f, 0.f, yawAngle);

  const float z = zoom.value();
  GameLib::Math::Matrix44 projection;
  if (mode == orthographic) {
    // Zoom narrows the visible area: at 2 it is 400 x 300 units.
    projection.setOrthogonalTransform(-400.f / z, 400.f / z, -300.f / z, 300.f / z, -9.f * d, 0.9f * d);
    // Screen y rises with the view-space depth offset from the target plane
    // (z = -d): height above the ground shows as an upward shift.
    const float r = z / 300.f;
    projection.m[1][2] += r;
    // Cancels the term above at z = -d. A point 150 nearer to the eye at zoom 1 rises by 150 / 300
    // = 0.5, as much as 150 units along screen y.
    projection.m[1][3] += d * r;
  } else {
    // At zoom 1 and distance 1 with a height of 600, this is about 2.3 degrees.
    const float fieldOfView = 2.f * GameLib::Math::atan2(static_cast<float>(mWindowHeight), d) / z;
    projection.setPerspectiveTransform(fieldOfView, static_cast<float>(mWindowWidth), static_cast<float>(mWindowHeight),
                                       d / 10.f, 10.f * d);
  }
  mProjectionView = projection;
  mProjectionView.multiplyViewTransform(mEye, mTarget, mUp);

  GameLib::Math::Matrix34 view;
  // With the eye at the origin the view is a pure rotation, so its inverse turns billboards to the
  // camera without moving them.
  view.setViewTransform(Vector3(), mTarget - mEye, mUp);
  mBillboard.setInverse(view);
}
