// The device front: backend selection and the Manager's checked setters.
#include "graphics/Device.h"

#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Manager.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace GameLib::Graphics {
namespace {

// The bound object of one kind (see Device::release).
template <class Impl>
struct Bound {
  // Not owned while handles to the object exist; orphaned tells when that changes.
  Impl* impl = nullptr;
  bool orphaned = false; // its last handle went: owned here
  Impl* get() const { return impl; }
  Impl* operator->() const { return impl; }
  Impl& operator*() const { return *impl; }
  explicit operator bool() const { return impl != nullptr; }
  // Switches to another object and deletes the old one if it was owned here, since no handle is
  // left that could free it. Binding the same object again must return early: going on would
  // delete an orphan that is still in use.
  void bind(Impl* fresh) {
    if (fresh == impl) {
      return;
    }
    Impl* old = impl;
    const bool owned = orphaned;
    impl = fresh;
    orphaned = false;
    if (owned) {
      delete old;
    }
  }
  void reset() { bind(nullptr); }
  // Hands the bound object to a caller that binds it again later (see
  // Device::HelperDraw): one owned here must outlive the binds between.
  Impl* lend(bool* owned) {
    *owned = orphaned;
    // With the flag cleared, a later bind swaps the object out without deleting it. Until
    // takeBack, the caller holds the duty to keep it.
    orphaned = false;
    return impl;
  }
  // bind first drops whatever was bound in between, deleting it if it was orphaned meanwhile.
  // Ownership is set afterwards because bind clears the flag when it switches.
  void takeBack(Impl* lent, bool owned) {
    bind(lent);
    orphaned = owned;
  }
  // Called when an object's last handle goes. A bound object lives on, so that draws can still use
  // it, until another one is bound; an unbound one is deleted now.
  void release(Impl* gone) {
    if (gone != nullptr && gone == impl) {
      orphaned = true;
    } else {
      delete gone;
    }
  }
};

// The one set of device data behind both the Device functions and Manager. state holds the serials
// of the bound objects, which the backend sees, while the Bound members hold the objects
// themselves.
struct Front {
  std::unique_ptr<Backend> backend;
  bool recording = false; // the backend is the recording a test asked for
  // Goes up at each install and each uninstall, so a handle made under an earlier value is known
  // to be stale. As install calls uninstall first, it adds two: the first install takes it from 1
  // to 3.
  unsigned generation = 1;
  unsigned serial = 0;
  int width = 0;
  int height = 0;
  DeviceState state;
  Bound<VertexBuffer::Impl> vertexBuffer;
  Bound<IndexBuffer::Impl> indexBuffer;
  Bound<Texture::Impl> texture;
};

// Never destroyed: handles held by static objects may be dropped during the
// process's exit and must still find it. Made on first use (static objects
// of other files may use it before this file's are made); the pointer is
// constant-initialized, so reading it is one load.
Front* gFront = nullptr;

// Kept out of line so that front(), used by every setter, stays a load and a test.
[[gnu::noinline]] Front& makeFront() {
  gFront = new Front;
  return *gFront;
}

inline Front& front() { return gFront ? *gFront : makeFront(); }

bool finite(float v) { return std::isfinite(v); }

// All of count floats finite, without a branch per value (matrices are
// checked at every draw).
bool allFinite(const float* values, int count) {
  // A float is infinite or NaN exactly when all its exponent bits are set. 1.0f has the bits
  // 0x3f800000, which the mask leaves unequal to 0x7f800000, while infinity is 0x7f800000 itself
  // and sets bad.
  std::uint32_t bad = 0;
  for (int i = 0; i < count; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &values[i], sizeof bits);
    bad |= static_cast<std::uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
  }
  return bad == 0;
}

