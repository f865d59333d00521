#ifndef GAMELIB_GRAPHICS_OPENGL_OPENGLBACKEND_H
#define GAMELIB_GRAPHICS_OPENGL_OPENGLBACKEND_H

#include "graphics/Backend.h"

#include <memory>

namespace GameLib::Graphics {

// The OpenGL 3.3 core backend on the current context. Halts when the
// context is older than 3.3 or the shaders do not build.
std::unique_ptr<Backend> createOpenGlBackend(int width, int height);

} // namespace GameLib::Graphics

#endif
