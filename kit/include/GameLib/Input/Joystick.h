#ifndef GAMELIB_INPUT_JOYSTICK_H
#define GAMELIB_INPUT_JOYSTICK_H

// One joystick or game pad, sampled once per displayed frame. A handle:
// cheap to copy; a handle of an index that does not exist is never enabled.
//
// A plain joystick reports its buttons, its first hat and its axes as the
// device numbers them. A pad SDL knows the layout of (a game controller)
// reports the same numbers on every make: buttons 0 A (the bottom face
// button), 1 B (right), 2 X (left), 3 Y (top), 4 left shoulder, 5 right
// shoulder, 6 back, 7 start, 8 left stick, 9 right stick, 10 guide, 11 misc,
// 12-15 paddles, 16 touchpad; the D-pad as the hat codes; axes 0 and 1 the
// left stick, 2 and 3 the right stick, 4 and 5 the left and right triggers
// (at rest at the centre, 65535 pulled).

namespace GameLib::Input {

class Joystick {
public:
  enum Code {
    BUTTON_COUNT = 128, // codes 0 to 127 are buttons
    HAT_UP = 128,       // the first hat (or the D-pad) as four codes
    HAT_DOWN = 129,
    HAT_LEFT = 130,
    HAT_RIGHT = 131,
  };
  static constexpr int ANALOG_CENTRE = 32767;
  static constexpr int ANALOG_MAX = 65535;

  explicit Joystick(int index = -1) : mIndex(index) {}

  // True when the device was attached at this frame's sampling.
  bool isEnabled() const;
  // Buttons 0-127 and the hat codes 128-131; any other code is false.
  bool isOn(int code) const;
  // Number of analogue axes (0 when not enabled).
  int analogNumber() const;
  // Axis position 0 to 65535, centre 32767; axis 0 is x (growing right),
  // axis 1 is y (growing down). An axis that does not exist reads 32767.
  int analog(int axis) const;

  int index() const { return mIndex; }

private:
  int mIndex;
};

} // namespace GameLib::Input

#endif
