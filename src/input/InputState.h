#ifndef QM_INPUT_INPUTSTATE_H
#define QM_INPUT_INPUTSTATE_H

// The game's virtual buttons: the kit's keyboard and up to two joysticks are
// turned into 18 buttons per player, each with a frame counter, plus an
// analogue stick and a merged record of both players for menus and global
// keys. Nothing else in the game reads keys or joystick buttons.

#include <string>

namespace InputButton {
enum Button : int {
  up = 0,
  right = 1,
  down = 2,
  left = 3,
  decide = 4,
  cancel = 5,
  messageSkip = 6,
  attack = 7,
  special = 8,
  directionLock = 9,
  charaChange = 10,
  pause = 11,
  doubleSpeed = 12,
  snapshot = 13,
  reset = 14,
  spare1 = 15,
  spare2 = 16,
  quit = 17,
};
constexpr int count = 18;
// Buttons decide to doubleSpeed: the ones a player may put on joystick buttons.
constexpr int firstConfigurable = decide;
constexpr int configurableCount = 9;
// Buttons decide to quit: what clearActions and clearActionButtons reset.
constexpr int firstAction = decide;
} // namespace InputButton

// Display name of buttons 0 to 12 ("決定", ...); null for the others.
const char* buttonName(int button);

// Per button a joystick code (-1 = none) and a keyboard code (0 = none).
struct InputMap {
  int joystick[InputButton::count];
  int key[InputButton::count];

  InputMap() { clear(); }
  void clear();
  void setJoystickDefaults();
  void setDefaults();
};

// Text of a button's key in a map: "space", the character for codes up to
// 127, "shift", "ctrl", empty otherwise.
std::string keyName(int button, const InputMap& map);

class PlayerInput {
public:
  PlayerInput();

  // One logic pass: samples the keyboard and, when padEnabled, the joystick
  // of padIndex.
  void update(bool padEnabled, int padIndex);

  bool isDown(int button) const;
  // The counter while held or while negative (released), else 0.
  int counter(int button) const;
  // The stored counter, whatever the down flag.
  int rawCounter(int button) const { return (button >= 0 && button < InputButton::count) ? mCounters[button] : 0; }
  bool isTriggered(int button) const;
  // Down on the first pass, then every 4th pass from the 32nd on.
  bool isRepeat(int button) const;
  // Angle in degrees and magnitude of the stick; both 0 inside the dead zone.
  void stick(float* angle, float* magnitude) const;
  float x() const { return mX; }
  float y() const { return mY; }

  void clear();
  void clearActions();

  InputMap& map() { return mMap; }
  const InputMap& map() const { return mMap; }

  // The merged record is written by InputState.
  void setMerged(int button, bool down, int counter);

private:
  int mCounters[InputButton::count];
  bool mDown[InputButton::count];
  float mY = 0.f;
  float mX = 0.f;
  InputMap mMap;
};

class InputState {
public:
  static constexpr const char* serviceName = "InputState";

  InputState();

  // Gives the joysticks to the players by the kit's joystick count.
  void assignPads();
  // Once per logic pass.
  void update();

  // Player 0 or 1, or the merged record for -1.
  PlayerInput& player(int index);
  const PlayerInput& player(int index) const;
  int joystickCount() const;

  // Whether joysticks count (the "pad" setting; on until set).
  bool padEnabled() const { return mPadEnabled; }
  void setPadEnabled(bool enabled) { mPadEnabled = enabled; }

  // Joystick index of a player (-1 = none); the options screen may change it.
  int padIndex(int player) const;
  void setPadIndex(int player, int padIndex);

  // Counters and down flags of buttons 4 to 17, both players and merged.
  void clearActionButtons();

  // For the key-configuration screen: the held button 0 to
  // lastCapturedButton of the last joystick that has one. found is false
  // when the "pad" setting is 0.
  void capturePadButton(bool* found, int* button, int* pad) const;
  static constexpr int lastCapturedButton = 13;

private:
  PlayerInput mPlayers[2];
  PlayerInput mMerged;
  int mPadIndex[2];
  bool mPadEnabled = true;
};

#endif
