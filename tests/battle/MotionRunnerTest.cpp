#include "battle/unit/MotionRunner.h"

#include "data/definition/Motion.h"
#include "file/nml/NmlElement.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"

#include "GameLib/Math/Functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using GameLib::Math::Vector2;

constexpr int EASY = 0, NORMAL = 1, HARD = 2;

// A motion read from the text of a "motion" element.
std::unique_ptr<Motion> motionOf(const std::string& text) {
  NmlElement document;
  EXPECT_TRUE(document.parseText(("motion{" + text + "}").c_str())) << text;
  auto motion = std::make_unique<Motion>();
  motion->read(*document.firstChild());
  return motion;
}

// Records what the runner hands to a unit.
struct RecordedMove : MotionTarget {
  void addMotionDisplacement(const Vector2& d) override { displacement += d; }
  void addMotionRotation(float degrees) override { rotation += degrees; }
  Vector2 displacement;
  float rotation = 0.f;
};

class MotionRunnerTest : public ::testing::Test {
protected:
  void SetUp() override { services.create<GameRandom>(7u); }

  // Runs the motion step as a unit does until the runner is idle (at most
  // 1000 frames): the frame's move is applied, then the runner advances.
  // Returns the frames run.
  int runOut(int difficulty, RecordedMove& move) {
    int frames = 0;
    runner.refresh(difficulty);
    while ((runner.runningCount() > 0 || runner.faintTimer() > 0 || runner.invincibleTimer() > 0) && frames < 1000) {
      runner.applyTo(move);
      runner.advance(difficulty);
      runner.refresh(difficulty);
      ++frames;
    }
    return frames;
  }

  ServiceRegistry services;
  Services::Scope scope{services};
  MotionRunner runner;
};

// A motion of 30 frames at EASY and NORMAL and 20 at HARD plays its
// curve 1.5 times faster at HARD and ends at the same place.
TEST_F(MotionRunnerTest, DifficultyScalesTheLengthAndThePaceOfTheCurves) {
  const auto push = motionOf("time 30,20;position{x{{value 0;delay 30;}{value 60;}}y{value 0;}}"
                             "rotate{{value 0;delay 30;}{value 90;}}");
  for (int d : {EASY, NORMAL, HARD}) {
    runner.reset();
    runner.start(*push, 90.f, true, d);
    EXPECT_EQ(runner.runningCount(), 1);
    runner.refresh(d);
    const float stepPerFrame = d == HARD ? 3.f : 2.f;
    EXPECT_NEAR(runner.displacement().x, 0.f, 1e-4f) << d; // turned by the angle 90
    EXPECT_NEAR(runner.displacement().y, stepPerFrame, 1e-4f) << d;
    EXPECT_NEAR(runner.rotation(), stepPerFrame * 1.5f, 1e-4f) << d;
    RecordedMove move;
    EXPECT_EQ(runOut(d, move), d == HARD ? 20 : 30) << d;
    EXPECT_NEAR(move.displacement.y, 60.f, 1e-3f) << d;
    EXPECT_NEAR(move.rotation, 90.f, 1e-3f) << d;
    EXPECT_FALSE(runner.isFaint());
  }
}

TEST_F(MotionRunnerTest, TracksGiveFaintAndInvincibilityByTheirScaledTime) {
  const auto blink = motionOf("time 40,20;faint{true 10;false 30;}invincible{false 20;true 20;}");
  runner.start(*blink, 0.f, true, HARD);
  bool faint[20], invincible[20];
  for (int frame = 0; frame < 20; ++frame) {
    runner.refresh(HARD);
    faint[frame] = runner.isFaint();
    invincible[frame] = runner.isInvincible();
    runner.advance(HARD);
  }
  for (int frame = 0; frame < 20; ++frame) {
    EXPECT_EQ(faint[frame], frame < 5) << frame; // track time 2 x frame
    EXPECT_EQ(invincible[frame], frame >= 10) << frame;
  }
  EXPECT_EQ(runner.runningCount(), 0);
  runner.refresh(HARD);
  EXPECT_FALSE(runner.isFaint() || runner.isInvincible());
}

// A motion with only constant tracks takes no slot: its timers do the work,
// and the longer of two timers wins.
TEST_F(MotionRunnerTest, PlainMotionsActThroughTimersWithoutASlot) {
  const auto stun = motionOf("time 60,40;faint{true;}");
  const auto shortStun = motionOf("time 5;faint{true;}");
  const auto guard = motionOf("time 90;invincible{true;}");
  ASSERT_TRUE(stun->plain && shortStun->plain && guard->plain);
  runner.start(*stun, 0.f, true, NORMAL);
  runner.start(*shortStun, 0.f, true, NORMAL);
  runner.start(*guard, 0.f, false, NORMAL); // invincibility needs no faint
  EXPECT_EQ(runner.runningCount(), 0);
  EXPECT_EQ(runner.faintTimer(), 60);
  EXPECT_EQ(runner.invincibleTimer(), 90);
  RecordedMove move;
  int faintFrames = 0;
  for (int frame = 0; frame < 100; ++frame) {
    runner.refresh(NORMAL);
    faintFrames += runner.isFaint() ? 1 : 0;
    runner.applyTo(move);
    runner.advance(NORMAL);
  }
  EXPECT_EQ(faintFrames, 60);
  EXPECT_EQ(runner.invincibleTimer(), 0);
  EXPECT_EQ(move.displacement, Vector2());

  // Without faint the stun does nothing; a motion of no length is not played.
  runner.reset();
  runner.start(*stun, 0.f, false, NORMAL);
  EXPECT_EQ(runner.faintTimer(), 0);
  const auto timeless = motionOf("faint{true;}");
  runner.start(*timeless, 0.f, true, NORMAL);
  EXPECT_EQ(runner.faintTimer(), 0);
  const auto hardOnly = motionOf("time 0,10;position{value 1;}");
  runner.start(*hardOnly, 0.f, true, EASY);
  EXPECT_EQ(runner.runningCount(), 0);
}

