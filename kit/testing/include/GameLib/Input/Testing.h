#ifndef GAMELIB_INPUT_TESTING_H
#define GAMELIB_INPUT_TESTING_H

// For tests: drive the devices without a player. Once a test sets a device
// state here, the live devices are ignored until resetDevices, so that
// tests see exactly what they set (also across frames of GameLib::run).
// These replace what the kit reports; to go through SDL and the kit's pad
// mapping instead, plug in a GameLib/Input/VirtualPad.h.

#include <initializer_list>

namespace GameLib::Input::Testing {

// Exactly these keyboard codes are down from now on (the rest are up).
void setKeysDown(std::initializer_list<int> codes);
// One key down or up, the others unchanged.
void setKey(int code, bool down);

// Replaces the joysticks with `count` fake ones: enabled, all buttons up,
// `axisCount` axes at the centre.
void setJoysticks(int count, int axisCount = 2);
void setJoystickEnabled(int index, bool enabled);
// Buttons 0-127 and the hat codes 128-131.
void setJoystickButton(int index, int code, bool down);
// Axis position 0 to 65535.
void setJoystickAxis(int index, int axis, int value);

// Back to the live devices: everything up, no fake joysticks.
void resetDevices();

} // namespace GameLib::Input::Testing

#endif
