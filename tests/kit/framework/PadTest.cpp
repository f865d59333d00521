// Game pads as a player plugs them in: SDL virtual pads (attached before the
// kit counts its devices) read through the kit's own mapping in headless
// runs of the real frame loop: every button code, the hat codes, the axes'
// scale, the controller layout's button order, pad order and unplugging.

#include "kit/framework/RunTestSupport.h"
#include "GameLib/Framework.h"
#include "GameLib/Input/Manager.h"
#include "GameLib/Input/Testing.h"
#include "GameLib/Input/VirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using GameLib::Framework;
using GameLib::Input::Joystick;
using GameLib::Input::Manager;
using GameLib::Input::Testing::VirtualPad;
using namespace FrameworkTest;

namespace {

// Every code 0-131 that reads as on, and the codes past the table as well.
std::vector<int> codesOn(const Joystick& pad) {
  std::vector<int> on;
  for (int code = -2; code <= Joystick::HAT_RIGHT + 2; ++code) {
    if (pad.isOn(code)) {
      on.push_back(code);
    }
  }
  return on;
}

std::string listed(const std::vector<int>& codes) {
  std::string text;
  for (int code : codes) {
    text += std::to_string(code) + " ";
  }
  return text;
}

// Runs frames frames headless; script sets the pads for the frame being
// sampled, check reads the kit's joysticks in that frame's update.
void runFrames(int frames, std::vector<VirtualPad> pads, std::function<void(unsigned frame)> script,
               std::function<void(unsigned frame)> check) {
  VirtualPad& first = pads.front();
  first.setEachFrame([script](VirtualPad&) { script(Framework::frameNumber()); });
  int updates = 0;
  install({{}, [&](int update) {
             ++updates;
             check(static_cast<unsigned>(update));
           }});
  ASSERT_EQ(GameLib::run(headlessOptions(frames)), 0);
  EXPECT_EQ(updates, frames);
}

class PadTest : public testing::Test {
protected:
  void SetUp() override { GameLib::Input::Testing::resetDevices(); }
};

} // namespace

TEST_F(PadTest, JoystickReportsEveryButtonTheHatAndTheAxes) {
  VirtualPad pad = VirtualPad::attach(VirtualPad::Layout::JOYSTICK, "Plain Test Pad", 130, 4, 1);
  // Frames: 0 rest; 1 even buttons (and 128, 129: past the kit's 128
  // buttons); 2 odd buttons; 3-11 the hat's nine positions; 12-14 the axes.
  const Uint8 hats[] = {SDL_HAT_CENTERED, SDL_HAT_UP,       SDL_HAT_RIGHTUP, SDL_HAT_RIGHT, SDL_HAT_RIGHTDOWN,
                        SDL_HAT_DOWN,     SDL_HAT_LEFTDOWN, SDL_HAT_LEFT,    SDL_HAT_LEFTUP};
  const int axisValues[3][4] = {{-32768, 32767, 0, -1}, {32767, -32768, -16384, 16384}, {1, -32767, 100, -100}};
  const int scaled[3][4] = {{0, 65535, 32767, 32767}, {65535, 0, 16384, 49151}, {32768, 1, 32867, 32668}};
  runFrames(
      15, {pad},
      [&](unsigned frame) {
        for (int b = 0; b < 130; ++b) {
          pad.setButton(b, (frame == 1 && b % 2 == 0) || (frame == 2 && b % 2 == 1));
        }
        pad.setHat(0, frame >= 3 && frame <= 11 ? hats[frame - 3] : SDL_HAT_CENTERED);
        for (int a = 0; a < 4; ++a) {
          pad.setAxis(a, frame >= 12 ? axisValues[frame - 12][a] : 0);
        }
      },
      [&](unsigned frame) {
        Manager manager = Manager::instance();
        ASSERT_EQ(manager.joystickNumber(), 1);
        Joystick joystick = manager.joystick(0);
        ASSERT_TRUE(joystick.isEnabled()) << frame;
        EXPECT_FALSE(manager.joystick(1).isEnabled());
        ASSERT_EQ(joystick.analogNumber(), 4);
        std::vector<int> expected;
        if (frame == 1 || frame == 2) {
          for (int b = static_cast<int>(frame) - 1; b < Joystick::BUTTON_COUNT; b += 2) {
            expected.push_back(b);
          }
        } else if (frame >= 3 && frame <= 11) {
          const Uint8 hat = hats[frame - 3];
          if (hat & SDL_HAT_UP)
            expected.push_back(Joystick::HAT_UP);
          if (hat & SDL_HAT_DOWN)
            expected.push_back(Joystick::HAT_DOWN);
          if (hat & SDL_HAT_LEFT)
            expected.push_back(Joystick::HAT_LEFT);
          if (hat & SDL_HAT_RIGHT)
            expected.push_back(Joystick::HAT_RIGHT);
        }
        EXPECT_EQ(listed(codesOn(joystick)), listed(expected)) << "frame " << frame;
        for (int a = 0; a < 4; ++a) {
          const int want = frame >= 12 ? scaled[frame - 12][a] : Joystick::ANALOG_CENTRE;
          EXPECT_EQ(joystick.analog(a), want) << "frame " << frame << " axis " << a;
        }
        EXPECT_EQ(joystick.analog(4), Joystick::ANALOG_CENTRE);
      });
}

