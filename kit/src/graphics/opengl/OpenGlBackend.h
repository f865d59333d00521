#ifndef GAMELIB_GRAPHICS_OPENGL_OPENGLBACKEND_H
#define GAMELIB_GRAPHICS_OPENGL_OPENGLBACKEND_H

#include "graphics/Backend.h"

#include <memory>

namespace GameLib::Graphics {

// The OpenGL 3.3 core backend on the current context. Halts when the
// context is older than 3.3 or the shaders do not build. finishEachFrame:
// every frame end waits until the driver has done the frame's work (for a
// context whose swap presents nowhere, see GraphicsStartup).
std::unique_ptr<Backend> createOpenGlBackend(int width, int height, bool finishEachFrame);

} // namespace GameLib::Graphics

#endif