// Tells the backend of a change; field is the state member it changed.
template <class Field>
inline void changed(Front& f, Call call, const Field& field, int lightIndex = -1) {
  // Field is deduced as the whole array type, so a float[16] reports 64 bytes. The reference must
  // lead into f.state, because the backend gets its address, and f.backend must be set, which the
  // callers check beforehand.
  f.backend->stateChanged(call, f.state, &field, sizeof(Field), lightIndex);
}

// Stores three finite floats and returns whether any differed. Also used for the eye and the light
// positions. It compares by value, so 0 and -0 count as equal here, unlike in storeMatrix.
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

// Each Manager setter calls this first, which is why the apply functions can use f.backend without
// a test.
Backend& requireBackend() {
  Backend* b = front().backend.get();
  if (!b) {
    HALT("graphics device not started (the framework starts it with the window; tests call "
         "Manager::useRecordingBackend)");
  }
  return *b;
}

unsigned generation() { return front().generation; }

// The last handle to an object ends here. The Bound of its kind decides whether to delete it or to
// keep it while it is bound.
void release(VertexBuffer::Impl* impl) { front().vertexBuffer.release(impl); }
void release(IndexBuffer::Impl* impl) { front().indexBuffer.release(impl); }
void release(Texture::Impl* impl) { front().texture.release(impl); }

void install(std::unique_ptr<Backend> backend, int width, int height, bool recording) {
  // The old backend must go first, so that objects still owned by the front are destroyed through
  // the device that made them.
  uninstall();
  Front& f = front();
  f.backend = std::move(backend);
  f.recording = recording;
  f.width = width;
  f.height = height;
  f.state = DeviceState();
  ++f.generation;
}

// The bound objects are let go while the old backend and generation are still current, so an owned
// one can still destroy its device object. Only then does the generation rise, which makes
// surviving buffers create theirs again on the next device.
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
// Counts before returning, so the first serial is 1 and 0 stays free for nothing bound.
unsigned nextSerial() { return ++front().serial; }
int width() { return front().width; }
int height() { return front().height; }

} // namespace Device