// The kit's order of a controller's buttons, as the game's default button
// numbers count on it: SDL's button -> the kit's code.
struct ControllerButton {
  SDL_GameControllerButton button;
  int code;
};
const ControllerButton controllerOrder[] = {
    {SDL_CONTROLLER_BUTTON_A, 0},
    {SDL_CONTROLLER_BUTTON_B, 1},
    {SDL_CONTROLLER_BUTTON_X, 2},
    {SDL_CONTROLLER_BUTTON_Y, 3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
    {SDL_CONTROLLER_BUTTON_BACK, 6},
    {SDL_CONTROLLER_BUTTON_START, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
    {SDL_CONTROLLER_BUTTON_GUIDE, 10},
    {SDL_CONTROLLER_BUTTON_MISC1, 11},
    {SDL_CONTROLLER_BUTTON_PADDLE1, 12},
    {SDL_CONTROLLER_BUTTON_PADDLE2, 13},
    {SDL_CONTROLLER_BUTTON_PADDLE3, 14},
    {SDL_CONTROLLER_BUTTON_PADDLE4, 15},
    {SDL_CONTROLLER_BUTTON_TOUCHPAD, 16},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Joystick::HAT_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Joystick::HAT_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Joystick::HAT_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Joystick::HAT_RIGHT},
};
static_assert(std::size(controllerOrder) == SDL_CONTROLLER_BUTTON_MAX, "every controller button");

TEST_F(PadTest, ControllerButtonsComeInTheKitsPadOrderAndTheDpadAsTheHat) {
  VirtualPad pad = VirtualPad::attach(VirtualPad::Layout::GAME_CONTROLLER);
  // Frame k presses controllerOrder[k] alone; then the axes: sticks to
  // their ends, triggers at rest and pulled.
  const int buttons = static_cast<int>(std::size(controllerOrder));
  runFrames(
      buttons + 3, {pad},
      [&](unsigned frame) {
        for (const ControllerButton& b : controllerOrder) {
          pad.setButton(b.button, frame < static_cast<unsigned>(buttons) && b.button == controllerOrder[frame].button);
        }
        const int at = static_cast<int>(frame) - buttons;
        pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, at == 0 ? -32768 : at == 1 ? 32767 : 0);
        pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, at == 0 ? 32767 : at == 1 ? -32768 : 0);
        pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTX, at == 1 ? -32768 : 0);
        pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTY, at == 1 ? 32767 : 0);
        pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, at == 1 ? 32767 : -32768);
        pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, at == 2 ? 32767 : -32768);
      },
      [&](unsigned frame) {
        Joystick joystick = Manager::instance().joystick(0);
        ASSERT_TRUE(joystick.isEnabled());
        ASSERT_EQ(joystick.analogNumber(), 6);
        std::vector<int> expected;
        if (frame < static_cast<unsigned>(buttons)) {
          const ControllerButton& b = controllerOrder[frame];
          // SDL maps every button of its virtual controller but the touchpad.
          if (b.button != SDL_CONTROLLER_BUTTON_TOUCHPAD) {
            expected.push_back(b.code);
          }
        }
        EXPECT_EQ(listed(codesOn(joystick)), listed(expected)) << "frame " << frame;
        const int at = static_cast<int>(frame) - buttons;
        const int leftX = at == 0 ? 0 : at == 1 ? 65535 : 32767;
        const int leftY = at == 0 ? 65535 : at == 1 ? 0 : 32767;
        EXPECT_EQ(joystick.analog(0), leftX) << frame;
        EXPECT_EQ(joystick.analog(1), leftY) << frame; // y grows down
        EXPECT_EQ(joystick.analog(2), at == 1 ? 0 : 32767) << frame;
        EXPECT_EQ(joystick.analog(3), at == 1 ? 65535 : 32767) << frame;
        // Triggers rest at the centre and grow to the end when pulled.
        EXPECT_EQ(joystick.analog(4), at == 1 ? 65535 : 32767) << frame;
        EXPECT_EQ(joystick.analog(5), at == 2 ? 65535 : 32767) << frame;
      });
}

