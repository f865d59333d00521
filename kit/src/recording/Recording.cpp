// What tests call: the recording backend chosen by name, and the records
// read back from it.
#include "GameLib/Graphics/Recording.h"

#include "graphics/Device.h"
#include "recording/RecordingBackend.h"
#include "GameLib/GameLib.h"

#include <memory>
#include <string>

namespace GameLib::Graphics {
namespace {

// The downcast is unchecked: it relies on isRecording being true only while the backend is the
// type useRecordingBackend installs. Callers get null otherwise.
RecordingBackend* recorder() {
  return Device::isRecording() ? static_cast<RecordingBackend*>(Device::backend()) : nullptr;
}

// For calls that make no sense without a recording; what names the caller in the halt message.
RecordingBackend& requireRecorder(const char* what) {
  RecordingBackend* r = recorder();
  if (!r) {
    HALT((std::string(what) + ": the recording backend is not in use").c_str());
  }
  return *r;
}

} // namespace

void Manager::useRecordingBackend(int width, int height) {
  STRONG_ASSERT(width >= 1 && height >= 1);
  // Ownership of the new backend moves to Device, so the functions here fetch it through
  // recorder() each time.
  Device::install(std::make_unique<RecordingBackend>(), width, height, true);
}

// Returns string literals, which callers may keep and must not free.
const char* callName(Call call) {
  switch (call) {
  case Call::BEGIN_FRAME:
    return "beginFrame";
  case Call::END_FRAME:
    return "endFrame";
  case Call::SET_PROJECTION_VIEW_MATRIX:
    return "setProjectionViewMatrix";
  case Call::SET_WORLD_MATRIX:
    return "setWorldMatrix";
  case Call::SET_EYE_POSITION:
    return "setEyePosition";
  case Call::SET_CULL_MODE:
    return "setCullMode";
  case Call::SET_BLEND_MODE:
    return "setBlendMode";
  case Call::ENABLE_DEPTH_TEST:
    return "enableDepthTest";
  case Call::ENABLE_DEPTH_WRITE:
    return "enableDepthWrite";
  case Call::SET_DIFFUSE_COLOR:
    return "setDiffuseColor";
  case Call::SET_SPECULAR_COLOR:
    return "setSpecularColor";
  case Call::SET_SPECULAR_SHARPNESS:
    return "setSpecularSharpness";
  case Call::SET_AMBIENT_COLOR:
    return "setAmbientColor";
  case Call::SET_EMISSION_COLOR:
    return "setEmissionColor";
  case Call::SET_TRANSPARENCY:
    return "setTransparency";
  case Call::SET_LIGHT_POSITION:
    return "setLightPosition";
  case Call::SET_LIGHT_COLOR:
    return "setLightColor";
  case Call::SET_LIGHT_INTENSITY:
    return "setLightIntensity";
  case Call::SET_LIGHTING_MODE:
    return "setLightingMode";
  case Call::SET_VERTEX_BUFFER:
    return "setVertexBuffer";
  case Call::SET_INDEX_BUFFER:
    return "setIndexBuffer";
  case Call::SET_TEXTURE:
    return "setTexture";
  case Call::SET_TEXTURE_FILTER:
    return "setTextureFilter";
  case Call::DRAW_INDEXED:
    return "drawIndexed";
  case Call::CAPTURE_SCREEN:
    return "captureScreen";
  case Call::STRING:
    return "string";
  case Call::RECTANGLE:
    return "rectangle";
  }
  // Reached only by a value that is none of the cases above, such as a number cast to Call.
  return "?";
}

bool Recording::isActive() { return recorder() != nullptr; }

// The reference is handed on from the backend, not copied here, so do not hold it across clear or
// stop; callsOf returns copies that can be kept.
const std::vector<CallRecord>& Recording::calls() { return requireRecorder("Recording::calls").calls(); }

const std::vector<CallRecord>& Recording::deviceCalls() {
  return requireRecorder("Recording::deviceCalls").deviceCalls();
}

// Keeps the recorded order and returns an empty list when nothing matches. Without a recorder it
// halts, inside calls().
std::vector<CallRecord> Recording::callsOf(Call call) {
  std::vector<CallRecord> result;
  for (const CallRecord& r : calls()) {
    if (r.call == call) {
      result.push_back(r);
    }
  }
  return result;
}

// Does nothing without a recorder, unlike the reading functions, so it can be called at any time.
void Recording::clear() {
  if (RecordingBackend* r = recorder()) {
    r->clear();
  }
}

void Recording::stop() {
  // The check keeps a backend of another kind installed.
  if (recorder()) {
    Device::uninstall();
  }
}

// Returns a copy of the data held by the buffer itself, so no recorder is needed; an empty handle
// fails the assertion.
std::vector<Vertex> Recording::vertices(const VertexBuffer& buffer) {
  STRONG_ASSERT(buffer);
  return BufferAccess::impl(buffer)->vertices;
}

std::vector<std::uint16_t> Recording::indices(const IndexBuffer& buffer) {
  STRONG_ASSERT(buffer);
  return BufferAccess::impl(buffer)->indices;
}

// The record alone is not enough: the backend looks up the vertices, so it must still be in use.
std::vector<Vertex> Recording::drawnVertices(const CallRecord& draw) {
  return requireRecorder("Recording::drawnVertices").drawnVertices(draw);
}

} // namespace GameLib::Graphics
