#ifndef GAMELIB_INPUT_KEYBOARD_H
#define GAMELIB_INPUT_KEYBOARD_H

// The keyboard as the kit samples it once per displayed frame. Keys are
// named by small integer codes: letters by their lower-case character,
// digits by their character, and the named keys below.

namespace GameLib::Input {

class Keyboard {
public:
  enum Key {
    KEY_RETURN = 13, // either Enter key
    KEY_SPACE = 32,
    KEY_ESC = 130,
    KEY_SHIFT = 131,   // either Shift key
    KEY_CONTROL = 132, // either Ctrl key
    KEY_F1 = 134,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12, // 145
    KEY_UP = 146,
    KEY_DOWN = 147,
    KEY_LEFT = 148,
    KEY_RIGHT = 149,
  };
  // Codes run from 0 to CODE_COUNT - 1; any other code is never down.
  static constexpr int CODE_COUNT = 256;

  // True while the key was held when this frame's input was sampled.
  bool isOn(int code) const;
};

} // namespace GameLib::Input

#endif
