// Keyboard and joysticks: scripted input through a run, the test overrides,
// code range checks, and SDL virtual joysticks as real devices.

#include "kit/framework/RunTestSupport.h"
#include "GameLib/Framework.h"
#include "GameLib/Input/Manager.h"
#include "GameLib/Input/Testing.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

using GameLib::Framework;
using GameLib::Input::Joystick;
using GameLib::Input::Keyboard;
using GameLib::Input::Manager;
namespace Testing = GameLib::Input::Testing;
using namespace FrameworkTest;

namespace {

// Overrides set through Testing outlive a run and belong to the whole process, so they are cleared
// on both sides of each test: before, against whatever ran earlier, and after, so that no held key
// or pad reaches the next suite.
class InputTest : public testing::Test {
protected:
  void SetUp() override { Testing::resetDevices(); }
  void TearDown() override { Testing::resetDevices(); }
};

// Every keyboard code down now.
std::set<int> keysDown() {
  std::set<int> down;
  Keyboard keyboard = Manager::instance().keyboard();
  // The scan goes five codes past each end of the table. A code outside it that wrongly reads as
  // on lands in the set and breaks the callers' exact comparisons.
  for (int code = -5; code < Keyboard::CODE_COUNT + 5; ++code) {
    if (keyboard.isOn(code)) {
      down.insert(code);
    }
  }
  return down;
}

// Joystick codes run from 0 to 131: 128 buttons, then the four hat directions. These are the code
// just below, the first one past the end, and one far outside.
const int outOfRangeCodes[] = {-1, 132, 1000};

} // namespace

TEST_F(InputTest, ScriptedKeysReachKeyboardFromTheirFrameOn) {
  // Each line gives a frame number and the complete set of keys held from that frame until the
  // next line's frame. The blank line, the indented comment and the \r\n ending are there to show
  // that the reader accepts them.
  std::string script = writeTestFile("keys.txt", "# warm-up, then a few keys\n"
                                                 "\n"
                                                 "2 z shift\n"
                                                 "   # indented comment\n"
                                                 "5 left f12 esc space 7 enter ctrl\r\n"
                                                 "7\n"
                                                 "8 f1 up down right x\n");
  std::vector<std::set<int>> seen;
  int joysticks = -1;
  install({{}, [&](int) {
             seen.push_back(keysDown());
             joysticks = Manager::instance().joystickNumber();
           }});
  GameLib::RunOptions options = headlessOptions(10);
  options.inputScript = script;
  ASSERT_EQ(GameLib::run(options), 0);
  // This has to stop the test on failure, because the loop below indexes the ten entries of
  // expected by the size of seen.
  ASSERT_EQ(seen.size(), 10u);
  const std::set<int> none;
  const std::set<int> zShift = {'z', Keyboard::KEY_SHIFT};
  const std::set<int> five = {Keyboard::KEY_LEFT,   Keyboard::KEY_F12,    Keyboard::KEY_ESC, ' ', '7',
                              Keyboard::KEY_RETURN, Keyboard::KEY_CONTROL};
  const std::set<int> eight = {Keyboard::KEY_F1, Keyboard::KEY_UP, Keyboard::KEY_DOWN, Keyboard::KEY_RIGHT, 'x'};
  // A line replaces the held keys and does not add to them: z and shift hold for frames 2 to 4 and
  // are gone at 5, the bare "7" releases everything for one frame, and the last line holds to the
  // end of the run.
  const std::set<int> expected[] = {none, none, zShift, zShift, zShift, five, five, none, eight, eight};
  for (size_t frame = 0; frame < seen.size(); ++frame) {
    EXPECT_EQ(seen[frame], expected[frame]) << "frame " << frame;
  }
  EXPECT_EQ(joysticks, 0) << "a script without pad keys plugs in no pads";
}

