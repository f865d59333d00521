/*
 * Drives the render time helpers one frame at a time and checks the values they pass through. A
 * tween gets a duration from init(), takes its first target at once, and then eases to each later
 * target as advance() is called. Its vector forms do the same for each axis. A kinematic axis
 * works from position, velocity, acceleration and damping instead, and step() applies them in a
 * fixed order on which the expected numbers depend.
 */
#include "render/time/Tween.h"
#include "render/time/KinematicAxis.h"

#include <gtest/gtest.h>

namespace {

TEST(TweenTest, FirstTargetIsTakenAtOnceThenEasedToRest) {
  Tween tween;
  tween.init(30.f);
  tween.setTarget(5.f);
  EXPECT_FLOAT_EQ(tween.value(), 5.f);
  EXPECT_TRUE(tween.isFinished());

  tween.setTarget(15.f);
  EXPECT_FALSE(tween.isFinished());
  struct Sample {
    int frame;
    float value;
  };
  // Frames count from the second setTarget(). Halfway through 30 frames the value is (5 + 15) / 2
  // = 10, and frame 40 shows that advancing past the end holds the target.
  const Sample samples[] = {{0, 5.f}, {15, 10.f}, {30, 15.f}, {40, 15.f}};
  int frame = 0;
  for (const Sample& s : samples) {
    // The frame counter carries over between samples, so their frames must be in rising order.
    for (; frame < s.frame; ++frame) {
      tween.advance();
    }
    EXPECT_NEAR(tween.value(), s.value, 1e-4f) << "frame " << s.frame;
  }
  EXPECT_TRUE(tween.isFinished());
  EXPECT_FLOAT_EQ(tween.velocity(), 0.f);
}

TEST(TweenTest, EaseStartsAndEndsAtRest) {
  Tween tween;
  tween.init(30.f);
  tween.setTarget(0.f);
  tween.setTarget(90.f);
  EXPECT_NEAR(tween.velocity(), 0.f, 1e-5f);
  // After 29 of 30 frames a linear move would be at 87 with velocity 3, outside both bounds below.
  // Only a move that slows down passes.
  for (int i = 0; i < 29; ++i) {
    tween.advance();
  }
  EXPECT_LT(tween.velocity(), 1.f); // one frame before the end: slow
  EXPECT_NEAR(tween.value(), 90.f, 0.5f);
  tween.advance();
  EXPECT_FLOAT_EQ(tween.value(), 90.f);
  EXPECT_FLOAT_EQ(tween.velocity(), 0.f);
}

TEST(TweenTest, SameTargetDoesNotRestartAndNewTargetKeepsMomentum) {
  Tween tween;
  tween.init(20.f);
  tween.setTarget(0.f);
  tween.setTarget(100.f);
  for (int i = 0; i < 10; ++i) {
    tween.advance();
  }
  const float midValue = tween.value();
  const float midVelocity = tween.velocity();
  tween.setTarget(100.f);
  EXPECT_FLOAT_EQ(tween.value(), midValue);
  tween.advance();
  EXPECT_GT(tween.value(), midValue); // still easing on

  // A new target mid-ease starts from the current value and velocity.
  Tween other;
  other.init(20.f);
  other.setTarget(0.f);
  other.setTarget(100.f);
  for (int i = 0; i < 10; ++i) {
    other.advance();
  }
  // The target lies the other way, yet value and velocity must match the first tween's after the
  // same 10 frames.
  other.setTarget(-50.f);
  EXPECT_FLOAT_EQ(other.value(), midValue);
  EXPECT_FLOAT_EQ(other.velocity(), midVelocity);
}

TEST(TweenTest, ShortAndZeroDurationsAndJumps) {
  Tween one;
  one.init(1.f);
  one.setTarget(0.f);
  one.setTarget(8.f);
  EXPECT_FLOAT_EQ(one.value(), 0.f);
  one.advance();
  EXPECT_FLOAT_EQ(one.value(), 8.f);

  // No duration: every target is taken at once (no division by zero).
  Tween none;
  // init() is not called here. The first target would be taken at once anyway, so the second one
  // is the real check.
  none.setTarget(3.f);
  none.setTarget(7.f);
  EXPECT_FLOAT_EQ(none.value(), 7.f);
  EXPECT_TRUE(none.isFinished());

  Tween tween;
  tween.init(10.f);
  tween.setTarget(1.f);
  tween.setTarget(50.f);
  tween.jumpTo(-2.f);
  EXPECT_FLOAT_EQ(tween.value(), -2.f);
  EXPECT_TRUE(tween.isFinished());
  // The 10-frame duration still stands; jumpNext() makes the next target skip it.
  tween.jumpNext();
  tween.setTarget(9.f);
  EXPECT_FLOAT_EQ(tween.value(), 9.f);
}

TEST(TweenTest, VectorTweensActPerAxis) {
  Tween3 tween;
  tween.init(10.f);
  EXPECT_TRUE(tween.isFinished());
  tween.setTarget(GameLib::Math::Vector3(1, 2, 3));
  EXPECT_EQ(tween.value(), GameLib::Math::Vector3(1, 2, 3));
  tween.setTarget(1.f, 12.f, 3.f); // only y moves
  EXPECT_FALSE(tween.isFinished());
  EXPECT_TRUE(tween.x.isFinished());
  for (int i = 0; i < 10; ++i) {
    tween.advance();
  }
  EXPECT_EQ(tween.value(), GameLib::Math::Vector3(1, 12, 3));
  EXPECT_TRUE(tween.isFinished());

  Tween2 flat;
  flat.init(4.f);
  flat.setTarget(GameLib::Math::Vector2(5, 6));
  EXPECT_EQ(flat.value(), GameLib::Math::Vector2(5, 6));
  flat.jumpNext();
  flat.setTarget(7.f, 8.f);
  EXPECT_EQ(flat.value(), GameLib::Math::Vector2(7, 8));
}

TEST(KinematicAxisTest, StepMovesThenAcceleratesAndDamps) {
  KinematicAxis axis;
  EXPECT_FLOAT_EQ(axis.damping, 1.f);
  axis.velocity = 2.f;
  axis.acceleration = 1.f;
  axis.damping = 0.5f;
  // Position moves by the old velocity, 0 + 2 = 2. Then velocity becomes (2 + 1) * 0.5 = 1.5;
  // damping before accelerating would give 2.
  axis.step();
  EXPECT_FLOAT_EQ(axis.position, 2.f);
  EXPECT_FLOAT_EQ(axis.velocity, 1.5f);
  axis.stop();
  axis.step();
  EXPECT_FLOAT_EQ(axis.position, 2.f);
}

TEST(KinematicAxisTest, AccelerateToEndsShortByTheStepOrder) {
  KinematicAxis3 body;
  body.setPosition(GameLib::Math::Vector3(0, 10, 0));
  body.setVelocity(GameLib::Math::Vector3(1, 0, 0));
  // Set away from 1 so that the reset done by accelerateTo() shows.
  body.x.damping = 0.5f;
  const int n = 10;
  body.accelerateTo(GameLib::Math::Vector3(100, 10, -20), n);
  EXPECT_FLOAT_EQ(body.x.damping, 1.f);
  for (int i = 0; i < n; ++i) {
    body.step();
  }
  // Each axis ends (target - position - n v) / n short of its target.
  const GameLib::Math::Vector3 p = body.position();
  // For x the shortfall is (100 - 0 - 10) / 10 = 9, so it ends at 91; z ends at -18.
  EXPECT_NEAR(p.x, 100.f - (100.f - 0.f - 10.f) / 10.f, 1e-3f);
  EXPECT_NEAR(p.y, 10.f, 1e-5f);
  EXPECT_NEAR(p.z, -20.f + 20.f / 10.f, 1e-3f);

  body.move(GameLib::Math::Vector3(1, 1, 1));
  EXPECT_NEAR(body.position().y, 11.f, 1e-5f);
  body.stop();
  EXPECT_EQ(body.velocity(), GameLib::Math::Vector3());
  body.accelerateTo(GameLib::Math::Vector3(5, 5, 5), 0); // no division by zero
  EXPECT_FLOAT_EQ(body.x.acceleration, 0.f);
}

} // namespace
