/*
 * Checks how key and joystick states become button counters, directions, stick values and pad
 * assignments. The fixture uses scripted devices and registers a new InputState for each test. A
 * test sets keys and pads, calls assignPads when it needs a pad, then update, and reads a player's
 * record; index -1 is the merge of both players. Counters build on earlier updates, so the number
 * of update calls matters as much as the device state.
 */
#include "input/InputState.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

namespace {

using namespace InputButton;
namespace Testing = GameLib::Input::Testing;

constexpr int keyZ = 'z';
constexpr int keyLeft = 148;
constexpr int keyRight = 149;
constexpr int keyUp = 146;
constexpr int keyDown = 147;

class InputStateTest : public ::testing::Test {
protected:
  // The scripted devices live outside the fixture, so they are cleared before InputState is
  // created and again after it is destroyed; otherwise a held key or pad could carry over into the
  // next test.
  void SetUp() override {
    Testing::resetDevices();
    Testing::setKeysDown({});
    services.create<InputState>();
  }
  void TearDown() override {
    services.destroy<InputState>();
    Testing::resetDevices();
  }
  // Looks the service up on each call, so a test may destroy and recreate InputState and still
  // reach the live one.
  InputState& input() { return services.require<InputState>(); }
  PlayerInput& one() { return input().player(0); }

