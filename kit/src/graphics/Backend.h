#ifndef GAMELIB_GRAPHICS_BACKEND_H
#define GAMELIB_GRAPHICS_BACKEND_H

// What a device backend does for the front (Manager, buffers, textures).
// The front has already checked every argument and sends a state change only
// when the value changed; the backend sees the whole state with each call.
// Device handles are the backend's own numbers (0 = none).

#include "GameLib/Graphics/Recording.h"
#include "GameLib/Graphics/Vertex.h"

#include <cstdint>
#include <string>

namespace GameLib::Graphics {

// The device objects a draw reads, resolved by the front.
struct DrawBinding {
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  unsigned texture = 0; // 0: the default white texture
};

class Backend {
public:
  virtual ~Backend() = default;

  virtual unsigned createVertexBuffer(const Vertex* vertices, int count) = 0;
  virtual void updateVertexBuffer(unsigned handle, const Vertex* vertices, int count) = 0;
  virtual void destroyVertexBuffer(unsigned handle) = 0;
  virtual unsigned createIndexBuffer(const std::uint16_t* indices, int count) = 0;
  virtual void updateIndexBuffer(unsigned handle, const std::uint16_t* indices, int count) = 0;
  virtual void destroyIndexBuffer(unsigned handle) = 0;
  // rgba: width * height pixels, 4 bytes each (red first), top row first.
  virtual unsigned createTexture(int width, int height, const std::uint8_t* rgba) = 0;
  virtual void updateTexture(unsigned handle, int width, int height, const std::uint8_t* rgba) = 0;
  virtual void destroyTexture(unsigned handle) = 0;

  // One state setter was called (lightIndex for the light calls).
  virtual void stateChanged(Call call, const DeviceState& state, int lightIndex) = 0;
  virtual void drawIndexed(const DeviceState& state, const DrawBinding& binding, int firstIndex,
                           int triangleCount) = 0;

  virtual void beginFrame(const DeviceState& state) = 0;
  virtual void endFrame(const DeviceState& state) = 0;
  virtual void captureScreen(const DeviceState& state, const std::string& fileName) = 0;

  // What the scene helpers draw, for the recording backend (the others draw
  // the helper's geometry through the ordinary calls instead).
  virtual bool recordsHelperCalls() const { return false; }
  virtual void helperCall(const CallRecord&) {}
};

} // namespace GameLib::Graphics

#endif
