#ifndef GAMELIB_INPUT_JOYSTICK_H
#define GAMELIB_INPUT_JOYSTICK_H

// One joystick or game pad, sampled once per displayed frame. A handle:
// cheap to copy; a handle of an index that does not exist is never enabled.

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

  explicit Joystick(int index = -1) : index_(index) {}

  // True when the device was attached at this frame's sampling.
  bool isEnabled() const;
  // Buttons 0-127 and the hat codes 128-131; any other code is false.
  bool isOn(int code) const;
  // Number of analogue axes (0 when not enabled).
  int analogNumber() const;
  // Axis position 0 to 65535, centre 32767; axis 0 is x (growing right),
  // axis 1 is y (growing down). An axis that does not exist reads 32767.
  int analog(int axis) const;

  int index() const { return index_; }

private:
  int index_;
};

} // namespace GameLib::Input

#endif