// A pad SDL knows by a mapping of its controller database (added here for
// a plain virtual joystick's GUID): the touchpad too, and a D-pad that the
// device reports as its hat.
TEST_F(PadTest, APadMappedBySdlsControllerDatabaseIsReadAsAController) {
  VirtualPad pad = VirtualPad::attach(VirtualPad::Layout::JOYSTICK, "Mapped Test Pad", 17, 6, 1);
  int index = -1;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    const char* name = SDL_JoystickNameForIndex(i);
    if (name && std::string(name) == "Mapped Test Pad") {
      index = i;
    }
  }
  ASSERT_GE(index, 0);
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
  // As in SDL's database, the entry leaves out the name's CRC (the GUID's
  // bytes 2 and 3): SDL 2.26 matches a device to an entry with one only if
  // the CRCs agree in a way a virtual pad's do not.
  std::string entryGuid = guid;
  entryGuid.replace(4, 4, "0000");
  const std::string mapping = entryGuid +
                              ",Mapped Test Pad,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,back:b6,"
                              "start:b7,leftstick:b8,rightstick:b9,guide:b10,misc1:b11,paddle1:b12,paddle2:b13,"
                              "paddle3:b14,paddle4:b15,touchpad:b16,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,"
                              "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
  ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index));
  // The mapping's button b is the kit's code b; then the hat.
  runFrames(
      17 + 2, {pad},
      [&](unsigned frame) {
        for (int b = 0; b < 17; ++b) {
          pad.setButton(b, static_cast<int>(frame) == b);
        }
        pad.setHat(0, frame == 17 ? SDL_HAT_LEFTUP : frame == 18 ? SDL_HAT_RIGHTDOWN : SDL_HAT_CENTERED);
        pad.setAxis(4, -32768); // triggers at rest
        pad.setAxis(5, -32768);
      },
      [&](unsigned frame) {
        Joystick joystick = Manager::instance().joystick(0);
        std::vector<int> expected;
        if (frame < 17) {
          expected.push_back(static_cast<int>(frame));
        } else if (frame == 17) {
          expected = {Joystick::HAT_UP, Joystick::HAT_LEFT};
        } else {
          expected = {Joystick::HAT_DOWN, Joystick::HAT_RIGHT};
        }
        EXPECT_EQ(listed(codesOn(joystick)), listed(expected)) << "frame " << frame;
        EXPECT_EQ(joystick.analog(4), 32767);
      });
}

TEST_F(PadTest, TwoPadsAreTwoJoysticksInTheOrderTheyWerePluggedIn) {
  VirtualPad first = VirtualPad::attach(VirtualPad::Layout::JOYSTICK, "First Test Pad", 8, 2, 0);
  VirtualPad second = VirtualPad::attach(VirtualPad::Layout::GAME_CONTROLLER, "Second Test Pad");
  runFrames(
      2, {first, second},
      [&](unsigned frame) {
        first.setButton(5, frame == 1);
        second.setButton(SDL_CONTROLLER_BUTTON_B, frame == 1);
        second.setAxis(SDL_CONTROLLER_AXIS_LEFTX, frame == 1 ? 32767 : 0);
      },
      [&](unsigned frame) {
        Manager manager = Manager::instance();
        ASSERT_EQ(manager.joystickNumber(), 2);
        Joystick one = manager.joystick(0);
        Joystick two = manager.joystick(1);
        EXPECT_TRUE(one.isEnabled());
        EXPECT_TRUE(two.isEnabled());
        EXPECT_EQ(one.analogNumber(), 2);
        EXPECT_EQ(two.analogNumber(), 6);
        EXPECT_EQ(listed(codesOn(one)), frame == 1 ? "5 " : "");
        EXPECT_EQ(listed(codesOn(two)), frame == 1 ? "1 " : "");
        EXPECT_EQ(one.analog(0), 32767);
        EXPECT_EQ(two.analog(0), frame == 1 ? 65535 : 32767);
      });
}

