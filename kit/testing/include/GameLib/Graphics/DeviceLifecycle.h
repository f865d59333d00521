#ifndef GAMELIB_GRAPHICS_DEVICELIFECYCLE_H
#define GAMELIB_GRAPHICS_DEVICELIFECYCLE_H

// How the graphics device is started, driven and stopped on a window the
// caller made: the framework does it for the game's window, and test
// programs that draw with the real device on a hidden window of their own do
// it the same way. Main thread only, in this order: startup, then per frame
// beginFrame / (drawing) / endFrame, then shutdown. Not part of the game's
// interface: this folder is seen by the kit's own sources and by test
// programs, never by the game.

struct SDL_Window;

namespace GameLib::Internal {

struct GraphicsStartup {
  SDL_Window* window = nullptr; // with a current OpenGL 3.3 core context
  int width = 0;                // back-buffer size in pixels
  int height = 0;
  bool antiAlias = false;
  // The window presents nowhere (SDL's offscreen video): its buffer swap
  // never makes the driver finish the frame's work, so the frame end waits
  // for it instead. Without that Mesa keeps every frame's queued work, and a
  // headless run grows without bound.
  bool finishEachFrame = false;
};

// Graphics (kit/src/graphics): create the device state on the current context.
void graphicsStartup(const GraphicsStartup& startup);
// Clears colour and depth for a new displayed frame.
void graphicsBeginFrame();
// Finishes the frame's drawing and writes a requested screenshot from the
// back buffer (and, offscreen, waits for the driver to finish the frame);
// the caller swaps buffers after it.
void graphicsEndFrame();
// Asks for the back buffer of the current frame to be written to a BMP file
// at graphicsEndFrame (folder created when missing).
void graphicsCaptureScreen(const char* fileName);
// Releases every device object while the context still exists.
void graphicsShutdown();

} // namespace GameLib::Internal

#endif
