/*
 * Samples keyboard and joysticks into per-player button flags, signed frame counters and a stick
 * position. InputState::update runs both players first and then merges their results, so queries
 * made after it see one consistent pass. A counter above 0 counts the passes a button has been
 * held, one below 0 the passes since its release; triggers and repeats are derived from it. Each
 * player's InputMap decides which physical codes feed a button.
 */
#include "input/InputState.h"
#include "util/text/Cp932.h"

#include "GameLib/Input/Manager.h"

#include <algorithm>
#include <cmath>

namespace {

// Kit key codes of the keyboard map.
constexpr int defaultKeys[InputButton::count] = {
    146, 149, 147, 148, // arrows up, right, down, left
    'z', 'x', 'c', 'z', 'x',
    131, // Shift
    'c', 'a',
    132,      // Ctrl
    32,       // Space: snapshot
    142,      // F9: reset
    135, 136, // F2, F3
    130,      // Esc: quit
};

// Joystick codes: the hat for the directions, buttons for the actions.
constexpr int defaultJoystick[InputButton::count] = {
    128, 131, 129, 130, 1, 2, 0, 3, 2, 5, 1, 0, 4, -1, -1, -1, -1, -1,
};

// Indexed by the Button values 0 to 12, so the order must follow the enum.
const char* const buttonNames[13] = {
    "↑"_sj,    "→"_sj,    "↓"_sj,        "←"_sj,          "決定"_sj,   "キャンセル"_sj, "メッセージスキップ"_sj,
    "攻撃"_sj, "特殊"_sj, "向き固定"_sj, "キャラ交代"_sj, "ポーズ"_sj, "倍速"_sj,
};

bool validButton(int button) { return button >= 0 && button < InputButton::count; }

} // namespace

const char* buttonName(int button) {
  if (button < 0 || button > InputButton::doubleSpeed) {
    return nullptr;
  }
  return buttonNames[button];
}

void InputMap::clear() {
  for (int i = 0; i < InputButton::count; ++i) {
    // Joystick code 0 is a real button, so -1 has to mark an unassigned one; for keys 0 does.
    joystick[i] = -1;
    key[i] = 0;
  }
}

void InputMap::setJoystickDefaults() {
  for (int i = 0; i < InputButton::count; ++i) {
    joystick[i] = defaultJoystick[i];
  }
}

void InputMap::setDefaults() {
  clear();
  setJoystickDefaults();
  for (int i = 0; i < InputButton::count; ++i) {
    key[i] = defaultKeys[i];
  }
}

std::string keyName(int button, const InputMap& map) {
  if (!validButton(button)) {
    return std::string();
  }
  const int code = map.key[button];
  if (code == 32) {
    return "space";
  }
  if (code == 131) {
    return "shift";
  }
  if (code == 132) {
    return "ctrl";
  }
  if (code > 0 && code <= 127) {
    return std::string(1, static_cast<char>(code));
  }
  return std::string();
}

PlayerInput::PlayerInput() { clear(); }

// The order matters: keys and pad set the flags, directions and stick are reconciled, counters
// advance, and opposite directions are resolved last because that step compares the new counters.
void PlayerInput::update(bool padEnabled, int padIndex) {
  using namespace InputButton;
  for (bool& d : mDown) {
    d = false;
  }
  mX = mY = 0.f;

  const GameLib::Input::Manager manager = GameLib::Input::Manager::instance();
  const GameLib::Input::Keyboard keyboard = manager.keyboard();
  for (int i = 0; i < count; ++i) {
    if (mMap.key[i] > 0 && keyboard.isOn(mMap.key[i])) {
      mDown[i] = true;
    }
  }

  // The range check also covers an index of -1 and one beyond the joysticks now present.
  if (padEnabled && padIndex >= 0 && padIndex < manager.joystickNumber()) {
    const GameLib::Input::Joystick pad = manager.joystick(padIndex);
    if (pad.isEnabled()) {
      for (int i = 0; i < count; ++i) {
        // Flags are only ever set here, so a key and a joystick button work side by side for the
        // same action.
        if (mMap.joystick[i] >= 0 && pad.isOn(mMap.joystick[i])) {
          mDown[i] = true;
        }
      }
      if (pad.analogNumber() > 1) {
        const float centre = static_cast<float>(GameLib::Input::Joystick::ANALOG_CENTRE);
        // Maps the raw value to a range around 0: a raw 0 gives -1, the centre 0 and twice the
        // centre 1.
        mX = (static_cast<float>(pad.analog(0)) - centre) / centre;
        mY = (static_cast<float>(pad.analog(1)) - centre) / centre;
      }
    }
  }

  // A direction from keys or hat replaces the stick; otherwise the stick
  // sets the directions.
  if (mDown[up] || mDown[right] || mDown[down] || mDown[left]) {
    mX = mY = 0.f;
    if (mDown[up]) {
      mY = -1.f;
    }
    if (mDown[right]) {
      mX = 1.f;
    }
    if (mDown[down]) {
      mY = 1.f;
    }
    if (mDown[left]) {
      mX = -1.f;
    }
  } else {
    // Each axis is tested alone, so a stick at (0.7, 0.7) sets both right and down.
    mDown[up] = mY < -0.5f;
    mDown[right] = mX > 0.5f;
    mDown[down] = mY > 0.5f;
    mDown[left] = mX < -0.5f;
  }

  for (int i = 0; i < count; ++i) {
    if (mDown[i]) {
      // A press restarts the count whatever came before: -7 becomes 1, then 2. A release turns 6
      // into -1.
      mCounters[i] = std::max(mCounters[i], 0) + 1;
    } else {
      mCounters[i] = std::min(mCounters[i], 0) - 1;
    }
  }

  // Of two opposite directions held together, the one pressed later wins;
  // pressed in the same pass, neither.
  auto resolve = [this](int a, int b) {
    if (mDown[a] && mDown[b]) {
      // The smaller counter is the later press: with up at 10 and down at 1, down stays. The
      // loser's counter is kept and goes on growing while it is held, so when the other is let go
      // it resumes without a new trigger.
      const bool keepA = mCounters[a] < mCounters[b];
      const bool keepB = mCounters[b] < mCounters[a];
      mDown[a] = keepA;
      mDown[b] = keepB;
    }
  };
  resolve(up, down);
  resolve(right, left);
}

