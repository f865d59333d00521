// The game's buttons over pads a player plugs in: SDL virtual pads in the
// controller layout, read by the kit's own device code in its real frame
// loop, turned into both players' buttons and sticks by InputState with
// the default joystick codes.

#include "input/InputState.h"
#include "input/PadRunSupport.h"

#include "GameLib/Input/Testing.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace InputButton;
using PadRun::VirtualPad;

// The buttons of a player that are down, as a text ("decide charaChange").
std::string downButtons(const PlayerInput& player) {
  static const char* const names[count] = {"up",          "right",    "down",    "left",    "decide",      "cancel",
                                           "messageSkip", "attack",   "special", "dirLock", "charaChange", "pause",
                                           "doubleSpeed", "snapshot", "reset",   "spare1",  "spare2",      "quit"};
  std::string text;
  for (int b = 0; b < count; ++b) {
    if (player.isDown(b)) {
      text += text.empty() ? "" : " ";
      text += names[b];
    }
  }
  return text;
}

VirtualPad controller(const char* name) { return VirtualPad::attach(VirtualPad::Layout::GAME_CONTROLLER, name); }

// Every button and axis of a controller at rest (triggers at rest are SDL's
// lowest value).
void rest(VirtualPad& pad) {
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    pad.setButton(b, false);
  }
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
    const bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    pad.setAxis(a, trigger ? -32768 : 0);
  }
}

class InputPadTest : public ::testing::Test {
protected:
  void SetUp() override { GameLib::Input::Testing::resetDevices(); }
  void TearDown() override { GameLib::Input::Testing::resetDevices(); }
};

TEST_F(InputPadTest, PadsGoToThePlayersByTheNumberPluggedIn) {
  for (int pads = 1; pads <= 2; ++pads) {
    std::vector<VirtualPad> plugged;
    for (int i = 0; i < pads; ++i) {
      plugged.push_back(controller(i == 0 ? "First Test Pad" : "Second Test Pad"));
    }
    int count = -1;
    int first = -2;
    int second = -2;
    ASSERT_TRUE(PadRun::run(
        1, plugged.front(), [&](unsigned) {},
        [&](unsigned) {
          InputState input;
          input.assignPads();
          count = input.joystickCount();
          first = input.padIndex(0);
          second = input.padIndex(1);
        }));
    EXPECT_EQ(count, pads);
    EXPECT_EQ(first, 0) << pads;
    EXPECT_EQ(second, pads == 2 ? 1 : -1) << pads;
  }
}

