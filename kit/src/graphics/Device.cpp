// The device front: backend selection and the Manager's checked setters.
#include "graphics/Device.h"

#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Manager.h"

#include <cmath>
#include <cstring>

namespace GameLib::Graphics {
namespace {

struct Front {
  std::unique_ptr<Backend> backend;
  bool recording = false;
  unsigned generation = 1;
  unsigned serial = 0;
  int width = 0;
  int height = 0;
  DeviceState state;
  std::shared_ptr<VertexBuffer::Impl> vertexBuffer;
  std::shared_ptr<IndexBuffer::Impl> indexBuffer;
  std::shared_ptr<Texture::Impl> texture;
};

// Never destroyed: handles held by static objects may be dropped during the
// process's exit and must still find it.
Front& front() {
  static Front* instance = new Front;
  return *instance;
}

bool finite(float v) { return std::isfinite(v); }

void changed(Call call, int lightIndex = -1) {
  Front& f = front();
  f.backend->stateChanged(call, f.state, lightIndex);
}

bool setColor(float (&target)[3], float red, float green, float blue) {
  STRONG_ASSERT(finite(red) && finite(green) && finite(blue));
  if (target[0] == red && target[1] == green && target[2] == blue) {
    return false;
  }
  target[0] = red;
  target[1] = green;
  target[2] = blue;
  return true;
}

void checkLight(int index) { STRONG_ASSERT(index >= 0 && index < LIGHT_COUNT); }

} // namespace

namespace Device {

Backend* backend() { return front().backend.get(); }

Backend& requireBackend() {
  Backend* b = front().backend.get();
  if (!b) {
    HALT("graphics device not started (the framework starts it with the window; tests call "
         "Manager::useRecordingBackend)");
  }
  return *b;
}

unsigned generation() { return front().generation; }

void install(std::unique_ptr<Backend> backend, int width, int height, bool recording) {
  uninstall();
  Front& f = front();
  f.backend = std::move(backend);
  f.recording = recording;
  f.width = width;
  f.height = height;
  f.state = DeviceState();
  ++f.generation;
}

void uninstall() {
  Front& f = front();
  f.vertexBuffer.reset();
  f.indexBuffer.reset();
  f.texture.reset();
  f.backend.reset();
  f.recording = false;
  f.state = DeviceState();
  ++f.generation;
}

bool isRecording() { return front().recording && front().backend; }
DeviceState& state() { return front().state; }
unsigned nextSerial() { return ++front().serial; }
int width() { return front().width; }
int height() { return front().height; }

} // namespace Device

void Manager::setProjectionViewMatrix(const float* rows4x4) {
  Device::requireBackend();
  STRONG_ASSERT(rows4x4 != nullptr);
  for (int i = 0; i < 16; ++i) {
    STRONG_ASSERT(finite(rows4x4[i]));
  }
  DeviceState& s = front().state;
  if (std::memcmp(s.projectionView, rows4x4, sizeof s.projectionView) == 0) {
    return;
  }
  std::memcpy(s.projectionView, rows4x4, sizeof s.projectionView);
  changed(Call::SET_PROJECTION_VIEW_MATRIX);
}

void Manager::setWorldMatrix(const float* rows3x4) {
  Device::requireBackend();
  STRONG_ASSERT(rows3x4 != nullptr);
  for (int i = 0; i < 12; ++i) {
    STRONG_ASSERT(finite(rows3x4[i]));
  }
  DeviceState& s = front().state;
  if (std::memcmp(s.world, rows3x4, sizeof s.world) == 0) {
    return;
  }
  std::memcpy(s.world, rows3x4, sizeof s.world);
  changed(Call::SET_WORLD_MATRIX);
}

void Manager::setEyePosition(float x, float y, float z) {
  Device::requireBackend();
  if (setColor(front().state.eye, x, y, z)) {
    changed(Call::SET_EYE_POSITION);
  }
}

void Manager::setCullMode(int mode) {
  Device::requireBackend();
  STRONG_ASSERT(mode >= CULL_NONE && mode <= CULL_CLOCKWISE);
  if (front().state.cullMode != mode) {
    front().state.cullMode = mode;
    changed(Call::SET_CULL_MODE);
  }
}

void Manager::setBlendMode(int mode) {
  Device::requireBackend();
  STRONG_ASSERT(mode >= BLEND_OPAQUE && mode <= BLEND_PREMULTIPLIED);
  if (front().state.blendMode != mode) {
    front().state.blendMode = mode;
    changed(Call::SET_BLEND_MODE);
  }
}

void Manager::enableDepthTest(bool on) {
  Device::requireBackend();
  if (front().state.depthTest != on) {
    front().state.depthTest = on;
    changed(Call::ENABLE_DEPTH_TEST);
  }
}

void Manager::enableDepthWrite(bool on) {
  Device::requireBackend();
  if (front().state.depthWrite != on) {
    front().state.depthWrite = on;
    changed(Call::ENABLE_DEPTH_WRITE);
  }
}

void Manager::setDiffuseColor(float red, float green, float blue) {
  Device::requireBackend();
  if (setColor(front().state.diffuse, red, green, blue)) {
    changed(Call::SET_DIFFUSE_COLOR);
  }
}

void Manager::setSpecularColor(float red, float green, float blue) {
  Device::requireBackend();
  if (setColor(front().state.specular, red, green, blue)) {
    changed(Call::SET_SPECULAR_COLOR);
  }
}

void Manager::setSpecularSharpness(float exponent) {
  Device::requireBackend();
  STRONG_ASSERT(finite(exponent));
  if (front().state.sharpness != exponent) {
    front().state.sharpness = exponent;
    changed(Call::SET_SPECULAR_SHARPNESS);
  }
}

void Manager::setAmbientColor(float red, float green, float blue) {
  Device::requireBackend();
  if (setColor(front().state.ambient, red, green, blue)) {
    changed(Call::SET_AMBIENT_COLOR);
  }
}

void Manager::setEmissionColor(float red, float green, float blue) {
  Device::requireBackend();
  if (setColor(front().state.emission, red, green, blue)) {
    changed(Call::SET_EMISSION_COLOR);
  }
}

void Manager::setTransparency(float alpha) {
  Device::requireBackend();
  STRONG_ASSERT(finite(alpha));
  if (front().state.transparency != alpha) {
    front().state.transparency = alpha;
    changed(Call::SET_TRANSPARENCY);
  }
}

void Manager::setLightPosition(int index, float x, float y, float z) {
  Device::requireBackend();
  checkLight(index);
  if (setColor(front().state.lights[index].position, x, y, z)) {
    changed(Call::SET_LIGHT_POSITION, index);
  }
}

void Manager::setLightColor(int index, float red, float green, float blue) {
  Device::requireBackend();
  checkLight(index);
  if (setColor(front().state.lights[index].color, red, green, blue)) {
    changed(Call::SET_LIGHT_COLOR, index);
  }
}

void Manager::setLightIntensity(int index, float intensity) {
  Device::requireBackend();
  checkLight(index);
  STRONG_ASSERT(finite(intensity));
  if (front().state.lights[index].intensity != intensity) {
    front().state.lights[index].intensity = intensity;
    changed(Call::SET_LIGHT_INTENSITY, index);
  }
}

void Manager::setLightingMode(int mode) {
  Device::requireBackend();
  STRONG_ASSERT(mode >= LIGHTING_NONE && mode <= LIGHTING_PER_PIXEL);
  if (front().state.lightingMode != mode) {
    front().state.lightingMode = mode;
    changed(Call::SET_LIGHTING_MODE);
  }
}

void Manager::setVertexBuffer(const VertexBuffer& buffer) {
  Device::requireBackend();
  Front& f = front();
  if (f.vertexBuffer != buffer.impl_) {
    f.vertexBuffer = buffer.impl_; // a shared handle: copied only when it changes
  }
  const unsigned serial = buffer.serial();
  if (f.state.vertexBuffer != serial) {
    f.state.vertexBuffer = serial;
    changed(Call::SET_VERTEX_BUFFER);
  }
}

void Manager::setIndexBuffer(const IndexBuffer& buffer) {
  Device::requireBackend();
  Front& f = front();
  if (f.indexBuffer != buffer.impl_) {
    f.indexBuffer = buffer.impl_; // a shared handle: copied only when it changes
  }
  const unsigned serial = buffer.serial();
  if (f.state.indexBuffer != serial) {
    f.state.indexBuffer = serial;
    changed(Call::SET_INDEX_BUFFER);
  }
}

void Manager::setTexture(const Texture& texture) {
  Device::requireBackend();
  Front& f = front();
  if (f.texture != texture.impl_) {
    f.texture = texture.impl_;
  }
  const unsigned serial = texture.serial();
  if (f.state.texture != serial) {
    f.state.texture = serial;
    changed(Call::SET_TEXTURE);
  }
}

void Manager::drawIndexed(int firstIndex, int triangleCount) {
  Backend& backend = Device::requireBackend();
  STRONG_ASSERT(firstIndex >= 0);
  Front& f = front();
  if (triangleCount <= 0 || !f.vertexBuffer || !f.indexBuffer) {
    return;
  }
  STRONG_ASSERT(!f.vertexBuffer->locked && !f.indexBuffer->locked);
  const int indexCount = static_cast<int>(f.indexBuffer->indices.size());
  if (firstIndex >= indexCount) {
    return;
  }
  triangleCount = std::min(triangleCount, (indexCount - firstIndex) / 3);
  if (triangleCount <= 0) {
    return;
  }
  // An index past the vertex buffer would make the device read outside it.
  const int vertexCount = static_cast<int>(f.vertexBuffer->vertices.size());
  if (f.indexBuffer->largestIndex >= vertexCount) {
    const std::uint16_t* indices = f.indexBuffer->indices.data();
    for (int i = firstIndex; i < firstIndex + triangleCount * 3; ++i) {
      if (indices[i] >= vertexCount) {
        HALT("drawIndexed: an index is past the end of the vertex buffer");
      }
    }
  }
  DrawBinding binding;
  binding.vertexBuffer = f.vertexBuffer->deviceHandle();
  binding.indexBuffer = f.indexBuffer->deviceHandle();
  binding.texture = f.texture ? f.texture->deviceHandle() : 0;
  backend.drawIndexed(f.state, binding, firstIndex, triangleCount);
}

void Manager::setTextureFilter(bool linear) {
  Device::requireBackend();
  if (front().state.linearFilter != linear) {
    front().state.linearFilter = linear;
    changed(Call::SET_TEXTURE_FILTER);
  }
}

void Manager::captureScreen(const char* fileName) {
  Backend& backend = Device::requireBackend();
  STRONG_ASSERT(fileName != nullptr && fileName[0] != '\0');
  backend.captureScreen(front().state, fileName);
}

int Manager::width() { return front().width; }
int Manager::height() { return front().height; }

} // namespace GameLib::Graphics
