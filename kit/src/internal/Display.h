#ifndef GAMELIB_INTERNAL_DISPLAY_H
#define GAMELIB_INTERNAL_DISPLAY_H

// Whether the program has a display to show windows on. Safe from any
// thread (the halt routine asks). Defined in base/Halt.cpp.

namespace GameLib::Internal {

// SDL's video drivers that show nothing: offscreen, dummy, evdev.
bool isWindowlessVideoDriver(const char* name);

// True when a window or a message box would be seen: SDL's video, once
// started, is on a driver that shows windows; before that, SDL would pick
// one (SDL_VIDEODRIVER does not name a windowless driver, and on X11 or
// Wayland systems DISPLAY or WAYLAND_DISPLAY is set).
bool displayExists();

} // namespace GameLib::Internal

#endif
