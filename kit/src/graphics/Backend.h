#ifndef GAMELIB_GRAPHICS_BACKEND_H
#define GAMELIB_GRAPHICS_BACKEND_H

// The contract between the device front (Manager, buffers, textures, the
// scene helpers) and a device backend (OpenGL, the recording for tests).
// The front has already checked every argument, sends a state change only
// when the value changed, and sends every backend the same calls in the same
// order: no backend is asked for or told anything the others are not. The
// backend sees the whole state with each call. Device handles are the
// backend's own numbers (0 = none). Main thread only.

#include "GameLib/Graphics/DeviceState.h"
#include "GameLib/Graphics/Vertex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace GameLib::Graphics {

// The device objects a draw reads, resolved by the front.
struct DrawBinding {
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  unsigned texture = 0; // 0: the default white texture
};

// One thing a scene helper draws, as the helper's caller gave it.
struct HelperItem {
  Call kind = Call::STRING; // STRING or RECTANGLE
  std::string_view text;    // STRING: cp932 bytes, valid during the call
  float x = 0.f, y = 0.f;   // STRING: pixel position; RECTANGLE: first corner
  float x1 = 0.f, y1 = 0.f; // RECTANGLE: second corner
  unsigned topColor = 0;    // STRING: gradient colours; RECTANGLE: its colour in both
  unsigned bottomColor = 0;
  float depth = 0.f;
  int blendMode = 0; // RECTANGLE: the primitive renderer's settings
  bool depthTest = false;
  bool depthWrite = false;
};

class Backend {
public:
  virtual ~Backend() = default;

  // Buffers and textures. rgba: width * height pixels, 4 bytes each (red
  // first), top row first.
  virtual unsigned createVertexBuffer(const Vertex* vertices, int count) = 0;
  virtual void updateVertexBuffer(unsigned handle, const Vertex* vertices, int count) = 0;
  virtual void destroyVertexBuffer(unsigned handle) = 0;
  virtual unsigned createIndexBuffer(const std::uint16_t* indices, int count) = 0;
  virtual void updateIndexBuffer(unsigned handle, const std::uint16_t* indices, int count) = 0;
  virtual void destroyIndexBuffer(unsigned handle) = 0;
  virtual unsigned createTexture(int width, int height, const std::uint8_t* rgba) = 0;
  virtual void updateTexture(unsigned handle, int width, int height, const std::uint8_t* rgba) = 0;
  virtual void destroyTexture(unsigned handle) = 0;

  // One state setter changed one value: field points at the member of state
  // it changed (size bytes), state is the whole state after the change,
  // lightIndex the light's slot for the light calls (-1 for the others).
  virtual void stateChanged(Call call, const DeviceState& state, const void* field, std::size_t size,
                            int lightIndex) = 0;
  virtual void drawIndexed(const DeviceState& state, const DrawBinding& binding, int firstIndex, int triangleCount) = 0;

  // Frames and screenshots (written from the back buffer at the frame end).
  virtual void beginFrame(const DeviceState& state) = 0;
  virtual void endFrame(const DeviceState& state) = 0;
  virtual void captureScreen(const DeviceState& state, const std::string& fileName) = 0;

  // A scene helper's drawing: the calls between beginHelperDraw and
  // endHelperDraw are the helper's (helper names it: "StringRenderer",
  // "PrimitiveRenderer"), and helperItem says, before them, what they draw.
  // These change no state and draw nothing by themselves; tools and tests
  // use them to tell what the draws were for.
  virtual void beginHelperDraw(const DeviceState& state, const char* helper) = 0;
  virtual void helperItem(const DeviceState& state, const HelperItem& item) = 0;
  virtual void endHelperDraw(const DeviceState& state) = 0;
};

} // namespace GameLib::Graphics

#endif