namespace {

// The setters' bodies, after the check for a device: each checks its
// argument, stores what changed and tells the backend.
// Stores a matrix that differs in any bit from the held one (the same test
// as a byte compare, without the library call); true when it did.
template <int count>
bool storeMatrix(float (&held)[count], const float* values) {
  // Copying into integers gives the bits without breaking the aliasing rules. The XORs are
  // gathered with OR, so one differing bit is enough: 0.0f against -0.0f leaves 0x80000000 and
  // counts as a change.
  std::uint32_t a[count];
  std::uint32_t b[count];
  std::memcpy(a, held, sizeof a);
  std::memcpy(b, values, sizeof b);
  std::uint32_t differs = 0;
  for (int i = 0; i < count; ++i) {
    differs |= a[i] ^ b[i];
  }
  if (differs == 0) {
    return false;
  }
  std::memcpy(held, values, sizeof held);
  return true;
}

void applyProjectionView(Front& f, const float* rows4x4) {
  STRONG_ASSERT(rows4x4 != nullptr);
  // The quick test covers the usual case. Only when it finds a bad value does the loop go through
  // them singly, so that the assertion fails on that element.
  if (!allFinite(rows4x4, 16)) {
    for (int i = 0; i < 16; ++i) {
      STRONG_ASSERT(finite(rows4x4[i]));
    }
  }
  if (storeMatrix(f.state.projectionView, rows4x4)) {
    changed(f, Call::SET_PROJECTION_VIEW_MATRIX, f.state.projectionView);
  }
}

void applyWorld(Front& f, const float* rows3x4) {
  STRONG_ASSERT(rows3x4 != nullptr);
  if (!allFinite(rows3x4, 12)) {
    for (int i = 0; i < 12; ++i) {
      STRONG_ASSERT(finite(rows3x4[i]));
    }
  }
  if (storeMatrix(f.state.world, rows3x4)) {
    changed(f, Call::SET_WORLD_MATRIX, f.state.world);
  }
}

void applyEye(Front& f, float x, float y, float z) {
  // setColor also does the check for finite values.
  if (setColor(f.state.eye, x, y, z)) {
    changed(f, Call::SET_EYE_POSITION, f.state.eye);
  }
}

void applyCullMode(Front& f, int mode) {
  // The mode is checked before the comparison, so a value out of range never reaches the state or
  // the backend.
  STRONG_ASSERT(mode >= CULL_NONE && mode <= CULL_CLOCKWISE);
  if (f.state.cullMode != mode) {
    f.state.cullMode = mode;
    changed(f, Call::SET_CULL_MODE, f.state.cullMode);
  }
}

void applyBlendMode(Front& f, int mode) {
  STRONG_ASSERT(mode >= BLEND_OPAQUE && mode <= BLEND_PREMULTIPLIED);
  if (f.state.blendMode != mode) {
    f.state.blendMode = mode;
    changed(f, Call::SET_BLEND_MODE, f.state.blendMode);
  }
}

void applyDepthTest(Front& f, bool on) {
  if (f.state.depthTest != on) {
    f.state.depthTest = on;
    changed(f, Call::ENABLE_DEPTH_TEST, f.state.depthTest);
  }
}

void applyDepthWrite(Front& f, bool on) {
  if (f.state.depthWrite != on) {
    f.state.depthWrite = on;
    changed(f, Call::ENABLE_DEPTH_WRITE, f.state.depthWrite);
  }
}

// target has to be a member of f.state: its address goes to the backend as the changed field.
void applyColor(Front& f, Call call, float (&target)[3], float red, float green, float blue) {
  if (setColor(target, red, green, blue)) {
    changed(f, call, target);
  }
}

void applySharpness(Front& f, float exponent) {
  // Only finiteness is required here; zero and negative exponents are passed on as they are.
  STRONG_ASSERT(finite(exponent));
  if (f.state.sharpness != exponent) {
    f.state.sharpness = exponent;
    changed(f, Call::SET_SPECULAR_SHARPNESS, f.state.sharpness);
  }
}

void applyTransparency(Front& f, float alpha) {
  // Any finite alpha is accepted, and nothing here clamps it to the range 0 to 1.
  STRONG_ASSERT(finite(alpha));
  if (f.state.transparency != alpha) {
    f.state.transparency = alpha;
    changed(f, Call::SET_TRANSPARENCY, f.state.transparency);
  }
}

void applyLightIntensity(Front& f, int index, float intensity) {
  // Must come before the index is used as a subscript below.
  checkLight(index);
  STRONG_ASSERT(finite(intensity));
  if (f.state.lights[index].intensity != intensity) {
    f.state.lights[index].intensity = intensity;
    // The slot goes along because the field's address alone does not name the light; calls without
    // a light send -1.
    changed(f, Call::SET_LIGHT_INTENSITY, f.state.lights[index].intensity, index);
  }
}

void applyLightingMode(Front& f, int mode) {
  STRONG_ASSERT(mode >= LIGHTING_NONE && mode <= LIGHTING_PER_PIXEL);
  if (f.state.lightingMode != mode) {
    f.state.lightingMode = mode;
    changed(f, Call::SET_LIGHTING_MODE, f.state.lightingMode);
  }
}

template <class Impl>
void applyBuffer(Front& f, Call call, Bound<Impl>& held, unsigned& bound, Impl* impl) {
  // Binds the object, then reports the change by serial. Serials are compared rather than
  // addresses because a new object may get the address of a deleted one, but never its serial. A
  // null impl unbinds and is reported as 0. The former object may be deleted here, before the
  // backend hears of the new one.
  held.bind(impl);
  const unsigned serial = impl ? impl->serial : 0;
  if (bound != serial) {
    bound = serial;
    changed(f, call, bound);
  }
}

template <class Impl>
void applyBuffer(Front& f, Call call, Bound<Impl>& held, unsigned& bound, const std::shared_ptr<Impl>& impl) {
  // Only the raw pointer is taken, so binding does not count as a handle. If the last handle goes
  // later, Bound takes over the object.
  applyBuffer(f, call, held, bound, impl.get());
}

// A buffer's device handle; the common case (made by this device, nothing
// to send) without a call.
template <class Impl>
unsigned bufferHandle(const Front& f, Impl& impl) {
  // All three must hold: a device object exists, this device made it, and no unlock has left newer
  // contents to send.
  if (impl.handle != 0 && impl.generation == f.generation && !impl.dirty) {
    return impl.handle;
  }
  return impl.deviceHandle();
}

// Requests that leave nothing to draw return quietly: no triangles, a missing buffer, or a start
// past the last index. Errors in use halt instead: a negative start, a locked buffer, or an index
// outside the vertex buffer.
void applyDraw(Front& f, Backend& backend, int firstIndex, int triangleCount) {
  STRONG_ASSERT(firstIndex >= 0);
  if (triangleCount <= 0 || !f.vertexBuffer || !f.indexBuffer) {
    return;
  }
  // A locked buffer may be half written, and its new contents are sent only by unlock.
  STRONG_ASSERT(!f.vertexBuffer->locked && !f.indexBuffer->locked);
  const int indexCount = static_cast<int>(f.indexBuffer->indices.size());
  if (firstIndex >= indexCount) {
    return;
  }
  // Cuts the request to the whole triangles left. With 10 indices and firstIndex 3, (10 - 3) / 3
  // gives 2, so a request for 5 draws 2 and the odd index is ignored.
  triangleCount = std::min(triangleCount, (indexCount - firstIndex) / 3);
  if (triangleCount <= 0) {
    return;
  }
  // An index past the vertex buffer would make the device read outside it.
  const int vertexCount = static_cast<int>(f.vertexBuffer->vertices.size());
  // largestIndex covers the whole buffer, so exceeding the vertex count does not yet condemn this
  // draw. With 4 vertices and a largest index of 9, the loop looks only at the indices this draw
  // uses and halts only if one of them is 4 or more.
  if (f.indexBuffer->largestIndex >= vertexCount) {
    const std::uint16_t* indices = f.indexBuffer->indices.data();
    for (int i = firstIndex; i < firstIndex + triangleCount * 3; ++i) {
      if (indices[i] >= vertexCount) {
        HALT("drawIndexed: an index is past the end of the vertex buffer");
      }
    }
  }
  DrawBinding binding;
  // Getting a handle may create or update the device object, so it waits until the checks have
  // passed.
  binding.vertexBuffer = bufferHandle(f, *f.vertexBuffer);
  binding.indexBuffer = bufferHandle(f, *f.indexBuffer);
  if (!f.texture) {
    binding.texture = 0;
  } else if (f.texture->uploaded && f.texture->generation == f.generation) {
    binding.texture = f.texture->handle; // ready: what deviceHandle gives, without the call
  } else {
    binding.texture = f.texture->deviceHandle();
  }
  backend.drawIndexed(f.state, binding, firstIndex, triangleCount);
}

void applyLightPosition(Front& f, int index, float x, float y, float z) {
  checkLight(index);
  if (setColor(f.state.lights[index].position, x, y, z)) {
    changed(f, Call::SET_LIGHT_POSITION, f.state.lights[index].position, index);
  }
}

void applyLightColor(Front& f, int index, float red, float green, float blue) {
  checkLight(index);
  if (setColor(f.state.lights[index].color, red, green, blue)) {
    changed(f, Call::SET_LIGHT_COLOR, f.state.lights[index].color, index);
  }
}

void applyTextureFilter(Front& f, bool linear) {
  if (f.state.linearFilter != linear) {
    f.state.linearFilter = linear;
    changed(f, Call::SET_TEXTURE_FILTER, f.state.linearFilter);
  }
}

// Every value of the state back to saved, each through its setter's body
// (so only what differs is sent), in the order of DeviceState.
void restoreValues(Front& f, const DeviceState& saved) {
  // The bound objects and the texture filter are not covered here; HelperDraw's destructor puts
  // those back itself. saved must be a copy, not f.state, or nothing would differ.
  applyProjectionView(f, saved.projectionView);
  applyWorld(f, saved.world);
  applyEye(f, saved.eye[0], saved.eye[1], saved.eye[2]);
  applyCullMode(f, saved.cullMode);
  applyBlendMode(f, saved.blendMode);
  applyDepthTest(f, saved.depthTest);
  applyDepthWrite(f, saved.depthWrite);
  // The targets are the live members of f.state; saved only supplies the values.
  applyColor(f, Call::SET_DIFFUSE_COLOR, f.state.diffuse, saved.diffuse[0], saved.diffuse[1], saved.diffuse[2]);
  applyColor(f, Call::SET_SPECULAR_COLOR, f.state.specular, saved.specular[0], saved.specular[1], saved.specular[2]);
  applySharpness(f, saved.sharpness);
  applyColor(f, Call::SET_AMBIENT_COLOR, f.state.ambient, saved.ambient[0], saved.ambient[1], saved.ambient[2]);
  applyColor(f, Call::SET_EMISSION_COLOR, f.state.emission, saved.emission[0], saved.emission[1], saved.emission[2]);
  applyTransparency(f, saved.transparency);
  // Goes through all slots, since a helper may have touched any of them; unchanged lights send
  // nothing.
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    const LightState& light = saved.lights[i];
    applyLightPosition(f, i, light.position[0], light.position[1], light.position[2]);
    applyLightColor(f, i, light.color[0], light.color[1], light.color[2]);
    applyLightIntensity(f, i, light.intensity);
  }
  applyLightingMode(f, saved.lightingMode);
}

} // namespace