TEST_F(PadTest, UnpluggedPadStaysCountedAndIsNoLongerEnabled) {
  VirtualPad first = VirtualPad::attach(VirtualPad::Layout::JOYSTICK, "Unplugged Test Pad", 4, 2, 1);
  VirtualPad second = VirtualPad::attach(VirtualPad::Layout::JOYSTICK, "Staying Test Pad", 4, 2, 1);
  runFrames(
      4, {first, second},
      [&](unsigned) {
        first.setButton(1, true);
        first.setHat(0, SDL_HAT_UP);
        first.setAxis(0, 32767);
        second.setButton(2, true);
      },
      [&](unsigned frame) {
        if (frame == 1) {
          first.detach(); // unplugged after frame 1's update
        }
        Manager manager = Manager::instance();
        EXPECT_EQ(manager.joystickNumber(), 2) << frame;
        Joystick one = manager.joystick(0);
        Joystick two = manager.joystick(1);
        if (frame < 2) {
          EXPECT_TRUE(one.isEnabled());
          EXPECT_EQ(listed(codesOn(one)), "1 128 ");
          EXPECT_EQ(one.analog(0), 65535);
        } else {
          EXPECT_FALSE(one.isEnabled()) << frame;
          EXPECT_EQ(listed(codesOn(one)), "") << frame;
          EXPECT_EQ(one.analogNumber(), 0);
          EXPECT_EQ(one.analog(0), 32767);
        }
        EXPECT_TRUE(two.isEnabled()) << frame;
        EXPECT_EQ(listed(codesOn(two)), "2 ") << frame;
      });
}

TEST_F(PadTest, ThePadIsGoneAfterTheRunAndItsSettersDoNothing) {
  VirtualPad pad = VirtualPad::attach(VirtualPad::Layout::GAME_CONTROLLER);
  EXPECT_TRUE(pad.isAttached());
  install({{}, [](int) {}});
  ASSERT_EQ(GameLib::run(headlessOptions(1)), 0);
  EXPECT_FALSE(pad.isAttached());
  pad.setButton(0, true);
  pad.setAxis(0, 5);
  pad.detach();
  // The next run starts without it.
  int joysticks = -1;
  install({{}, [&](int) { joysticks = Manager::instance().joystickNumber(); }});
  ASSERT_EQ(GameLib::run(headlessOptions(1)), 0);
  EXPECT_EQ(joysticks, 0);
}

TEST_F(PadTest, ALastHandleGoneUnplugsThePad) {
  {
    VirtualPad pad = VirtualPad::attach(VirtualPad::Layout::JOYSTICK, "Dropped Test Pad", 2, 0, 0);
    EXPECT_EQ(SDL_NumJoysticks(), 1);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "attach's start of SDL's joysticks is undone";
  int joysticks = -1;
  install({{}, [&](int) { joysticks = Manager::instance().joystickNumber(); }});
  ASSERT_EQ(GameLib::run(headlessOptions(1)), 0);
  EXPECT_EQ(joysticks, 0);
}

TEST(PadDeathTest, UnpluggingInsideTheFrameFunctionHalts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        VirtualPad pad = VirtualPad::attach(VirtualPad::Layout::JOYSTICK, "Halting Test Pad", 2, 0, 0);
        pad.setEachFrame([](VirtualPad& p) { p.detach(); });
        install({{}, [](int) {}});
        GameLib::run(headlessOptions(2));
      },
      ::testing::ExitedWithCode(3), "VirtualPad::detach inside a setEachFrame function");
}