// A hit on a unit with hyper armour plays the motion's invincibility but
// neither its faint nor its displacement.
TEST_F(MotionRunnerTest, WithoutFaintAMotionNeitherStunsNorMoves) {
  const auto knock = motionOf("time 10;faint{true;}invincible{true 10;}position{x{{value 0;delay 10;}{value 20;}}}"
                              "rotate{{value 0;delay 10;}{value 30;}}");
  runner.start(*knock, 0.f, false, NORMAL);
  ASSERT_EQ(runner.runningCount(), 1);
  RecordedMove move;
  bool everFaint = false;
  bool alwaysInvincible = true;
  for (int frame = 0; frame < 10; ++frame) {
    runner.refresh(NORMAL);
    everFaint = everFaint || runner.isFaint();
    alwaysInvincible = alwaysInvincible && runner.isInvincible();
    runner.applyTo(move);
    runner.advance(NORMAL);
  }
  EXPECT_FALSE(everFaint);
  EXPECT_TRUE(alwaysInvincible);
  EXPECT_EQ(move.displacement, Vector2());
  EXPECT_EQ(move.rotation, 0.f);
}

// Four slots: a fifth motion takes the oldest slot started without faint,
// but only when it is started with faint itself.
TEST_F(MotionRunnerTest, AFifthMotionReplacesTheOldestWithoutFaintOnlyWithFaint) {
  const auto a = motionOf("time 100;position{x{{value 0;delay 100;}{value 100;}}}");
  const auto b = motionOf("time 100;position{x{{value 0;delay 100;}{value 200;}}}");
  runner.start(*a, 0.f, true, NORMAL);  // slot 1: faint
  runner.start(*a, 0.f, false, NORMAL); // slot 2: no faint, oldest without
  runner.start(*a, 0.f, false, NORMAL); // slot 3: no faint
  runner.start(*a, 0.f, true, NORMAL);  // slot 4: faint
  EXPECT_EQ(runner.runningCount(), 4);
  runner.refresh(NORMAL);
  EXPECT_FLOAT_EQ(runner.displacement().x, 2.f); // the two with faint move the unit

  runner.start(*b, 0.f, false, NORMAL); // no faint: not played
  EXPECT_EQ(runner.runningCount(), 4);
  runner.refresh(NORMAL);
  EXPECT_FLOAT_EQ(runner.displacement().x, 2.f);

  runner.start(*b, 0.f, true, NORMAL); // replaces slot 2
  EXPECT_EQ(runner.runningCount(), 4);
  runner.refresh(NORMAL);
  EXPECT_FLOAT_EQ(runner.displacement().x, 4.f);
  runner.start(*b, 0.f, true, NORMAL); // replaces slot 3, the last without faint
  runner.refresh(NORMAL);
  EXPECT_FLOAT_EQ(runner.displacement().x, 6.f);
  runner.start(*b, 0.f, true, NORMAL); // all have faint now: not played
  runner.refresh(NORMAL);
  EXPECT_FLOAT_EQ(runner.displacement().x, 6.f);

  // Finished slots come free again.
  RecordedMove move;
  EXPECT_EQ(runOut(NORMAL, move), 100);
  for (int i = 0; i < MotionRunner::slotCount; ++i) {
    runner.start(*a, 0.f, true, NORMAL);
  }
  EXPECT_EQ(runner.runningCount(), MotionRunner::slotCount);
  runner.reset();
  EXPECT_EQ(runner.runningCount(), 0);
  runner.refresh(NORMAL);
  EXPECT_EQ(runner.displacement(), Vector2());
}

// The slot's angle is the given one plus a spread below randomAngle with a
// random sign, drawn from the game's generator.
TEST_F(MotionRunnerTest, TheRandomAngleSpreadsTheDirection) {
  const auto spread = motionOf("time 10;position{x{{value 0;delay 10;}{value 10;}}}randomAngle 60;");
  GameLib::Math::Random twin = GameLib::Math::Random::create(7u);
  for (int i = 0; i < 8; ++i) {
    runner.reset();
    runner.start(*spread, 30.f, true, NORMAL);
    const float angle = 30.f + RandomUtil::signedFloat(twin, 60.f);
    runner.refresh(NORMAL);
    EXPECT_NEAR(runner.displacement().x, GameLib::Math::cos(angle), 1e-5f);
    EXPECT_NEAR(runner.displacement().y, GameLib::Math::sin(angle), 1e-5f);
  }
  // Without a spread nothing is drawn.
  const auto straight = motionOf("time 10;position{value 1;}");
  runner.start(*straight, 0.f, true, NORMAL);
  EXPECT_EQ(RandomUtil::generator().getNext(), twin.getNext());
}

} // namespace