namespace Device {

// Saves the whole state and borrows the bound objects, so that a helper can bind its own without
// deleting an orphan the game still draws with. The backend is kept as a reference, so the device
// must not be replaced while this object lives.
HelperDraw::HelperDraw(const char* helper) : mBackend(requireBackend()) {
  Front& f = front();
  mSaved = f.state;
  mVertexBuffer = f.vertexBuffer.lend(&mOwnsVertexBuffer);
  mIndexBuffer = f.indexBuffer.lend(&mOwnsIndexBuffer);
  mTexture = f.texture.lend(&mOwnsTexture);
  mBackend.beginHelperDraw(f.state, helper);
}

void HelperDraw::item(const HelperItem& item) { mBackend.helperItem(front().state, item); }

// Puts everything back before endHelperDraw, so that the backend sees the restoring calls as part
// of the helper's work.
HelperDraw::~HelperDraw() {
  Front& f = front();
  restoreValues(f, mSaved);
  // takeBack exchanges only the objects and tells the backend nothing. The state still holds the
  // helper's serials at this point, so the comparisons below find and report what changed.
  f.vertexBuffer.takeBack(mVertexBuffer, mOwnsVertexBuffer);
  f.indexBuffer.takeBack(mIndexBuffer, mOwnsIndexBuffer);
  f.texture.takeBack(mTexture, mOwnsTexture);
  // The saved serial is written back directly. applyBuffer would bind again but could not restore
  // the ownership flag, which takeBack has just done.
  if (f.state.vertexBuffer != mSaved.vertexBuffer) {
    f.state.vertexBuffer = mSaved.vertexBuffer;
    changed(f, Call::SET_VERTEX_BUFFER, f.state.vertexBuffer);
  }
  if (f.state.indexBuffer != mSaved.indexBuffer) {
    f.state.indexBuffer = mSaved.indexBuffer;
    changed(f, Call::SET_INDEX_BUFFER, f.state.indexBuffer);
  }
  if (f.state.texture != mSaved.texture) {
    f.state.texture = mSaved.texture;
    changed(f, Call::SET_TEXTURE, f.state.texture);
  }
  applyTextureFilter(f, mSaved.linearFilter);
  mBackend.endHelperDraw(f.state);
}

} // namespace Device

