#ifndef GAMELIB_INPUT_INPUTDEVICES_H
#define GAMELIB_INPUT_INPUTDEVICES_H

// The framework's side of the input devices: open them at start, sample
// them once per displayed frame (after the frame's events were pumped), close
// them at the end. An unplugged joystick shows as detached when sampled.

#include <string>

namespace GameLib::Internal {

class InputScript;

// Opens every joystick SDL reports now (they are counted once). With a
// script, the keyboard follows the script, and the only joysticks are the
// pads the script plugs in: SDL virtual joysticks (128 buttons, one hat),
// read through the same mapping as a player's pads. The script must
// outlive inputShutdown. False, with error set, when SDL refuses a
// script's pad.
bool inputStartup(const InputScript* script, std::string* error);
// Samples the devices for the displayed frame frameNumber (0 = first).
void inputSample(unsigned frameNumber);
void inputShutdown();

} // namespace GameLib::Internal

#endif