  ServiceRegistry services;
  Services::Scope servicesInUse{services};
};

TEST_F(InputStateTest, CountersRiseWhileHeldAndFallWhenReleased) {
  Testing::setKeysDown({keyZ});
  const int expected[] = {1, 2, 3};
  for (int n : expected) {
    input().update();
    EXPECT_EQ(one().counter(decide), n);
    EXPECT_EQ(one().isTriggered(decide), n == 1);
    // 'z' is both decide and attack.
    EXPECT_TRUE(one().isDown(attack));
  }
  Testing::setKeysDown({});
  input().update();
  // Release flips the sign at once: the counter goes from 3 to -1, then falls by one per update.
  EXPECT_EQ(one().counter(decide), -1);
  input().update();
  EXPECT_EQ(one().counter(decide), -2);
  EXPECT_FALSE(one().isDown(decide));
}

TEST_F(InputStateTest, RepeatAtFirstPassThenEveryFourthFrom32) {
  Testing::setKeysDown({keyZ});
  for (int n = 1; n <= 44; ++n) {
    input().update();
    // After the first pass, a repeat needs n >= 32 and (n - 32) % 4 == 0, so 28 gives none
    // although it is a multiple of four.
    const bool expected = n == 1 || n == 32 || n == 36 || n == 40 || n == 44;
    EXPECT_EQ(one().isRepeat(decide), expected) << n;
  }
}

TEST_F(InputStateTest, OppositeDirectionsLaterPressWinsSamePassNeither) {
  Testing::setKeysDown({keyRight});
  for (int i = 0; i < 10; ++i) {
    input().update();
  }
  Testing::setKeysDown({keyRight, keyLeft});
  input().update();
  // The raw counters go on for both keys: right reaches 10 + 1 = 11 while left starts at 1. The
  // smaller count marks the later press, so isDown reports left alone.
  EXPECT_EQ(one().rawCounter(left), 1);
  EXPECT_EQ(one().rawCounter(right), 11);
  EXPECT_TRUE(one().isDown(left));
  EXPECT_FALSE(one().isDown(right));
  // The stick keeps its values: left is applied last.
  EXPECT_EQ(one().x(), -1.f);

  // A new InputState drops the earlier counts. Up and down then start in the same update, and with
  // equal counts neither is down, though the stick still gets a value.
  services.destroy<InputState>();
  services.create<InputState>();
  Testing::setKeysDown({keyUp, keyDown});
  input().update();
  EXPECT_FALSE(one().isDown(up));
  EXPECT_FALSE(one().isDown(down));
  EXPECT_EQ(one().y(), 1.f); // down is applied after up
}

TEST_F(InputStateTest, StickSetsDirectionsOutsideHalfAndReportsAngle) {
  Testing::setJoysticks(1, 2);
  input().assignPads();
  // Axes run from 0 to 65535 with the centre at 32767. The offset here is 13106, about 0.4: below
  // the half a direction needs, yet sqrt(0.4 * 0.4 + 0.4 * 0.4) gives the magnitude 0.566.
  const int axis04 = 32767 + static_cast<int>(0.4 * 32767);
  Testing::setJoystickAxis(0, 0, axis04);
  Testing::setJoystickAxis(0, 1, axis04);
  input().update();
  for (int b : {up, right, down, left}) {
    EXPECT_FALSE(one().isDown(b)) << b;
  }
  float angle = 0.f;
  float magnitude = 0.f;
  one().stick(&angle, &magnitude);
  EXPECT_NEAR(angle, 45.f, 0.01f);
  EXPECT_NEAR(magnitude, 0.566f, 0.001f);

  Testing::setJoystickAxis(0, 0, 0); // full left
  Testing::setJoystickAxis(0, 1, 32767);
  input().update();
  EXPECT_TRUE(one().isDown(left));
  EXPECT_FALSE(one().isDown(right));

  // Inside the dead zone both are 0.
  Testing::setJoystickAxis(0, 0, 32767 + 5000);
  input().update();
  one().stick(&angle, &magnitude);
  EXPECT_EQ(magnitude, 0.f);
  EXPECT_EQ(angle, 0.f);
}

TEST_F(InputStateTest, HatReplacesTheStick) {
  Testing::setJoysticks(1, 2);
  input().assignPads();
  Testing::setJoystickAxis(0, 0, 65535);
  Testing::setJoystickButton(0, 128, true); // hat up
  input().update();
  EXPECT_TRUE(one().isDown(up));
  EXPECT_FALSE(one().isDown(right));
  // The hat overrides both axes instead of adding to them: the result is (0, -1), not (1, -1).
  EXPECT_EQ(one().x(), 0.f);
  EXPECT_EQ(one().y(), -1.f);
}

TEST_F(InputStateTest, PadAssignmentByJoystickCount) {
  struct Case {
    int joysticks;
    int first;
    int second;
  };
  for (const Case& c : {Case{0, -1, -1}, Case{1, 0, -1}, Case{2, 0, 1}, Case{3, 0, 1}}) {
    Testing::setJoysticks(c.joysticks);
    input().assignPads();
    EXPECT_EQ(input().padIndex(0), c.first) << c.joysticks;
    EXPECT_EQ(input().padIndex(1), c.second) << c.joysticks;
  }
}

TEST_F(InputStateTest, PlayerTwoHasNoKeysAndOnlyItsOwnPad) {
  Testing::setJoysticks(1);
  input().assignPads();
  Testing::setKeysDown({keyZ});
  Testing::setJoystickButton(0, 1, true); // decide on the pad
  input().update();
  EXPECT_FALSE(input().player(1).isDown(decide));
  EXPECT_TRUE(one().isDown(decide));

  // Two pads: player two's pad button reaches player two only.
  Testing::setKeysDown({});
  Testing::setJoysticks(2);
  input().assignPads();
  Testing::setJoystickButton(1, 3, true); // attack
  input().update();
  EXPECT_TRUE(input().player(1).isDown(attack));
  // The z key also gives attack, so it had to be released for this check to show that pad 1 does
  // not reach player one.
  EXPECT_FALSE(one().isDown(attack));
}

TEST_F(InputStateTest, PadSettingZeroIgnoresJoysticks) {
  input().setPadEnabled(false); // the "pad" setting 0
  Testing::setJoysticks(1);
  input().assignPads();
  Testing::setJoystickButton(0, 1, true);
  Testing::setJoystickAxis(0, 0, 65535);
  input().update();
  EXPECT_FALSE(one().isDown(decide));
  EXPECT_FALSE(one().isDown(right));
  bool found = true;
  int button = -1;
  int pad = -1;
  input().capturePadButton(&found, &button, &pad);
  EXPECT_FALSE(found);
}

TEST_F(InputStateTest, DisabledJoystickIsIgnored) {
  Testing::setJoysticks(1);
  input().assignPads();
  Testing::setJoystickButton(0, 1, true);
  Testing::setJoystickEnabled(0, false);
  input().update();
  EXPECT_FALSE(one().isDown(decide));
}

TEST_F(InputStateTest, MergedRecordTakesEitherPlayerAndTheLargerCounter) {
  Testing::setJoysticks(2);
  input().assignPads();
  Testing::setKeysDown({keyZ});
  input().update();
  input().update();
  const PlayerInput& merged = input().player(-1);
  EXPECT_TRUE(merged.isDown(decide));
  EXPECT_EQ(merged.counter(decide), 2);
  EXPECT_EQ(input().player(1).rawCounter(decide), -2);

  Testing::setKeysDown({});
  Testing::setJoystickButton(1, 1, true); // player two's decide
  input().update();
  EXPECT_TRUE(merged.isDown(decide));
  // Player one's count drops to -1 as player two's becomes 1, so the merged count restarts at 1
  // instead of going on to 3.
  EXPECT_EQ(merged.counter(decide), 1);
  EXPECT_EQ(merged.x(), 0.f);
}

TEST_F(InputStateTest, CapturePadButtonLastJoystickWithAHeldButtonWins) {
  Testing::setJoysticks(3);
  Testing::setJoystickButton(0, 5, true);
  Testing::setJoystickButton(0, 2, true);
  Testing::setJoystickButton(1, 14, true); // outside 0 to 13
  Testing::setJoystickButton(2, 7, true);
  bool found = false;
  int button = -1;
  int pad = -1;
  input().capturePadButton(&found, &button, &pad);
  EXPECT_TRUE(found);
  EXPECT_EQ(button, 7);
  EXPECT_EQ(pad, 2);

  Testing::setJoystickEnabled(2, false);
  // Joystick 1 holds only button 14, which does not count, so the result falls back to joystick 0,
  // where 2 is chosen over 5.
  input().capturePadButton(&found, &button, &pad);
  EXPECT_TRUE(found);
  EXPECT_EQ(button, 2); // the lowest held button of joystick 0
  EXPECT_EQ(pad, 0);
}

TEST_F(InputStateTest, ClearActionButtonsKeepsDirections) {
  Testing::setKeysDown({keyZ, keyUp});
  input().update();
  input().clearActionButtons();
  for (int p : {0, 1, -1}) {
    EXPECT_FALSE(input().player(p).isDown(decide));
    // A cleared button is at 0, neither held (positive) nor counting down since a release
    // (negative).
    EXPECT_EQ(input().player(p).rawCounter(decide), 0);
  }
  EXPECT_TRUE(one().isDown(up));
  EXPECT_EQ(one().counter(up), 1);
}

TEST(InputNames, ButtonAndKeyNames) {
  EXPECT_STREQ(buttonName(decide), "決定"_sj);
  EXPECT_STREQ(buttonName(doubleSpeed), "倍速"_sj);
  // A button can have a key but no display name, so callers must expect nullptr here.
  EXPECT_EQ(buttonName(snapshot), nullptr);
  EXPECT_EQ(buttonName(-1), nullptr);
  InputMap map;
  map.setDefaults();
  EXPECT_EQ(keyName(decide, map), "z");
  EXPECT_EQ(keyName(snapshot, map), "space");
  EXPECT_EQ(keyName(directionLock, map), "shift");
  EXPECT_EQ(keyName(doubleSpeed, map), "ctrl");
  EXPECT_EQ(keyName(quit, map), "");
  EXPECT_EQ(map.key[quit], 130);
  EXPECT_EQ(map.joystick[snapshot], -1);
}

} // namespace
