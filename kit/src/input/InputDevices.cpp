// Keyboard and joysticks on SDL, the Input front, and the test overrides.

#include "input/InputDevices.h"

#include "input/InputScript.h"
#include "GameLib/Input/Joystick.h"
#include "GameLib/Input/Keyboard.h"
#include "GameLib/Input/Manager.h"
#include "GameLib/Input/Testing.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

namespace GameLib::Internal {
namespace {

using Input::Joystick;
using Input::Keyboard;

// HAT_RIGHT counts as the highest joystick code. This size bounds the bitset below and the range
// checks in Joystick::isOn and setJoystickButton.
constexpr int JOYSTICK_CODE_COUNT = Joystick::HAT_RIGHT + 1;

// One pad and its state as of the last sample. The struct closes nothing when it is destroyed;
// closeLiveJoysticks and closeScriptedPads do that, so an entry must not leave its list with open
// handles.
struct JoystickState {
  SDL_Joystick* joystick = nullptr;         // null for a test's fake
  SDL_GameController* controller = nullptr; // set when SDL knows its layout
  bool enabled = false;
  std::bitset<JOYSTICK_CODE_COUNT> on;
  // Sized when the pad is set up; sampling only refills it, so its length is the number of axes
  // the pad reports.
  std::vector<int> axes;
};

// The three pad lists stay apart so that a test's fakes hide the other pads without disturbing
// them. The keyboard has a single set of keys for all sources, which is why the code checks
// keyboardFaked before it clears or samples them.
struct Devices {
  std::bitset<Keyboard::CODE_COUNT> keys;
  std::vector<JoystickState> live;
  std::vector<JoystickState> scripted; // the input script's pads
  std::vector<JoystickState> fakes;
  // Borrowed, not owned: the script must outlive its use here, until inputShutdown or the next
  // inputStartup.
  const InputScript* script = nullptr;
  bool keyboardFaked = false;
  bool joysticksFaked = false;
};

Devices& devices() {
  static Devices d;
  return d;
}

// Fakes win over the script's pads, and those over the real ones. The Input front counts and reads
// pads through this choice, so a Joystick with index 0 can mean another pad once a test calls
// setJoysticks.
const std::vector<JoystickState>& visibleJoysticks() {
  Devices& d = devices();
  static const std::vector<JoystickState> none;
  if (d.joysticksFaked) {
    return d.fakes;
  }
  return d.script ? d.scripted : d.live;
}

const JoystickState* joystickAt(int index) {
  const std::vector<JoystickState>& list = visibleJoysticks();
  if (index < 0 || index >= static_cast<int>(list.size())) {
    return nullptr;
  }
  return &list[index];
}

// The kit's code of an SDL key, 0 for keys the kit does not report. Letters
// follow the keyboard layout, as the player sees them on the keys.
int codeOfKey(SDL_Keycode key) {
  // SDL's key codes for these are the plain ASCII values, passed through unchanged: the A key
  // gives 97 (lower case), the 0 key 48.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9) || key == SDLK_SPACE) {
    return static_cast<int>(key);
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    // Relies on the kit's function key codes being consecutive, as SDL's are: F3 gives KEY_F1 + 2.
    return Keyboard::KEY_F1 + static_cast<int>(key - SDLK_F1);
  }
  switch (key) {
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    return Keyboard::KEY_RETURN;
  case SDLK_ESCAPE:
    return Keyboard::KEY_ESC;
  case SDLK_LSHIFT:
  case SDLK_RSHIFT:
    return Keyboard::KEY_SHIFT;
  case SDLK_LCTRL:
  case SDLK_RCTRL:
    return Keyboard::KEY_CONTROL;
  case SDLK_UP:
    return Keyboard::KEY_UP;
  case SDLK_DOWN:
    return Keyboard::KEY_DOWN;
  case SDLK_LEFT:
    return Keyboard::KEY_LEFT;
  case SDLK_RIGHT:
    return Keyboard::KEY_RIGHT;
  default:
    return 0;
  }
}

// SDL's -32768..32767 to 0..65535 with the rest position at 32767.
int scaleAxis(int value) {
  // The two halves scale separately because SDL's range has one more step below zero than above.
  // -32768 gives 32767 - 32767 = 0, 0 gives 32767, and 32767 gives 32767 + 32768 = 65535.
  // Multiplying first keeps the precision, and the clamped products still fit in an int.
  if (value < 0) {
    return 32767 + (std::max(value, -32768) * 32767) / 32768;
  }
  return 32767 + (std::min(value, 32767) * 32768) / 32767;
}

// Button numbers of a pad SDL knows the layout of: the order of the usual
// pad drivers (face buttons, shoulders, back, start, sticks, guide), so that
// the game's default button numbers land on the same buttons on every pad.
// The D-pad reports the hat codes instead.
const SDL_GameControllerButton controllerButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,
    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};
