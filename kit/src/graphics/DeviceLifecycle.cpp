// How the framework starts, drives and stops the graphics device.
#include "internal/Devices.h"

#include "graphics/Device.h"
#include "graphics/opengl/OpenGlBackend.h"
#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Manager.h"

namespace GameLib::Internal {

void graphicsStartup(const GraphicsStartup& startup) {
  STRONG_ASSERT(startup.width >= 1 && startup.height >= 1);
  // A test that asked for the recording backend keeps it under the framework.
  if (Graphics::Device::isRecording()) {
    Graphics::Manager::useRecordingBackend(startup.width, startup.height);
    return;
  }
  Graphics::Device::install(Graphics::createOpenGlBackend(startup.width, startup.height, startup.finishEachFrame),
                            startup.width, startup.height, false);
}

void graphicsBeginFrame() {
  Graphics::Backend& backend = Graphics::Device::requireBackend();
  backend.beginFrame(Graphics::Device::state());
}

void graphicsEndFrame() {
  Graphics::Backend& backend = Graphics::Device::requireBackend();
  backend.endFrame(Graphics::Device::state());
}

void graphicsCaptureScreen(const char* fileName) { Graphics::Manager::captureScreen(fileName); }

void graphicsShutdown() {
  // The recording backend has no context to lose; tests read it afterwards.
  if (!Graphics::Device::isRecording()) {
    Graphics::Device::uninstall();
  }
}

} // namespace GameLib::Internal