// Like the setters below, halts without a device before anything is stored, so the state never
// changes without a backend to hear of it.
void Manager::setProjectionViewMatrix(const float* rows4x4) {
  Device::requireBackend();
  applyProjectionView(front(), rows4x4);
}

void Manager::setWorldMatrix(const float* rows3x4) {
  Device::requireBackend();
  applyWorld(front(), rows3x4);
}

void Manager::setEyePosition(float x, float y, float z) {
  Device::requireBackend();
  applyEye(front(), x, y, z);
}

void Manager::setCullMode(int mode) {
  Device::requireBackend();
  applyCullMode(front(), mode);
}

void Manager::setBlendMode(int mode) {
  Device::requireBackend();
  applyBlendMode(front(), mode);
}

void Manager::enableDepthTest(bool on) {
  Device::requireBackend();
  applyDepthTest(front(), on);
}

void Manager::enableDepthWrite(bool on) {
  Device::requireBackend();
  applyDepthWrite(front(), on);
}

void Manager::setDiffuseColor(float red, float green, float blue) {
  Device::requireBackend();
  Front& f = front();
  applyColor(f, Call::SET_DIFFUSE_COLOR, f.state.diffuse, red, green, blue);
}

void Manager::setSpecularColor(float red, float green, float blue) {
  Device::requireBackend();
  Front& f = front();
  applyColor(f, Call::SET_SPECULAR_COLOR, f.state.specular, red, green, blue);
}