// Axes of such a pad: left stick x, y, right stick x, y, then the triggers
// (which rest at the centre and grow to 65535 when pulled).
const SDL_GameControllerAxis controllerAxes[] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

// A button's place in controllerButtons is its joystick code, so reordering that table renumbers
// the buttons for the game. The axes were sized from controllerAxes in inputStartup, which keeps
// the index into that table in range.
void sampleController(JoystickState& s) {
  SDL_GameController* c = s.controller;
  int code = 0;
  for (SDL_GameControllerButton b : controllerButtons) {
    s.on[code++] = SDL_GameControllerGetButton(c, b) != 0;
  }
  s.on[Joystick::HAT_UP] = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
  s.on[Joystick::HAT_DOWN] = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
  s.on[Joystick::HAT_LEFT] = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
  s.on[Joystick::HAT_RIGHT] = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
  for (size_t i = 0; i < s.axes.size(); ++i) {
    s.axes[i] = scaleAxis(SDL_GameControllerGetAxis(c, controllerAxes[i]));
  }
}

void sampleJoystick(JoystickState& s) {
  SDL_Joystick* j = s.joystick;
  // Buttons past the kit's BUTTON_COUNT are dropped; a pad with fewer leaves the rest off, as the
  // caller cleared them.
  int buttons = std::min(SDL_JoystickNumButtons(j), static_cast<int>(Joystick::BUTTON_COUNT));
  for (int i = 0; i < buttons; ++i) {
    s.on[i] = SDL_JoystickGetButton(j, i) != 0;
  }
  if (SDL_JoystickNumHats(j) > 0) {
    // Only the first hat is read. A diagonal sets two bits, so up and right together turn on both
    // HAT_UP and HAT_RIGHT.
    Uint8 hat = SDL_JoystickGetHat(j, 0);
    s.on[Joystick::HAT_UP] = (hat & SDL_HAT_UP) != 0;
    s.on[Joystick::HAT_DOWN] = (hat & SDL_HAT_DOWN) != 0;
    s.on[Joystick::HAT_LEFT] = (hat & SDL_HAT_LEFT) != 0;
    s.on[Joystick::HAT_RIGHT] = (hat & SDL_HAT_RIGHT) != 0;
  }
  for (size_t i = 0; i < s.axes.size(); ++i) {
    s.axes[i] = scaleAxis(SDL_JoystickGetAxis(j, static_cast<int>(i)));
  }
}

void sampleLiveJoysticks() {
  SDL_JoystickUpdate();
  for (JoystickState& s : devices().live) {
    // Cleared before the attached check, so a pad that was pulled out holds no button and rests at
    // the centre. It keeps its place in the list, and the other pads keep their indices.
    s.on.reset();
    std::fill(s.axes.begin(), s.axes.end(), Joystick::ANALOG_CENTRE);
    s.enabled = s.joystick && SDL_JoystickGetAttached(s.joystick);
    if (!s.enabled) {
      continue;
    }
    if (s.controller) {
      sampleController(s);
    } else {
      sampleJoystick(s);
    }
  }
}

void sampleLiveKeyboard() {
  Devices& d = devices();
  d.keys.reset();
  int count = 0;
  // SDL owns this array and refreshes it when events are pumped, which does not happen here: the
  // keys are as of the last pump.
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int scancode = 0; scancode < count; ++scancode) {
    if (state[scancode]) {
      int code = codeOfKey(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
      if (code > 0) {
        // Keys are only ever turned on in this loop. Several physical keys share a code, and
        // writing the released ones too would let an idle right Shift cancel a held left one.
        d.keys[code] = true;
      }
    }
  }
}

void closeLiveJoysticks() {
  for (JoystickState& s : devices().live) {
    if (s.controller) {
      // Closing the controller also closes the joystick it was opened with, so that one must not
      // be closed a second time. An entry that never opened has neither.
      SDL_GameControllerClose(s.controller);
    } else if (s.joystick) {
      SDL_JoystickClose(s.joystick);
    }
  }
  devices().live.clear();
}

