/*
 * Tells whether a window could be seen, judging by SDL's video driver once video is running and by
 * environment variables before that.
 */
#include "internal/Display.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace GameLib::Internal {

bool isWindowlessVideoDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                  std::strcmp(name, "evdev") == 0);
}

namespace {

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable set to an empty string counts as unset.
  return value && *value;
}

} // namespace

bool displayExists() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    // SDL's actual driver outranks the environment, which may have asked for another.
    return !isWindowlessVideoDriver(SDL_GetCurrentVideoDriver());
  }
  if (isSet("SDL_VIDEODRIVER") && isWindowlessVideoDriver(std::getenv("SDL_VIDEODRIVER"))) {
    return false;
  }
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

} // namespace GameLib::Internal