void Manager::setSpecularSharpness(float exponent) {
  Device::requireBackend();
  applySharpness(front(), exponent);
}

void Manager::setAmbientColor(float red, float green, float blue) {
  Device::requireBackend();
  Front& f = front();
  applyColor(f, Call::SET_AMBIENT_COLOR, f.state.ambient, red, green, blue);
}

void Manager::setEmissionColor(float red, float green, float blue) {
  Device::requireBackend();
  Front& f = front();
  applyColor(f, Call::SET_EMISSION_COLOR, f.state.emission, red, green, blue);
}

void Manager::setTransparency(float alpha) {
  Device::requireBackend();
  applyTransparency(front(), alpha);
}

void Manager::setLightPosition(int index, float x, float y, float z) {
  Device::requireBackend();
  applyLightPosition(front(), index, x, y, z);
}

void Manager::setLightColor(int index, float red, float green, float blue) {
  Device::requireBackend();
  applyLightColor(front(), index, red, green, blue);
}

void Manager::setLightIntensity(int index, float intensity) {
  Device::requireBackend();
  applyLightIntensity(front(), index, intensity);
}

void Manager::setLightingMode(int mode) {
  Device::requireBackend();
  applyLightingMode(front(), mode);
}

// An empty or released handle has a null mImpl and unbinds the buffer; draws then do nothing until
// another is set.
void Manager::setVertexBuffer(const VertexBuffer& buffer) {
  Device::requireBackend();
  Front& f = front();
  applyBuffer(f, Call::SET_VERTEX_BUFFER, f.vertexBuffer, f.state.vertexBuffer, buffer.mImpl);
}

void Manager::setIndexBuffer(const IndexBuffer& buffer) {
  Device::requireBackend();
  Front& f = front();
  applyBuffer(f, Call::SET_INDEX_BUFFER, f.indexBuffer, f.state.indexBuffer, buffer.mImpl);
}

void Manager::setTexture(const Texture& texture) {
  Device::requireBackend();
  Front& f = front();
  applyBuffer(f, Call::SET_TEXTURE, f.texture, f.state.texture, texture.mImpl);
}