void closeScriptedPads() {
  for (JoystickState& s : devices().scripted) {
    // The instance id is read before the close, while the handle is still valid. Detaching needs a
    // device index, and those shift as devices come and go, so the index is searched for afresh
    // for each pad.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(s.joystick);
    SDL_JoystickClose(s.joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
  }
  devices().scripted.clear();
}

// The script's pads: plain joysticks of every button code and one hat, no
// axes, so that a pad key is exactly one joystick code.
bool attachScriptedPads(int count, std::string* error) {
  // The pads must count without a focused window, as headless runs have
  // none.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  for (int pad = 0; pad < count; ++pad) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 0, Joystick::BUTTON_COUNT, 1);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) {
      *error = "can't plug in pad " + std::to_string(pad + 1) + " of the input script: " + SDL_GetError();
      // This pad is not in the list yet, so closeScriptedPads would not find it. The message above
      // is built first because further SDL calls may replace SDL's error text.
      if (index >= 0) {
        SDL_JoystickDetachVirtual(index);
      }
      closeScriptedPads();
      return false;
    }
    JoystickState s;
    s.joystick = joystick;
    devices().scripted.push_back(std::move(s));
  }
  return true;
}

// Sets each script pad to the script's codes of the frame, lets SDL take
// the new state, and reads it back as any plain joystick is read.
void sampleScriptedPads(unsigned frameNumber) {
  Devices& d = devices();
  if (d.scripted.empty()) {
    return;
  }
  for (size_t pad = 0; pad < d.scripted.size(); ++pad) {
    std::bitset<JOYSTICK_CODE_COUNT> on;
    // The bitset does not check its index, so the script must give codes from 0 to
    // JOYSTICK_CODE_COUNT - 1.
    for (int code : d.script->padCodesAt(frameNumber, static_cast<int>(pad))) {
      on[code] = true;
    }
    SDL_Joystick* j = d.scripted[pad].joystick;
    for (int button = 0; button < Joystick::BUTTON_COUNT; ++button) {
      SDL_JoystickSetVirtualButton(j, button, on[button] ? SDL_PRESSED : SDL_RELEASED);
    }
    const Uint8 hat = (on[Joystick::HAT_UP] ? SDL_HAT_UP : 0) | (on[Joystick::HAT_DOWN] ? SDL_HAT_DOWN : 0) |
                      (on[Joystick::HAT_LEFT] ? SDL_HAT_LEFT : 0) | (on[Joystick::HAT_RIGHT] ? SDL_HAT_RIGHT : 0);
    SDL_JoystickSetVirtualHat(j, 0, hat);
  }
  // SDL holds the virtual values back until an update, so one call after the loop makes the new
  // state of all the pads readable together.
  SDL_JoystickUpdate();
  for (JoystickState& s : d.scripted) {
    s.on.reset();
    s.enabled = SDL_JoystickGetAttached(s.joystick);
    if (s.enabled) {
      sampleJoystick(s);
    }
  }
}

} // namespace

// May be called again without a shutdown, as it first closes what an earlier start opened. With a
// script the real pads are not opened at all, and error must point to a string, since a failed pad
// writes to it. Keys set by a test survive. Pads read as disabled until the first inputSample.
bool inputStartup(const InputScript* script, std::string* error) {
  Devices& d = devices();
  closeLiveJoysticks();
  closeScriptedPads();
  d.script = script;
  if (!d.keyboardFaked) {
    d.keys.reset();
  }
  if (script) {
    return attachScriptedPads(script->padCount(), error);
  }
  // Real pads are listed only here: one plugged in later appears after the next inputStartup.
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    JoystickState s;
    if (SDL_IsGameController(i)) {
      s.controller = SDL_GameControllerOpen(i);
      s.joystick = s.controller ? SDL_GameControllerGetJoystick(s.controller) : nullptr;
      s.axes.assign(std::size(controllerAxes), Joystick::ANALOG_CENTRE);
    }
    // Also the fallback for a controller that would not open: it is tried as a plain joystick,
    // with its own axis count in place of the controller's.
    if (!s.joystick) {
      s.controller = nullptr;
      s.joystick = SDL_JoystickOpen(i);
      if (s.joystick) {
        s.axes.assign(std::max(SDL_JoystickNumAxes(s.joystick), 0), Joystick::ANALOG_CENTRE);
      }
    }
    // A device that will not open still counts; it simply is never enabled.
    d.live.push_back(std::move(s));
  }
  return true;
}

// Refreshes what the Input front reads; between two calls the answers stay the same unless a test
// changes them. Only a script uses frameNumber. Pads are sampled even while a test's fakes hide
// them.
void inputSample(unsigned frameNumber) {
  Devices& d = devices();
  if (!d.keyboardFaked) {
    if (d.script) {
      d.keys.reset();
      for (int code : d.script->keysAt(frameNumber)) {
        d.keys[code] = true;
      }
    } else {
      sampleLiveKeyboard();
    }
  }
  if (d.script) {
    sampleScriptedPads(frameNumber);
  } else {
    sampleLiveJoysticks();
  }
}

