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

// Where in the state the value that a state call sets lies (size 0 for the
// other calls).
struct Field {
  std::size_t offset = 0;
  std::size_t size = 0;
};

static_assert(std::is_trivially_copyable_v<DeviceState> && std::is_standard_layout_v<DeviceState>,
              "the recording copies state values as bytes");

template <class T>
Field fieldOf(const DeviceState& s, const T& member) {
  return {static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&member) -
                                   reinterpret_cast<const unsigned char*>(&s)),
          sizeof member};
}

Field changedField(Call call, const DeviceState& s, int lightIndex) {
  switch (call) {
  case Call::SET_PROJECTION_VIEW_MATRIX: return fieldOf(s, s.projectionView);
  case Call::SET_WORLD_MATRIX: return fieldOf(s, s.world);
  case Call::SET_EYE_POSITION: return fieldOf(s, s.eye);
  case Call::SET_CULL_MODE: return fieldOf(s, s.cullMode);
  case Call::SET_BLEND_MODE: return fieldOf(s, s.blendMode);
  case Call::ENABLE_DEPTH_TEST: return fieldOf(s, s.depthTest);
  case Call::ENABLE_DEPTH_WRITE: return fieldOf(s, s.depthWrite);
  case Call::SET_DIFFUSE_COLOR: return fieldOf(s, s.diffuse);
  case Call::SET_SPECULAR_COLOR: return fieldOf(s, s.specular);
  case Call::SET_SPECULAR_SHARPNESS: return fieldOf(s, s.sharpness);
  case Call::SET_AMBIENT_COLOR: return fieldOf(s, s.ambient);
  case Call::SET_EMISSION_COLOR: return fieldOf(s, s.emission);
  case Call::SET_TRANSPARENCY: return fieldOf(s, s.transparency);
  case Call::SET_LIGHT_POSITION: return fieldOf(s, s.lights[lightIndex].position);
  case Call::SET_LIGHT_COLOR: return fieldOf(s, s.lights[lightIndex].color);
  case Call::SET_LIGHT_INTENSITY: return fieldOf(s, s.lights[lightIndex].intensity);
  case Call::SET_LIGHTING_MODE: return fieldOf(s, s.lightingMode);
  case Call::SET_VERTEX_BUFFER: return fieldOf(s, s.vertexBuffer);
  case Call::SET_INDEX_BUFFER: return fieldOf(s, s.indexBuffer);
  case Call::SET_TEXTURE: return fieldOf(s, s.texture);
  case Call::SET_TEXTURE_FILTER: return fieldOf(s, s.linearFilter);
  default: return {};
  }
}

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

  void stateChanged(Call call, const DeviceState& state, int lightIndex) override {
    Entry& e = add(call, state);
    e.lightIndex = static_cast<std::int16_t>(lightIndex);
    const Field field = changedField(call, state, lightIndex);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&state) + field.offset;
    // Flags, modes, serials and single values are kept in the entry itself.
    switch (field.size) {
    case 1: std::memcpy(&e.value, bytes, 1); return;
    case 4: std::memcpy(&e.value, bytes, 4); return;
    default: break;
    }
    e.value = values_.size();
    values_.insert(values_.end(), bytes, bytes + field.size);
  }
  void drawIndexed(const DeviceState& state, const DrawBinding&, int firstIndex, int triangleCount) override {
    Entry& e = add(Call::DRAW_INDEXED, state);
    e.value = static_cast<std::uint32_t>(firstIndex);
    e.triangleCount = triangleCount;
  }
  void beginFrame(const DeviceState& state) override { add(Call::BEGIN_FRAME, state); }
  void endFrame(const DeviceState& state) override { add(Call::END_FRAME, state); }
  void captureScreen(const DeviceState& state, const std::string& fileName) override {
    CallRecord r;
    r.call = Call::CAPTURE_SCREEN;
    r.state = state;
    r.text = fileName;
    helperCall(r);
  }
  bool recordsHelperCalls() const override { return true; }
  void helperCall(const CallRecord& record) override {
    add(record.call, record.state).value = whole_.size();
    whole_.push_back(record);
  }

  // The full records, built up to the last one made.
  const std::vector<CallRecord>& records() {
    for (std::size_t i = records_.size(); i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      const Call call = static_cast<Call>(e.call);
      if (i == 0) {
        replayed_ = first_;
      }
      if (call == Call::STRING || call == Call::RECTANGLE || call == Call::CAPTURE_SCREEN) {
        records_.push_back(whole_[e.value]);
        continue;
      }
      if (i > 0) {
        const Field field = changedField(call, replayed_, e.lightIndex);
        unsigned char* target = reinterpret_cast<unsigned char*>(&replayed_) + field.offset;
        if (field.size == 1 || field.size == 4) {
          std::memcpy(target, &e.value, field.size);
        } else if (field.size > 0) {
          std::memcpy(target, &values_[e.value], field.size);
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
    entries_.clear();
    values_.clear();
    whole_.clear();
    records_.clear();
  }

private:
  // 16 bytes: a pass makes tens of thousands.
  struct Entry {
    std::uint8_t call = 0; // a Call
    std::int16_t lightIndex = -1;
    int triangleCount = 0; // draws
    // State calls: the value itself when it has 1 or 4 bytes, else its
    // offset in values_; draws: the first index; helpers: index in whole_.
    std::uint64_t value = 0;
  };
  static_assert(sizeof(Entry) == 16 && static_cast<int>(Call::RECTANGLE) < 256, "entries stay compact");

  Entry& add(Call call, const DeviceState& state) {
    if (entries_.empty()) {
      first_ = state;
    }
    Entry& e = entries_.emplace_back();
    e.call = static_cast<std::uint8_t>(call);
    return e;
  }

  std::vector<Entry> entries_;
  std::vector<unsigned char> values_;
  std::vector<CallRecord> whole_; // helper calls and screen captures, as made
  DeviceState first_;             // after the first entry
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