// Pad keys plug in SDL virtual pads up to the highest one named, and the
// run sees those, as joysticks 0 and 1, through the plain joystick mapping.
TEST_F(InputTest, ScriptedPadKeysPressThePadsOfTheirNumber) {
  // What one frame's update saw. The axis count starts at -1, so a sample that was never filled in
  // cannot pass for the expected 0.
  struct Seen {
    int count = 0;
    std::vector<int> pads[2];
    std::set<int> keys;
    int axes = -1;
  };
  // Codes are gathered in ascending order and once each, so expected lists must be written in
  // ascending order, whatever order the script names the keys in.
  const auto codesOn = [](const Joystick& pad) {
    std::vector<int> on;
    for (int code = 0; code <= Joystick::HAT_RIGHT; ++code) {
      if (pad.isOn(code)) {
        on.push_back(code);
      }
    }
    return on;
  };
  // Runs the script for the given number of frames and returns one sample per update. A run that
  // fails early returns fewer samples, so callers assert the size before they index.
  const auto run = [&](const char* text, int frames) {
    std::vector<Seen> seen;
    install({{}, [&](int) {
               Manager manager = Manager::instance();
               Seen s;
               s.count = manager.joystickNumber();
               for (int p = 0; p < 2; ++p) {
                 s.pads[p] = codesOn(manager.joystick(p));
               }
               s.keys = keysDown();
               s.axes = manager.joystick(1).analogNumber();
               seen.push_back(s);
             }});
    GameLib::RunOptions options = headlessOptions(frames);
    options.inputScript = writeTestFile("keys.txt", text);
    EXPECT_EQ(GameLib::run(options), 0) << text;
    return seen;
  };

  // Only pad2 is named, yet pad 1 must exist as well for pad 2 to be joystick 1. Frame 2 drops up,
  // keeps b3 although it is named twice, and adds b127, the highest button; the bare "3" lets go
  // of everything.
  const std::vector<Seen> two = run("1 pad2:b3 pad2:up z\n"
                                    "2 pad2:b127 pad2:left pad2:b0 pad2:b3 pad2:b3\n"
                                    "3\n",
                                    4);
  ASSERT_EQ(two.size(), 4u);
  const std::vector<int> none;
  const std::vector<int> second[] = {
      none,
      {3, Joystick::HAT_UP},
      {0, 3, 127, Joystick::HAT_LEFT},
      none,
  };
  for (size_t frame = 0; frame < two.size(); ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(two[frame].count, 2);
    EXPECT_EQ(two[frame].pads[0], none); // pad 1 plugged in and idle
    EXPECT_EQ(two[frame].pads[1], second[frame]);
    EXPECT_EQ(two[frame].axes, 0);
  }
  EXPECT_EQ(two[1].keys, (std::set<int>{'z'}));

  // With only pad1 named there is a single joystick, number 0, and a line for frame 0 already
  // counts in the very first update.
  const std::vector<Seen> one = run("0 pad1:b1 pad1:right\n", 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].count, 1);
  EXPECT_EQ(one[0].pads[0], (std::vector<int>{1, Joystick::HAT_RIGHT}));
  EXPECT_TRUE(one[0].keys.empty());
}

TEST_F(InputTest, BadScriptsStopTheRunWithOneLineNamingTheLine) {
  // The expected text is searched for as a substring, so a case checks the file name and line
  // number only where it spells them out. Lines count from 1, comparisons are case-sensitive,
  // leading zeros as in f01 and b01 are refused, and frame numbers must strictly rise.
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"0 z\n3 jump\n", "keys.txt:2: unknown key name 'jump'"},
      {"0 Z\n", "unknown key name 'Z'"},
      {"0 f13\n", "unknown key name 'f13'"},
      {"0 f01\n", "unknown key name 'f01'"},
      {"0 pad3:b1\n", "unknown pad key 'pad3:b1' (pad1: or pad2:, then b0 to b127, up, down, left or right)"},
      {"0 pad0:up\n", "unknown pad key 'pad0:up'"},
      {"0 pad2:b128\n", "unknown pad key 'pad2:b128'"},
      {"0 pad2:b01\n", "unknown pad key 'pad2:b01'"},
      {"0 pad2:fire\n", "unknown pad key 'pad2:fire'"},
      {"0 pad2\n", "unknown pad key 'pad2'"},
      {"z 3\n", "keys.txt:1: expected a frame number, found 'z'"},
      {"-1 z\n", "expected a frame number, found '-1'"},
      {"5 z\n5 x\n", "keys.txt:2: frame 5 does not come after frame 5"},
      {"99999999999 z\n", "frame number 99999999999 is too large"},
  };
  install({{}, {}});
  for (const Case& c : cases) {
    GameLib::RunOptions options = headlessOptions(1);
    options.inputScript = writeTestFile("keys.txt", c.text);
    // Capture starts afresh for each case, so the newline count below covers this run alone:
    // exactly one line on stderr, with nothing printed before or after it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(GameLib::run(options), 2) << c.text;
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }
  GameLib::RunOptions missing = headlessOptions(1);
  // A script that cannot be opened ends the run with the same result, 2, and the message names the
  // file.
  missing.inputScript = testHome() + "/no-such-script.txt";
  testing::internal::CaptureStderr();
  EXPECT_EQ(GameLib::run(missing), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no-such-script.txt"), std::string::npos);
  // Scripts are read before the configure callback, so none of the refused runs may have reached
  // it.
  EXPECT_EQ(log().configureCalls, 0);
}

