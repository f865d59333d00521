// Placeholder device lifecycle until the OpenGL device lands: clears the frame.
#include "internal/Devices.h"

#include <epoxy/gl.h>

namespace GameLib::Internal {

void graphicsStartup(const GraphicsStartup&) {}

void graphicsBeginFrame() {
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void graphicsEndFrame() {}

void graphicsCaptureScreen(const char*) {}

void graphicsShutdown() {}

} // namespace GameLib::Internal