// A test's keys and fake pads are left alone, so they last across a shutdown and a new start until
// resetDevices.
void inputShutdown() {
  Devices& d = devices();
  closeLiveJoysticks();
  closeScriptedPads();
  d.script = nullptr;
  if (!d.keyboardFaked) {
    d.keys.reset();
  }
}

} // namespace GameLib::Internal

namespace GameLib::Input {

using Internal::devices;
using Internal::joystickAt;

Manager Manager::instance() { return Manager(); }

Keyboard Manager::keyboard() const { return Keyboard(); }

int Manager::joystickNumber() const { return static_cast<int>(Internal::visibleJoysticks().size()); }

// Any index is accepted. One outside the list gives a joystick that is not enabled, has no axes
// and reports every button off.
Joystick Manager::joystick(int index) const { return Joystick(index); }

bool Keyboard::isOn(int code) const { return code >= 0 && code < CODE_COUNT && devices().keys[code]; }

bool Joystick::isEnabled() const {
  const auto* s = joystickAt(mIndex);
  return s && s->enabled;
}

bool Joystick::isOn(int code) const {
  const auto* s = joystickAt(mIndex);
  // The enabled check matters for fakes: disabling one keeps its buttons, which are hidden here
  // and show again when it is enabled.
  return s && s->enabled && code >= 0 && code < Internal::JOYSTICK_CODE_COUNT && s->on[code];
}

int Joystick::analogNumber() const {
  const auto* s = joystickAt(mIndex);
  return s && s->enabled ? static_cast<int>(s->axes.size()) : 0;
}

int Joystick::analog(int axis) const {
  const auto* s = joystickAt(mIndex);
  if (!s || !s->enabled || axis < 0 || axis >= static_cast<int>(s->axes.size())) {
    // A missing axis looks the same as one at rest; analogNumber tells them apart.
    return ANALOG_CENTRE;
  }
  return s->axes[axis];
}

} // namespace GameLib::Input

namespace GameLib::Input::Testing {

using Internal::devices;

// Replaces the whole set of held keys. An empty list releases everything but still keeps the real
// keyboard and the script out.
void setKeysDown(std::initializer_list<int> codes) {
  auto& d = devices();
  d.keyboardFaked = true;
  d.keys.reset();
  for (int code : codes) {
    if (code >= 0 && code < Keyboard::CODE_COUNT) {
      d.keys[code] = true;
    }
  }
}

// Changes one key and keeps the others, including any that were down in the last sample before the
// test took over.
void setKey(int code, bool down) {
  auto& d = devices();
  d.keyboardFaked = true;
  if (code >= 0 && code < Keyboard::CODE_COUNT) {
    d.keys[code] = down;
  }
}

// Starts over with enabled pads, no button held and the axes centred. A count of 0 or less makes
// the game see no pads, whatever is plugged in.
void setJoysticks(int count, int axisCount) {
  auto& d = devices();
  d.joysticksFaked = true;
  d.fakes.assign(std::max(count, 0), {});
  for (auto& s : d.fakes) {
    s.enabled = true;
    s.axes.assign(std::max(axisCount, 0), Joystick::ANALOG_CENTRE);
  }
}

namespace {
// Null until setJoysticks has made that pad, so the setters below then do nothing. The pointer is
// good until the list is next rebuilt or cleared.
Internal::JoystickState* fakeAt(int index) {
  auto& fakes = devices().fakes;
  return index >= 0 && index < static_cast<int>(fakes.size()) ? &fakes[index] : nullptr;
}
} // namespace

void setJoystickEnabled(int index, bool enabled) {
  if (auto* s = fakeAt(index)) {
    s->enabled = enabled;
  }
}

void setJoystickButton(int index, int code, bool down) {
  auto* s = fakeAt(index);
  if (s && code >= 0 && code < Internal::JOYSTICK_CODE_COUNT) {
    s->on[code] = down;
  }
}

void setJoystickAxis(int index, int axis, int value) {
  auto* s = fakeAt(index);
  if (s && axis >= 0 && axis < static_cast<int>(s->axes.size())) {
    // The value is in the kit's range, not SDL's, so -5 becomes 0.
    s->axes[axis] = std::clamp(value, 0, static_cast<int>(Joystick::ANALOG_MAX));
  }
}

// The script or the real pads are visible again at once, with their last sample. The keys stay
// empty until the next inputSample.
void resetDevices() {
  auto& d = devices();
  d.keyboardFaked = false;
  d.joysticksFaked = false;
  d.keys.reset();
  d.fakes.clear();
}

} // namespace GameLib::Input::Testing
