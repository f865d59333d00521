#ifndef GAMELIB_GRAPHICS_DEVICE_H
#define GAMELIB_GRAPHICS_DEVICE_H

// The front's global state: which backend is the device, the device state
// the front keeps, and the handle objects of buffers and textures. Main
// thread only.

#include "graphics/Backend.h"
#include "GameLib/FileIO/InFile.h"
#include "GameLib/Graphics/Texture.h"
#include "GameLib/Graphics/VertexBuffer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GameLib::Graphics::Device {

// The current backend, or null before startup and after shutdown.
Backend* backend();
// Halts with a clear message when there is no device.
Backend& requireBackend();
// Raised at every install and removal, so that a device handle made by an
// earlier backend is never given to a later one.
unsigned generation();
// recording: the backend is the recording a test asked for by name (kept
// across the framework's startup and shutdown, see DeviceLifecycle.cpp).
void install(std::unique_ptr<Backend> backend, int width, int height, bool recording);
void uninstall();
// A recording backend was asked for and is still installed.
bool isRecording();
DeviceState& state();
unsigned nextSerial();
int width();
int height();

} // namespace GameLib::Graphics::Device

namespace GameLib::Graphics {

struct VertexBuffer::Impl {
  unsigned serial = 0;
  std::vector<Vertex> vertices;
  unsigned handle = 0;
  unsigned generation = 0;
  bool locked = false;
  bool dirty = true;
  ~Impl();
  // Sends the vertices to the current device when needed; returns the handle.
  unsigned deviceHandle();
};

struct IndexBuffer::Impl {
  unsigned serial = 0;
  std::vector<std::uint16_t> indices;
  int largestIndex = 0;
  unsigned handle = 0;
  unsigned generation = 0;
  bool locked = false;
  bool dirty = true;
  ~Impl();
  unsigned deviceHandle();
};

// What the file loader's thread hands to the main thread.
struct TextureLoad {
  enum Status { LOADING, DECODED, FAILED };
  std::atomic<int> status{LOADING};
  // Written before status becomes DECODED or FAILED, read after.
  std::vector<std::uint8_t> pixels; // surface, RGBA
  int imageWidth = 0, imageHeight = 0;
  int surfaceWidth = 0, surfaceHeight = 0;
  std::string error;
};

struct Texture::Impl {
  unsigned serial = 0;
  std::string fileName;
  std::shared_ptr<TextureLoad> load;
  FileIO::InFile file; // held until the load is over
  unsigned handle = 0;
  unsigned generation = 0;
  bool uploaded = false;
  bool failed = false;
  bool failureReported = false;
  ~Impl();
  // Checks the load and uploads a decoded image; true when ready (without a
  // call once it is).
  bool poll() { return uploaded || pollLoad(); }
  bool pollLoad();
  // The device texture to bind (0: the default white one).
  unsigned deviceHandle();
};

struct BufferAccess {
  static VertexBuffer::Impl* impl(const VertexBuffer& buffer) { return buffer.mImpl.get(); }
  static IndexBuffer::Impl* impl(const IndexBuffer& buffer) { return buffer.mImpl.get(); }
};

struct TextureAccess {
  static Texture make(std::shared_ptr<Texture::Impl> impl) { return Texture(std::move(impl)); }
  static Texture::Impl* impl(const Texture& texture) { return texture.mImpl.get(); }
};

namespace Device {
// A scene helper's drawing (the string and primitive renderers), for the
// length of the object: the backend hears which helper draws and, through
// item, what; the helper then draws through the Manager like any caller.
// When the object goes (also by a halt that a test's hook turns into an
// exception) the state and the bound objects are put back as the helper
// found them, through the same state calls, before the backend hears that
// the drawing is over. So every backend sees the helper's geometry, and the
// helper's caller finds the device as it left it.
class HelperDraw {
public:
  explicit HelperDraw(const char* helper);
  ~HelperDraw();
  HelperDraw(const HelperDraw&) = delete;
  HelperDraw& operator=(const HelperDraw&) = delete;
  void item(const HelperItem& item);

private:
  Backend& mBackend;
  DeviceState mSaved;
  VertexBuffer::Impl* mVertexBuffer = nullptr;
  IndexBuffer::Impl* mIndexBuffer = nullptr;
  Texture::Impl* mTexture = nullptr;
  bool mOwnsVertexBuffer = false; // its last handle had gone: the front's to delete
  bool mOwnsIndexBuffer = false;
  bool mOwnsTexture = false;
};

// The front binds buffers and textures by plain pointer (no reference count
// to change at every draw) and keeps the bound ones alive: an object whose
// last handle goes while it is bound is deleted when the front binds another
// one or the device goes. Every buffer and texture is made by makeImpl.
void release(VertexBuffer::Impl* impl);
void release(IndexBuffer::Impl* impl);
void release(Texture::Impl* impl);
template <class Impl>
std::shared_ptr<Impl> makeImpl() {
  return std::shared_ptr<Impl>(new Impl, [](Impl* impl) { release(impl); });
}
} // namespace Device

// Internal textures (glyph pages): made from pixels, updatable.
Texture createTextureFromPixels(int width, int height, std::vector<std::uint8_t> rgba);
void updateTexturePixels(Texture& texture, const std::vector<std::uint8_t>& rgba);

} // namespace GameLib::Graphics

#endif
