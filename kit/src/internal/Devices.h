#ifndef GAMELIB_INTERNAL_DEVICES_H
#define GAMELIB_INTERNAL_DEVICES_H

// How the framework starts, drives and stops the graphics and sound devices.
// Called on the main thread only, in this order: startup, then per frame
// beginFrame / (game update) / endFrame, then shutdown. The graphics calls
// are in the testing headers, where test programs reach them as well.

#include "GameLib/Graphics/DeviceLifecycle.h"

namespace GameLib::Internal {

// Sound (kit/src/sound): open the audio device (or run silent without one).
void soundStartup(const char* driverName);
void soundShutdown();

} // namespace GameLib::Internal

#endif
