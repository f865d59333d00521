#include "render/Camera.h"

#include "util/time/FrameCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using GameLib::Math::Vector3;
using GameLib::Math::Vector4;

constexpr float degree = 3.14159265358979f / 180.f;

class CameraTest : public ::testing::Test {
protected:
  void SetUp() override { FrameCounter = 1; }
  void TearDown() override { FrameCounter = 0; }
  Camera camera{800, 600};
};

TEST_F(CameraTest, AfterResetTheEyeIs30000AwayAt30DegreesAndUpIsPerpendicular) {
  camera.update();
  const Vector3 eye = camera.eye();
  EXPECT_NEAR(eye.length(), 30000.f, 0.5f);
  EXPECT_NEAR(eye.x / 30000.f, std::cos(30 * degree), 1e-5f);
  EXPECT_NEAR(eye.y, 0.f, 1e-3f);
  EXPECT_NEAR(eye.z / 30000.f, std::sin(30 * degree), 1e-5f);
  EXPECT_NEAR(camera.up().dot(eye.normalized()), 0.f, 1e-5f);
  EXPECT_NEAR(camera.up().length(), 1.f, 1e-5f);
  EXPECT_EQ(camera.target(), Vector3());
  EXPECT_FLOAT_EQ(camera.eyeDistance(), 30000.f);
  EXPECT_FLOAT_EQ(camera.depthLimit(), 3000.f);
}

TEST_F(CameraTest, LookAtEasesInFifteenFramesAndTheEyeFollows) {
  camera.lookAt.setTarget(Vector3(150, 0, 0));
  camera.update();
  EXPECT_GT(camera.target().x, 0.f);
  EXPECT_LT(camera.target().x, 150.f);
  for (int i = 0; i < 14; ++i) {
    camera.update();
  }
  EXPECT_FLOAT_EQ(camera.target().x, 150.f);
  EXPECT_NEAR(camera.eye().x, 150.f + 30000.f * std::cos(30 * degree), 0.05f);
}

TEST_F(CameraTest, FocusWeightRisesWhileRequestedAndDecaysAfter) {
  camera.setFocus(Vector3(100, 0, 0));
  camera.update();
  EXPECT_FLOAT_EQ(camera.focusWeight(), 0.1f);
  camera.update();
  EXPECT_FLOAT_EQ(camera.focusWeight(), 0.05f);
  camera.update();
  EXPECT_FLOAT_EQ(camera.focusWeight(), 0.f);
  for (int i = 0; i < 12; ++i) {
    camera.setFocus(Vector3(100, 0, 0));
    camera.update();
  }
  EXPECT_FLOAT_EQ(camera.focusWeight(), 1.f); // capped
}

