#ifndef QM_TESTS_INPUT_PADRUNSUPPORT_H
#define QM_TESTS_INPUT_PADRUNSUPPORT_H

// Runs the kit's real frame loop headless, so that pads plugged in through
// GameLib::Input::Testing::VirtualPad (SDL's virtual joysticks) reach the
// game's InputState through the kit's own device code. This program defines
// the kit's two framework callbacks itself (it does not link the game's).

#include "GameLib/Input/VirtualPad.h"

#include <functional>

namespace PadRun {

using GameLib::Input::Testing::VirtualPad;

// Runs frames frames. Before each frame's update, while the kit samples the
// pads, script(frame) sets every pad's state for that frame; then
// update(frame) runs as that frame's update. Attach the pads before: the kit
// counts them when the run starts. False when the run did not end cleanly.
bool run(int frames, VirtualPad& sampled, std::function<void(unsigned frame)> script,
         std::function<void(unsigned frame)> update);

} // namespace PadRun

#endif
