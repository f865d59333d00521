#ifndef GAMELIB_INTERNAL_DEVICES_H
#define GAMELIB_INTERNAL_DEVICES_H

// How the framework starts, drives and stops the graphics and sound devices.
// Called on the main thread only, in this order: startup, then per frame
// beginFrame / (game update) / endFrame, then shutdown.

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
// the framework swaps buffers after it.
void graphicsEndFrame();
// Asks for the back buffer of the current frame to be written to a BMP file
// at graphicsEndFrame (folder created when missing).
void graphicsCaptureScreen(const char* fileName);
// Releases every device object while the context still exists.
void graphicsShutdown();

// Sound (kit/src/sound): open the audio device (or run silent without one).
void soundStartup(const char* driverName);
void soundShutdown();

} // namespace GameLib::Internal

#endif