// A count of zero or less draws nothing, and a count beyond the index buffer is cut down by
// applyDraw.
void Manager::drawIndexed(int firstIndex, int triangleCount) {
  Backend& backend = Device::requireBackend();
  applyDraw(front(), backend, firstIndex, triangleCount);
}

// Sets several values and draws with a single device check. A null pointer in the command leaves
// that part of the state as it was, whereas a pointer to an empty buffer or texture handle unbinds
// it. Values equal to the held ones send nothing, so repeating a command costs only the
// comparisons and the draw.
void Manager::draw(const DrawCommand& c) {
  Backend& backend = Device::requireBackend();
  Front& f = front();
  if (c.projectionView) {
    applyProjectionView(f, c.projectionView);
  }
  if (c.world) {
    applyWorld(f, c.world);
  }
  if (c.vertexBuffer) {
    applyBuffer(f, Call::SET_VERTEX_BUFFER, f.vertexBuffer, f.state.vertexBuffer, c.vertexBuffer->mImpl);
  }
  if (c.indexBuffer) {
    applyBuffer(f, Call::SET_INDEX_BUFFER, f.indexBuffer, f.state.indexBuffer, c.indexBuffer->mImpl);
  }
  if (c.texture) {
    applyBuffer(f, Call::SET_TEXTURE, f.texture, f.state.texture, c.texture->mImpl);
  }
  if (c.eye) {
    applyEye(f, c.eye->x, c.eye->y, c.eye->z);
  }
  // The modes, colours and lights in the command count only with this flag; without it the current
  // ones stay.
  if (c.renderState) {
    applyCullMode(f, c.cullMode);
    applyBlendMode(f, c.blendMode);
    applyDepthTest(f, c.depthTest);
    applyDepthWrite(f, c.depthWrite);
    applyColor(f, Call::SET_DIFFUSE_COLOR, f.state.diffuse, c.diffuse.x, c.diffuse.y, c.diffuse.z);
    applyColor(f, Call::SET_SPECULAR_COLOR, f.state.specular, c.specular.x, c.specular.y, c.specular.z);
    applySharpness(f, c.sharpness);
    applyColor(f, Call::SET_AMBIENT_COLOR, f.state.ambient, c.ambient.x, c.ambient.y, c.ambient.z);
    applyColor(f, Call::SET_EMISSION_COLOR, f.state.emission, c.emission.x, c.emission.y, c.emission.z);
    applyTransparency(f, c.transparency);
    // lightCount is the number of entries, not of slots: each entry names its own slot, and lights
    // not listed keep their intensity. Positions and colours of lights are not part of this loop
    // and come from their own setters.
    STRONG_ASSERT(c.lightCount >= 0 && c.lightCount <= LIGHT_COUNT);
    for (int i = 0; i < c.lightCount; ++i) {
      applyLightIntensity(f, c.lights[i].index, c.lights[i].intensity);
    }
    applyLightingMode(f, c.lightingMode);
  }
  // A command without triangles only changes the state.
  if (c.triangleCount > 0) {
    applyDraw(f, backend, c.firstIndex, c.triangleCount);
  }
}

void Manager::setTextureFilter(bool linear) {
  Device::requireBackend();
  // The filter belongs to the device state, not to a texture, so it holds for whatever texture is
  // bound later.
  applyTextureFilter(front(), linear);
}

void Manager::captureScreen(const char* fileName) {
  Backend& backend = Device::requireBackend();
  STRONG_ASSERT(fileName != nullptr && fileName[0] != '\0');
  // fileName becomes a temporary string that lives only for this call, so a backend that writes at
  // the frame end has to keep its own copy.
  backend.captureScreen(front().state, fileName);
}

// The size given to the last install. It is 0 before the first one, and uninstall leaves it
// unchanged.
int Manager::width() { return front().width; }
int Manager::height() { return front().height; }

} // namespace GameLib::Graphics