TEST_F(CameraTest, FocusBlendIsSShaped) {
  // The weight is reached by requests of 0.1 and decays of 0.05; at 0.25
  // and 0.75 the blend factor is 1/6 and 5/6. The focus point is held far
  // from the look-at point, which stays at the origin.
  struct Case {
    int requests;
    int decays;
    float weight;
    float k;
  } cases[] = {{3, 1, 0.25f, 1.f / 6.f}, {8, 1, 0.75f, 5.f / 6.f}, {5, 0, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    Camera cam(800, 600);
    const Vector3 point(600, 0, 0);
    for (int i = 0; i < c.requests + c.decays; ++i) {
      if (i < c.requests) {
        cam.setFocus(point);
      }
      cam.update();
    }
    ASSERT_NEAR(cam.focusWeight(), c.weight, 1e-5f);
    const float focusX = cam.focus.value().x;
    EXPECT_NEAR(cam.target().x, focusX * c.k, 1e-2f) << c.weight;
  }
}

TEST_F(CameraTest, ShakeIsAppliedAboveUnitLengthAndReversedEveryThirdFrame) {
  camera.shake = Vector3(3, 0, 0);
  FrameCounter = 1;
  camera.update();
  EXPECT_FLOAT_EQ(camera.target().x, 3.f);
  EXPECT_FLOAT_EQ(camera.shake.x, 3.f);
  FrameCounter = 3;
  camera.update();
  EXPECT_FLOAT_EQ(camera.target().x, 3.f); // applied, then reversed
  EXPECT_FLOAT_EQ(camera.shake.x, -2.4f);
  FrameCounter = 4;
  camera.update();
  EXPECT_FLOAT_EQ(camera.target().x, -2.4f);

  camera.shake = Vector3(0.9f, 0, 0); // squared length below 1: not applied
  FrameCounter = 6;
  camera.update();
  EXPECT_FLOAT_EQ(camera.target().x, 0.f);
  EXPECT_FLOAT_EQ(camera.shake.x, -0.72f);
}

// The battle view: straight down, yaw -90, orthographic.
void setBattleView(Camera& camera, float zoom) {
  camera.reset();
  camera.jumpNext();
  camera.pitch.setTarget(90.f);
  camera.distance.setTarget(1.f);
  camera.yaw.setTarget(-90.f);
  camera.zoom.setTarget(zoom);
  camera.mode = Camera::orthographic;
  camera.update();
}

TEST_F(CameraTest, OrthographicBoxShrinksWithZoom) {
  setBattleView(camera, 2.f);
  const GameLib::Math::Matrix44& pv = camera.projectionView();
  const Vector4 corner = pv.multiply(Vector3(200, 150, 0));
  EXPECT_NEAR(corner.x / corner.w, 1.f, 1e-4f);
  EXPECT_NEAR(corner.y / corner.w, 1.f, 1e-4f);
  const Vector4 origin = pv.multiply(Vector3(0, 0, 0));
  EXPECT_NEAR(origin.x, 0.f, 1e-4f);
  EXPECT_NEAR(origin.y, 0.f, 1e-4f);
  // Depth: the ground plane lies between the near and far planes.
  EXPECT_GT(origin.z / origin.w, 0.f);
  EXPECT_LT(origin.z / origin.w, 1.f);
  // A point 30 above the ground shows 30 × zoom / 300 higher in clip space.
  const Vector4 raised = pv.multiply(Vector3(0, 0, 30));
  EXPECT_NEAR(raised.y, 30.f * 2.f / 300.f, 1e-4f);
}

TEST_F(CameraTest, PerspectiveFieldOfViewFollowsWindowHeightDistanceAndZoom) {
  camera.update();
  // The vertical half-angle is atan2(600, 30000) / zoom: a point that far
  // off the view axis at the target's distance reaches the top edge.
  const float halfAngle = std::atan2(600.f, 30000.f);
  const Vector3 eye = camera.eye();
  const Vector3 forward = (camera.target() - eye).normalized();
  const Vector3 top = eye + forward * (30000.f * std::cos(halfAngle)) + camera.up() * (30000.f * std::sin(halfAngle));
  const Vector4 clip = camera.projectionView().multiply(top);
  EXPECT_NEAR(clip.y / clip.w, 1.f, 1e-3f);
  EXPECT_NEAR(clip.x / clip.w, 0.f, 1e-3f);

  // Twice the zoom halves the angle.
  camera.zoom.jumpTo(2.f);
  camera.update();
  const Vector4 zoomed = camera.projectionView().multiply(top);
  EXPECT_GT(zoomed.y / zoomed.w, 1.5f);
}

TEST_F(CameraTest, BillboardIsTheCameraRotation) {
  camera.update();
  const GameLib::Math::Matrix34& b = camera.billboard();
  // It turns the view's own axes back into the world: -z to the viewing
  // direction, y to up.
  const Vector3 forward = (camera.target() - camera.eye()).normalized();
  const Vector3 f = b.multiplyDirection(Vector3(0, 0, -1));
  const Vector3 u = b.multiplyDirection(Vector3(0, 1, 0));
  EXPECT_NEAR(f.x, forward.x, 1e-5f);
  EXPECT_NEAR(f.z, forward.z, 1e-5f);
  EXPECT_NEAR(u.x, camera.up().x, 1e-5f);
  EXPECT_NEAR(u.z, camera.up().z, 1e-5f);
  EXPECT_EQ(b.translation(), Vector3());
}

TEST_F(CameraTest, FrontEndIsTheFixedLogicalScreen) {
  const GameLib::Math::Matrix44& fe = camera.frontEnd();
  const Vector4 corner = fe.multiply(Vector3(400, -300, 0));
  EXPECT_FLOAT_EQ(corner.x, 1.f);
  EXPECT_FLOAT_EQ(corner.y, -1.f);
  EXPECT_FLOAT_EQ(corner.z, 0.5f);
}

TEST_F(CameraTest, ResetJumpsEveryValueBack) {
  camera.lookAt.setTarget(Vector3(50, 50, 0));
  camera.pitch.setTarget(60.f);
  camera.mode = Camera::orthographic;
  camera.shake = Vector3(5, 0, 0);
  camera.update();
  camera.reset();
  EXPECT_EQ(camera.mode, Camera::perspective);
  EXPECT_EQ(camera.shake, Vector3());
  EXPECT_FLOAT_EQ(camera.pitch.value(), 30.f);
  EXPECT_TRUE(camera.pitch.isFinished());
  EXPECT_EQ(camera.lookAt.value(), Vector3());
  EXPECT_EQ(camera.eye(), Vector3(500, 500, 0));
  // Targets given after reset ease again.
  camera.pitch.setTarget(60.f);
  EXPECT_FALSE(camera.pitch.isFinished());
}

} // namespace
