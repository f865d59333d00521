#ifndef GAMELIB_INPUT_MANAGER_H
#define GAMELIB_INPUT_MANAGER_H

// Entry to the input devices. The kit opens them when the program starts
// (joysticks are counted once, then) and samples them once per displayed
// frame, before Framework::update.

#include "GameLib/Input/Joystick.h"
#include "GameLib/Input/Keyboard.h"

namespace GameLib::Input {

class Manager {
public:
  static Manager instance();

  Keyboard keyboard() const;
  // Joysticks found at start (0 while input is scripted).
  int joystickNumber() const;
  // The joystick of that index; an index out of range gives a handle that
  // is never enabled.
  Joystick joystick(int index = 0) const;
};

} // namespace GameLib::Input

#endif