// Each frame presses one control of one player's pad: the default joystick
// codes give these buttons to that player alone (and to the merged record).
TEST_F(InputPadTest, TheDefaultCodesOfBothPlayersBecomeTheirButtonsAndStick) {
  struct Case {
    int button; // a controller button, or -1 for the left stick
    int stickX; // SDL's axis values for the stick case
    int stickY;
    const char* down;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, 0, 0, "messageSkip pause"},      // code 0
      {SDL_CONTROLLER_BUTTON_B, 0, 0, "decide charaChange"},     // code 1
      {SDL_CONTROLLER_BUTTON_X, 0, 0, "cancel special"},         // code 2
      {SDL_CONTROLLER_BUTTON_Y, 0, 0, "attack"},                 // code 3
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0, "doubleSpeed"}, // code 4
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, 0, "dirLock"},    // code 5
      {SDL_CONTROLLER_BUTTON_BACK, 0, 0, ""},                    // code 6: nothing
      {SDL_CONTROLLER_BUTTON_START, 0, 0, ""},                   // code 7: nothing
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, "up"},               // hat codes 128-131
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, "right"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, "down"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, "left"},
      {-1, 32767, 0, "right"},
      {-1, 0, -32768, "up"},
      {-1, -32768, 32767, "down left"},
      {-1, 13107, 13107, ""}, // 0.4 on each axis: inside half
  };
  const int n = static_cast<int>(std::size(cases));
  VirtualPad one = controller("Player One Pad");
  VirtualPad two = controller("Player Two Pad");
  // Frames 2k and 2k + 1: case k on player one's pad, then on player two's.
  InputState input;
  int checked = 0;
  ASSERT_TRUE(PadRun::run(
      2 * n + 1, one,
      [&](unsigned frame) {
        rest(one);
        rest(two);
        if (frame >= static_cast<unsigned>(2 * n)) {
          return;
        }
        const Case& c = cases[frame / 2];
        VirtualPad& pad = frame % 2 == 0 ? one : two;
        if (c.button >= 0) {
          pad.setButton(c.button, true);
        } else {
          pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, c.stickX);
          pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, c.stickY);
        }
      },
      [&](unsigned frame) {
        if (frame == 0) {
          input.assignPads();
        }
        input.update();
        if (frame >= static_cast<unsigned>(2 * n)) {
          return;
        }
        const Case& c = cases[frame / 2];
        const int player = static_cast<int>(frame % 2);
        const std::string what =
            std::string("case ") + std::to_string(frame / 2) + " player " + std::to_string(player + 1);
        EXPECT_EQ(downButtons(input.player(player)), c.down) << what;
        EXPECT_EQ(downButtons(input.player(1 - player)), "") << what;
        EXPECT_EQ(downButtons(input.player(-1)), c.down) << what;
        if (c.button < 0) {
          EXPECT_NEAR(input.player(player).x(), (c.stickX + 1.f) / 32767.f, 0.001f) << what;
          EXPECT_NEAR(input.player(player).y(), (c.stickY + 1.f) / 32767.f, 0.001f) << what;
        }
        ++checked;
      }));
  EXPECT_EQ(checked, 2 * n);
}

// The "pad" setting 0: the pads count for nothing, buttons, stick and the
// key-configuration capture alike.
TEST_F(InputPadTest, ThePadSettingZeroIgnoresThePads) {
  VirtualPad pad = controller("Ignored Test Pad");
  bool anyDown = true;
  bool found = true;
  float x = 1.f;
  ASSERT_TRUE(PadRun::run(
      1, pad,
      [&](unsigned) {
        rest(pad);
        pad.setButton(SDL_CONTROLLER_BUTTON_B, true);
        pad.setButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
      },
      [&](unsigned) {
        InputState input;
        input.setPadEnabled(false);
        input.assignPads();
        input.update();
        anyDown = !downButtons(input.player(0)).empty();
        x = input.player(0).x();
        int button = -1;
        int index = -1;
        input.capturePadButton(&found, &button, &index);
      }));
  EXPECT_FALSE(anyDown);
  EXPECT_EQ(x, 0.f);
  EXPECT_FALSE(found);
}

// The key-configuration capture: the lowest held button of each pad, the
// last pad with one winning; nothing held, nothing found.
TEST_F(InputPadTest, CapturePadButtonFindsTheLastPadWithAHeldButton) {
  VirtualPad first = controller("First Capture Pad");
  VirtualPad second = controller("Second Capture Pad");
  struct Result {
    bool found;
    int button;
    int pad;
  };
  std::vector<Result> results;
  ASSERT_TRUE(PadRun::run(
      3, first,
      [&](unsigned frame) {
        rest(first);
        rest(second);
        if (frame == 0) {
          first.setButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true); // 5
          second.setButton(SDL_CONTROLLER_BUTTON_Y, true);            // 3
          second.setButton(SDL_CONTROLLER_BUTTON_X, true);            // 2
        } else if (frame == 1) {
          first.setButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
        }
      },
      [&](unsigned) {
        InputState input;
        Result r{false, -1, -1};
        input.capturePadButton(&r.found, &r.button, &r.pad);
        results.push_back(r);
      }));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0].found);
  EXPECT_EQ(results[0].button, 2);
  EXPECT_EQ(results[0].pad, 1);
  EXPECT_TRUE(results[1].found);
  EXPECT_EQ(results[1].button, 5);
  EXPECT_EQ(results[1].pad, 0);
  EXPECT_FALSE(results[2].found);
}

} // namespace