bool PlayerInput::isDown(int button) const { return validButton(button) && mDown[button]; }

int PlayerInput::counter(int button) const {
  if (!validButton(button)) {
    return 0;
  }
  // A held direction suppressed by its opposite has a positive counter but no down flag; it reads
  // as 0 here, while rawCounter still shows it.
  if (mDown[button] || mCounters[button] < 0) {
    return mCounters[button];
  }
  return 0;
}

bool PlayerInput::isTriggered(int button) const { return isDown(button) && mCounters[button] == 1; }

bool PlayerInput::isRepeat(int button) const {
  if (!isDown(button)) {
    return false;
  }
  const int n = mCounters[button];
  // True at counts 1, 32, 36, 40 and so on.
  return n == 1 || (n >= 32 && (n - 32) % 4 == 0);
}

void PlayerInput::stick(float* angle, float* magnitude) const {
  const float d = mX * mX + mY * mY;
  // Compares the squared length, so the dead zone reaches to a magnitude of about 0.32. Positive y
  // is down, which makes right 0 degrees and down 90.
  if (d > 0.1f) {
    *angle = std::atan2(mY, mX) * 180.f / 3.14159265358979f;
    *magnitude = std::sqrt(d);
  } else {
    *angle = 0.f;
    *magnitude = 0.f;
  }
}

// Leaves the stick position and the map as they are.
void PlayerInput::clear() {
  for (int i = 0; i < InputButton::count; ++i) {
    mCounters[i] = 0;
    mDown[i] = false;
  }
}

// Directions keep their state. An action still held counts 1 on the next update and so triggers
// again.
void PlayerInput::clearActions() {
  for (int i = InputButton::firstAction; i < InputButton::count; ++i) {
    mCounters[i] = 0;
    mDown[i] = false;
  }
}

// The index is not checked; button must be from 0 to count - 1.
void PlayerInput::setMerged(int button, bool down, int counter) {
  mDown[button] = down;
  mCounters[button] = counter;
}

InputState::InputState() {
  mPlayers[0].map().setDefaults();
  // The keyboard always belongs to player one.
  mPlayers[1].map().clear();
  mPlayers[1].map().setJoystickDefaults();
  mPadIndex[0] = mPadIndex[1] = -1;
}

void InputState::assignPads() {
  const int n = joystickCount();
  mPadIndex[0] = n >= 1 ? 0 : -1;
  mPadIndex[1] = n >= 2 ? 1 : -1;
}

void InputState::update() {
  const bool padSetting = mPadEnabled;
  for (int p = 0; p < 2; ++p) {
    mPlayers[p].update(padSetting && mPadIndex[p] >= 0, mPadIndex[p]);
  }
  for (int i = 0; i < InputButton::count; ++i) {
    const bool down = mPlayers[0].isDown(i) || mPlayers[1].isDown(i);
    // Takes the larger raw counter: 12 held against -30 released gives 12, so a second player
    // pressing a button the first already holds causes no new merged trigger.
    mMerged.setMerged(i, down, std::max(mPlayers[0].rawCounter(i), mPlayers[1].rawCounter(i)));
  }
}

// Every index other than 0 and 1 yields the merged record.
PlayerInput& InputState::player(int index) { return index == 0 ? mPlayers[0] : index == 1 ? mPlayers[1] : mMerged; }

const PlayerInput& InputState::player(int index) const {
  return index == 0 ? mPlayers[0] : index == 1 ? mPlayers[1] : mMerged;
}

int InputState::joystickCount() const { return GameLib::Input::Manager::instance().joystickNumber(); }

int InputState::padIndex(int player) const { return (player == 0 || player == 1) ? mPadIndex[player] : -1; }

void InputState::setPadIndex(int player, int padIndex) {
  if (player == 0 || player == 1) {
    // Any negative index is stored as -1. One that is too high is stored unchanged, and
    // PlayerInput::update ignores it while no such joystick exists.
    mPadIndex[player] = padIndex < 0 ? -1 : padIndex;
  }
}

void InputState::clearActionButtons() {
  mPlayers[0].clearActions();
  mPlayers[1].clearActions();
  mMerged.clearActions();
}

// When nothing is held, button and pad are left untouched, so callers must look at found first.
void InputState::capturePadButton(bool* found, int* button, int* pad) const {
  *found = false;
  if (!mPadEnabled) {
    return;
  }
  const GameLib::Input::Manager manager = GameLib::Input::Manager::instance();
  const int n = manager.joystickNumber();
  for (int j = 0; j < n; ++j) {
    const GameLib::Input::Joystick joystick = manager.joystick(j);
    if (!joystick.isEnabled()) {
      continue;
    }
    for (int b = 0; b <= lastCapturedButton; ++b) {
      if (joystick.isOn(b)) {
        *found = true;
        *button = b;
        *pad = j;
        // Leaves only the button loop: the lowest held button of a joystick counts, and a later
        // joystick overwrites an earlier one. Button 3 on pad 0 and 5 on pad 1 report 5 and 1.
        break;
      }
    }
  }
}