TEST_F(InputTest, TestOverridesHoldAcrossFramesOfARun) {
  // The codes -3 and 4000 are outside the keyboard table and must be ignored. The single-key calls
  // then edit the set: b is added and a is released, which leaves b and F9.
  Testing::setKeysDown({'a', Keyboard::KEY_F9, -3, 4000});
  Testing::setKey('b', true);
  Testing::setKey('a', false);
  // The overrides can be read before any run has started; the run below must then leave them as
  // they are.
  EXPECT_EQ(keysDown(), (std::set<int>{'b', Keyboard::KEY_F9}));

  Testing::setJoysticks(2, 3);
  Testing::setJoystickButton(1, 7, true);
  Testing::setJoystickButton(1, Joystick::HAT_LEFT, true);
  // 70000 is above the axis range and is held at the top, so it reads as 65535 below, while axis
  // 0, which is never set, reads as the centre, 32767.
  Testing::setJoystickAxis(1, 2, 70000);
  Testing::setJoystickEnabled(0, false);

  std::vector<std::set<int>> keys;
  install({{}, [&](int) {
             keys.push_back(keysDown());
             Manager manager = Manager::instance();
             EXPECT_EQ(manager.joystickNumber(), 2);
             EXPECT_FALSE(manager.joystick(0).isEnabled());
             Joystick pad = manager.joystick(1);
             EXPECT_TRUE(pad.isEnabled());
             EXPECT_TRUE(pad.isOn(7));
             EXPECT_TRUE(pad.isOn(Joystick::HAT_LEFT));
             EXPECT_FALSE(pad.isOn(Joystick::HAT_RIGHT));
             EXPECT_EQ(pad.analogNumber(), 3);
             EXPECT_EQ(pad.analog(2), 65535);
             EXPECT_EQ(pad.analog(0), 32767);
           }});
  // Three frames, so that a frame start which polls the real devices would show up if it overwrote
  // the overrides.
  ASSERT_EQ(GameLib::run(headlessOptions(3)), 0);
  for (const auto& k : keys) {
    EXPECT_EQ(k, (std::set<int>{'b', Keyboard::KEY_F9}));
  }

  Testing::resetDevices();
  EXPECT_TRUE(keysDown().empty());
  EXPECT_EQ(Manager::instance().joystickNumber(), 0);
}

TEST_F(InputTest, OutOfRangeJoystickCodesAndIndexesAreFalse) {
  Manager manager = Manager::instance();
  // SetUp left no joysticks, so even index 0 has no device here. Such a joystick can still be
  // queried: it is disabled, has no axes, reads centred and has nothing pressed.
  for (int index : {-1, 0, 5}) {
    Joystick pad = manager.joystick(index);
    EXPECT_FALSE(pad.isEnabled());
    EXPECT_EQ(pad.analogNumber(), 0);
    EXPECT_EQ(pad.analog(0), Joystick::ANALOG_CENTRE);
    for (int code : {-1, 0, 128, 132, 1000}) {
      EXPECT_FALSE(pad.isOn(code)) << index << " " << code;
    }
  }
  Testing::setJoysticks(1, 2);
  // With every valid code on, a read that strays just outside the table cannot pass by happening
  // to find a neighbour that is off.
  for (int code = 0; code <= Joystick::HAT_RIGHT; ++code) {
    Testing::setJoystickButton(0, code, true);
  }
  Testing::setJoystickButton(0, 132, true); // ignored, not stored past the table
  Joystick pad = manager.joystick(0);
  EXPECT_TRUE(pad.isOn(0));
  EXPECT_TRUE(pad.isOn(131));
  for (int code : outOfRangeCodes) {
    EXPECT_FALSE(pad.isOn(code)) << code;
  }
  EXPECT_EQ(pad.analog(-1), Joystick::ANALOG_CENTRE);
  // The pad has two axes, 0 and 1, so 2 is the first index past them.
  EXPECT_EQ(pad.analog(2), Joystick::ANALOG_CENTRE);
}

