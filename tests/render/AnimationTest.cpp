/*
 * Short texts are parsed into animations, which are applied to a DrawState at chosen times; the
 * effect is read back from the state's colors and world matrix. The first tests call
 * Animation::apply directly with a time. The last one goes through AnimationManager, where update
 * moves the time on and apply only evaluates it, so the order of the two calls decides which frame
 * is seen.
 */
#include "render/animation/Animation.h"

#include "file/nml/NmlElement.h"
#include "render/DrawState.h"

#include <gtest/gtest.h>

namespace {

// The parsed text hangs below root, so the animation element is its first child. The text must
// hold at least one element, because the child is dereferenced unchecked.
SharedPtr<Animation> animationOf(const char* text) {
  NmlElement root;
  EXPECT_TRUE(root.parseText(text)) << text;
  SharedPtr<Animation> animation(new Animation());
  animation->read(*root.firstChild());
  return animation;
}

// The x translation sits in the fourth column of the first row.
float shiftOf(const DrawState& state) { return state.world.m[0][3]; }

TEST(AnimationTest, PercentTracksKeepTheAxesTheyLeaveOut) {
  SharedPtr<Animation> a = animationOf("animation{diffuse{y{{value 100;delay 10;}{value 50;}}}scale{value 200;}}");
  DrawState state;
  // Time 5 is halfway through the delay of 10, so y is halfway from 100 to 50 percent: 0.75. The
  // scale names no axis and acts on x and z alike.
  Animation::apply(*a, state, 5.f);
  EXPECT_FLOAT_EQ(state.color.diffuse.x, 1.f);
  EXPECT_FLOAT_EQ(state.color.diffuse.y, 0.75f);
  EXPECT_FLOAT_EQ(state.color.diffuse.z, 1.f);
  EXPECT_FLOAT_EQ(state.color.ambient.x, 1.f);
  EXPECT_FLOAT_EQ(state.color.transparency, 1.f);
  EXPECT_FLOAT_EQ(state.world.m[0][0], 2.f);
  EXPECT_FLOAT_EQ(state.world.m[2][2], 2.f);
}

TEST(AnimationTest, AnAnimationActsOnlyWithinItsShiftedLength) {
  SharedPtr<Animation> a = animationOf("animation{time 30;count 15;position{x{value 5;}}transparency{value 50;}}");
  DrawState state;
  Animation::apply(*a, state, 20.f); // x = 35: past the length
  EXPECT_FLOAT_EQ(shiftOf(state), 0.f);
  Animation::apply(*a, state, -16.f); // x = -1: not started
  EXPECT_FLOAT_EQ(shiftOf(state), 0.f);
  // 14 + 15 = 29 is still within the length of 30. The same state is used throughout, so a shift
  // of exactly 5 also shows that the earlier calls added nothing.
  Animation::apply(*a, state, 14.f);
  EXPECT_FLOAT_EQ(shiftOf(state), 5.f);
  EXPECT_FLOAT_EQ(state.color.transparency, 0.5f);
}

TEST(AnimationTest, ManagerMembersStartAfterTheirDelayAndLeaveAtTheirEnd) {
  // The track climbs from 1 to 101 over 100 frames, so the shift at time t is 1 + t.
  SharedPtr<Animation> timed = animationOf("animation{time 30;position{x{{value 1;delay 100;}{value 101;}}}}");
  SharedPtr<Animation> endless = animationOf("animation{position{y{value 7;}}}");
  AnimationManager manager;
  manager.add(SharedPtr<Animation>(), 0.f); // an empty holder adds nothing
  EXPECT_EQ(manager.count(), 0);
  EXPECT_TRUE(manager.isFinished());
  manager.add(timed, 10.f);
  EXPECT_EQ(timed.useCount(), 2);
  EXPECT_FALSE(manager.isFinished());

  DrawState out;
  for (int frame = 0; frame < 10; ++frame) {
    // Each apply starts from a fresh DrawState, so shifts do not pile up in out from frame to
    // frame.
    manager.apply(DrawState(), out);
    EXPECT_FLOAT_EQ(shiftOf(out), 0.f) << frame;
    manager.update(1.f);
  }
  manager.apply(DrawState(), out);
  EXPECT_FLOAT_EQ(shiftOf(out), 1.f); // time 0
  for (int frame = 0; frame < 29; ++frame) {
    manager.update(1.f);
  }
  manager.apply(DrawState(), out);
  EXPECT_FLOAT_EQ(shiftOf(out), 30.f); // time 29, still there
  manager.add(endless, 0.f);
  manager.update(1.f); // time 30: the timed member goes
  EXPECT_EQ(manager.count(), 1);
  // Dropping the member also gives up the manager's reference, leaving the one held here.
  EXPECT_EQ(timed.useCount(), 1);
  EXPECT_TRUE(manager.isFinished()); // only an endless one left
  manager.apply(DrawState(), out);
  EXPECT_FLOAT_EQ(out.world.m[1][3], 7.f);
  manager.clear();
  EXPECT_EQ(manager.count(), 0);
}

} // namespace
