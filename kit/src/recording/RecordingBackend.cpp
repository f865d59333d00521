// The recording backend: keeps a list of every device call with the state
// after it, for tests. Device objects are numbered; nothing is drawn.
#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Recording.h"
#include "graphics/Backend.h"
#include "graphics/Device.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace GameLib::Graphics {
namespace {

// Records compactly and builds the full records only when they are read: a
// state call keeps the value it set, a draw its range, and the state after
// each record is rebuilt from the state at the first one. The front changes
// its state only through the setters it reports, so the rebuilt state is
// the one each call saw.
class RecordingBackend final : public Backend {
public:
  unsigned createVertexBuffer(const Vertex*, int) override { return ++nextHandle_; }
  void updateVertexBuffer(unsigned, const Vertex*, int) override {}
  void destroyVertexBuffer(unsigned) override {}
  unsigned createIndexBuffer(const std::uint16_t*, int) override { return ++nextHandle_; }
  void updateIndexBuffer(unsigned, const std::uint16_t*, int) override {}
  void destroyIndexBuffer(unsigned) override {}
  unsigned createTexture(int, int, const std::uint8_t*) override { return ++nextHandle_; }
  void updateTexture(unsigned, int, int, const std::uint8_t*) override {}
  void destroyTexture(unsigned) override {}

  RecordLog* recordLog() override { return &log_; }
  void stateChanged(Call call, const DeviceState& state, int lightIndex) override {
    log_.stateChanged(call, state, lightIndex);
  }
  void drawIndexed(const DeviceState& state, const DrawBinding&, int firstIndex, int triangleCount) override {
    log_.drawn(state, firstIndex, triangleCount);
  }
  void beginFrame(const DeviceState& state) override { log_.add(Call::BEGIN_FRAME, state); }
  void endFrame(const DeviceState& state) override { log_.add(Call::END_FRAME, state); }
  void captureScreen(const DeviceState& state, const std::string& fileName) override {
    CallRecord r;
    r.call = Call::CAPTURE_SCREEN;
    r.state = state;
    r.text = fileName;
    helperCall(r);
  }
  bool recordsHelperCalls() const override { return true; }
  void helperCall(const CallRecord& record) override {
    log_.add(record.call, record.state).value = whole_.size();
    whole_.push_back(record);
  }

  // The full records, built up to the last one made.
  const std::vector<CallRecord>& records() {
    const std::vector<RecordLog::Entry>& entries = log_.entries;
    for (std::size_t i = records_.size(); i < entries.size(); ++i) {
      const RecordLog::Entry& e = entries[i];
      const Call call = static_cast<Call>(e.call);
      if (i == 0) {
        replayed_ = log_.first;
      }
      if (call == Call::STRING || call == Call::RECTANGLE || call == Call::CAPTURE_SCREEN) {
        records_.push_back(whole_[e.value]);
        continue;
      }
      if (i > 0) {
        const RecordLog::Field field = RecordLog::fieldOf(call, e.lightIndex);
        unsigned char* target = reinterpret_cast<unsigned char*>(&replayed_) + field.offset;
        if (field.size == 1 || field.size == 4) {
          std::memcpy(target, &e.value, field.size);
        } else if (field.size > 0) {
          std::memcpy(target, log_.values.at(e.value), field.size);
        }
      }
      CallRecord& r = records_.emplace_back();
      r.call = call;
      r.state = replayed_;
      r.lightIndex = e.lightIndex;
      if (call == Call::DRAW_INDEXED) {
        r.firstIndex = static_cast<int>(e.value);
        r.triangleCount = e.triangleCount;
      }
    }
    return records_;
  }

  void clear() {
    log_.entries.clear();
    log_.values.size = 0;
    whole_.clear();
    records_.clear();
  }

private:
  RecordLog log_;
  std::vector<CallRecord> whole_; // helper calls and screen captures, as made
  std::vector<CallRecord> records_;
  DeviceState replayed_;          // after the last built record
  unsigned nextHandle_ = 0;
};

RecordingBackend* recorder() {
  return Device::isRecording() ? static_cast<RecordingBackend*>(Device::backend()) : nullptr;
}

} // namespace

void Manager::useRecordingBackend(int width, int height) {
  STRONG_ASSERT(width >= 1 && height >= 1);
  Device::install(std::make_unique<RecordingBackend>(), width, height, true);
}

const char* callName(Call call) {
  switch (call) {
  case Call::BEGIN_FRAME: return "beginFrame";
  case Call::END_FRAME: return "endFrame";
  case Call::SET_PROJECTION_VIEW_MATRIX: return "setProjectionViewMatrix";
  case Call::SET_WORLD_MATRIX: return "setWorldMatrix";
  case Call::SET_EYE_POSITION: return "setEyePosition";
  case Call::SET_CULL_MODE: return "setCullMode";
  case Call::SET_BLEND_MODE: return "setBlendMode";
  case Call::ENABLE_DEPTH_TEST: return "enableDepthTest";
  case Call::ENABLE_DEPTH_WRITE: return "enableDepthWrite";
  case Call::SET_DIFFUSE_COLOR: return "setDiffuseColor";
  case Call::SET_SPECULAR_COLOR: return "setSpecularColor";
  case Call::SET_SPECULAR_SHARPNESS: return "setSpecularSharpness";
  case Call::SET_AMBIENT_COLOR: return "setAmbientColor";
  case Call::SET_EMISSION_COLOR: return "setEmissionColor";
  case Call::SET_TRANSPARENCY: return "setTransparency";
  case Call::SET_LIGHT_POSITION: return "setLightPosition";
  case Call::SET_LIGHT_COLOR: return "setLightColor";
  case Call::SET_LIGHT_INTENSITY: return "setLightIntensity";
  case Call::SET_LIGHTING_MODE: return "setLightingMode";
  case Call::SET_VERTEX_BUFFER: return "setVertexBuffer";
  case Call::SET_INDEX_BUFFER: return "setIndexBuffer";
  case Call::SET_TEXTURE: return "setTexture";
  case Call::SET_TEXTURE_FILTER: return "setTextureFilter";
  case Call::DRAW_INDEXED: return "drawIndexed";
  case Call::CAPTURE_SCREEN: return "captureScreen";
  case Call::STRING: return "string";
  case Call::RECTANGLE: return "rectangle";
  }
  return "?";
}

bool Recording::isActive() { return recorder() != nullptr; }

const std::vector<CallRecord>& Recording::calls() {
  RecordingBackend* r = recorder();
  if (!r) {
    HALT("Recording::calls: the recording backend is not in use");
  }
  return r->records();
}

std::vector<CallRecord> Recording::callsOf(Call call) {
  std::vector<CallRecord> result;
  for (const CallRecord& r : calls()) {
    if (r.call == call) {
      result.push_back(r);
    }
  }
  return result;
}

void Recording::clear() {
  if (RecordingBackend* r = recorder()) {
    r->clear();
  }
}

void Recording::stop() {
  if (recorder()) {
    Device::uninstall();
  }
}

std::vector<Vertex> Recording::vertices(const VertexBuffer& buffer) {
  STRONG_ASSERT(buffer);
  return BufferAccess::impl(buffer)->vertices;
}

std::vector<std::uint16_t> Recording::indices(const IndexBuffer& buffer) {
  STRONG_ASSERT(buffer);
  return BufferAccess::impl(buffer)->indices;
}

} // namespace GameLib::Graphics