// SDL's virtual joysticks stand in for devices a player plugs in: a plain
// joystick (raw buttons, first hat, axes) and a game controller (SDL's
// layout mapped to the usual button order, D-pad as the hat).
TEST_F(InputTest, VirtualDevicesReportButtonsHatAndScaledAxes) {
  // The devices are attached before the run because the kit counts its joysticks when the run
  // starts.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  // Three axes, 130 buttons and one hat: two buttons more than the kit's 128. The returned device
  // index also serves as the kit's joystick number below.
  int plain = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 130, 1);
  int controller = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  ASSERT_GE(plain, 0) << SDL_GetError();
  ASSERT_GE(controller, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(controller));

  // SDL sets a virtual device's state through an open handle, so the test opens its own. They live
  // outside the callback because they are opened in update 0 and used again in update 1.
  SDL_Joystick* plainHandle = nullptr;
  SDL_Joystick* controllerHandle = nullptr;
  // Set only in the last update. A failed ASSERT inside the callback leaves just that callback, so
  // this flag shows that the final checks were reached.
  bool checked = false;
  install({{}, [&](int update) {
             Manager manager = Manager::instance();
             // State set during update 0 is read in update 1, after SDL's next joystick update has
             // taken it in.
             if (update == 0) {
               ASSERT_EQ(manager.joystickNumber(), 2);
               EXPECT_TRUE(manager.joystick(plain).isEnabled());
               EXPECT_FALSE(manager.joystick(plain).isOn(3));
               plainHandle = SDL_JoystickOpen(plain);
               controllerHandle = SDL_JoystickOpen(controller);
               SDL_JoystickSetVirtualButton(plainHandle, 3, 1);
               SDL_JoystickSetVirtualButton(plainHandle, 129, 1); // past the kit's 128 buttons
               SDL_JoystickSetVirtualHat(plainHandle, 0, SDL_HAT_UP | SDL_HAT_LEFT);
               SDL_JoystickSetVirtualAxis(plainHandle, 0, -32768);
               SDL_JoystickSetVirtualAxis(plainHandle, 1, 32767);
               SDL_JoystickSetVirtualAxis(plainHandle, 2, 0);
               SDL_JoystickSetVirtualButton(controllerHandle, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
               SDL_JoystickSetVirtualButton(controllerHandle, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
               SDL_JoystickSetVirtualAxis(controllerHandle, SDL_CONTROLLER_AXIS_LEFTY, -32768);
               SDL_JoystickSetVirtualAxis(controllerHandle, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
             } else if (update == 1) {
               Joystick pad = manager.joystick(plain);
               EXPECT_TRUE(pad.isOn(3));
               EXPECT_FALSE(pad.isOn(2));
               EXPECT_TRUE(pad.isOn(Joystick::HAT_UP));
               EXPECT_TRUE(pad.isOn(Joystick::HAT_LEFT));
               // Raw button 129 is held and 129 is also the code of HAT_DOWN, so this fails if
               // buttons past 127 spill into the hat codes.
               EXPECT_FALSE(pad.isOn(Joystick::HAT_DOWN));
               EXPECT_FALSE(pad.isOn(Joystick::HAT_RIGHT));
               for (int code : outOfRangeCodes) {
                 EXPECT_FALSE(pad.isOn(code)) << code;
               }
               ASSERT_EQ(pad.analogNumber(), 3);
               // The signed SDL range becomes 0 to 65535: -32768 reads as 0, 0 as 32767 and 32767
               // as 65535.
               EXPECT_EQ(pad.analog(0), 0);
               EXPECT_EQ(pad.analog(1), 65535); // y grows down
               EXPECT_EQ(pad.analog(2), 32767);

               Joystick gamePad = manager.joystick(controller);
               EXPECT_TRUE(gamePad.isOn(4)); // left shoulder
               // SDL numbers the left shoulder 9, which in the kit's order is the right stick.
               // Code 9 would be on if SDL's number were passed through unmapped.
               EXPECT_FALSE(gamePad.isOn(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
               EXPECT_TRUE(gamePad.isOn(Joystick::HAT_DOWN));
               EXPECT_FALSE(gamePad.isOn(Joystick::HAT_UP));
               for (int code : outOfRangeCodes) {
                 EXPECT_FALSE(gamePad.isOn(code)) << code;
               }
               ASSERT_EQ(gamePad.analogNumber(), 6);
               EXPECT_EQ(gamePad.analog(0), 32767);
               EXPECT_EQ(gamePad.analog(1), 0);
               EXPECT_EQ(gamePad.analog(5), 65535);

               // SDL counts opens, so this gives up only the test's own handle. The unplugging
               // shows in the next update.
               SDL_JoystickClose(plainHandle);
               SDL_JoystickDetachVirtual(plain);
             } else if (update == 2) {
               // Unplugged: still counted, no longer enabled, nothing held.
               EXPECT_EQ(manager.joystickNumber(), 2);
               EXPECT_FALSE(manager.joystick(plain).isEnabled());
               EXPECT_FALSE(manager.joystick(plain).isOn(3));
               EXPECT_EQ(manager.joystick(plain).analogNumber(), 0);
               // SDL renumbers its device indexes when one is removed, but the controller must
               // keep the joystick number it had from the start of the run.
               EXPECT_TRUE(manager.joystick(controller).isEnabled());
               checked = true;
             }
           }});
  ASSERT_EQ(GameLib::run(headlessOptions(3)), 0);
  EXPECT_TRUE(checked);
}
