#ifndef GAMELIB_GRAPHICS_BACKEND_H
#define GAMELIB_GRAPHICS_BACKEND_H

// What a device backend does for the front (Manager, buffers, textures).
// The front has already checked every argument and sends a state change only
// when the value changed; the backend sees the whole state with each call.
// Device handles are the backend's own numbers (0 = none).

#include "GameLib/Graphics/Recording.h"
#include "GameLib/Graphics/Vertex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace GameLib::Graphics {

// The device objects a draw reads, resolved by the front.
struct DrawBinding {
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  unsigned texture = 0; // 0: the default white texture
};

// The recording backend's compact list of calls, which the front appends
// state changes to directly (no virtual call per change): a state call keeps
// the value it set, in the entry itself when it has 1 or 4 bytes, else in
// values. The full records are rebuilt from it when they are read.
struct RecordLog {
  // 16 bytes: a pass makes tens of thousands.
  struct Entry {
    std::uint8_t call = 0; // a Call
    std::int16_t lightIndex = -1;
    int triangleCount = 0; // draws
    // State calls: the value itself when it has 1 or 4 bytes, else its
    // offset in values; draws: the first index; helpers: an index of the
    // backend's own list.
    std::uint64_t value = 0;
  };
  static_assert(sizeof(Entry) == 16 && static_cast<int>(Call::RECTANGLE) < 256, "entries stay compact");

  // Where in the state the value that a state call sets lies (size 0 for
  // the other calls).
  struct Field {
    std::size_t offset = 0;
    std::size_t size = 0;
  };
  static Field fieldOf(Call call, int lightIndex) {
    static_assert(std::is_standard_layout_v<DeviceState> && std::is_trivially_copyable_v<DeviceState>,
                  "the recording copies state values as bytes");
#define GAMELIB_FIELD(member) Field{offsetof(DeviceState, member), sizeof(DeviceState::member)}
    const std::size_t light = offsetof(DeviceState, lights) + sizeof(LightState) * static_cast<std::size_t>(lightIndex);
    switch (call) {
    case Call::SET_PROJECTION_VIEW_MATRIX: return GAMELIB_FIELD(projectionView);
    case Call::SET_WORLD_MATRIX: return GAMELIB_FIELD(world);
    case Call::SET_EYE_POSITION: return GAMELIB_FIELD(eye);
    case Call::SET_CULL_MODE: return GAMELIB_FIELD(cullMode);
    case Call::SET_BLEND_MODE: return GAMELIB_FIELD(blendMode);
    case Call::ENABLE_DEPTH_TEST: return GAMELIB_FIELD(depthTest);
    case Call::ENABLE_DEPTH_WRITE: return GAMELIB_FIELD(depthWrite);
    case Call::SET_DIFFUSE_COLOR: return GAMELIB_FIELD(diffuse);
    case Call::SET_SPECULAR_COLOR: return GAMELIB_FIELD(specular);
    case Call::SET_SPECULAR_SHARPNESS: return GAMELIB_FIELD(sharpness);
    case Call::SET_AMBIENT_COLOR: return GAMELIB_FIELD(ambient);
    case Call::SET_EMISSION_COLOR: return GAMELIB_FIELD(emission);
    case Call::SET_TRANSPARENCY: return GAMELIB_FIELD(transparency);
    case Call::SET_LIGHT_POSITION: return {light + offsetof(LightState, position), sizeof(LightState::position)};
    case Call::SET_LIGHT_COLOR: return {light + offsetof(LightState, color), sizeof(LightState::color)};
    case Call::SET_LIGHT_INTENSITY: return {light + offsetof(LightState, intensity), sizeof(LightState::intensity)};
    case Call::SET_LIGHTING_MODE: return GAMELIB_FIELD(lightingMode);
    case Call::SET_VERTEX_BUFFER: return GAMELIB_FIELD(vertexBuffer);
    case Call::SET_INDEX_BUFFER: return GAMELIB_FIELD(indexBuffer);
    case Call::SET_TEXTURE: return GAMELIB_FIELD(texture);
    case Call::SET_TEXTURE_FILTER: return GAMELIB_FIELD(linearFilter);
    default: return {};
    }
#undef GAMELIB_FIELD
  }

  Entry& add(Call call, const DeviceState& state) {
    if (entries.empty()) {
      first = state;
    }
    Entry& e = entries.emplace_back();
    e.call = static_cast<std::uint8_t>(call);
    return e;
  }

  void drawn(const DeviceState& state, int firstIndex, int triangleCount) {
    Entry& e = add(Call::DRAW_INDEXED, state);
    e.value = static_cast<std::uint32_t>(firstIndex);
    e.triangleCount = triangleCount;
  }

  // The value a state call set, given as the state's member it changed
  // (state is the whole state after it).
  template <std::size_t size>
  void fieldChanged(Call call, const DeviceState& state, const void* field, int lightIndex) {
    Entry& e = add(call, state);
    e.lightIndex = static_cast<std::int16_t>(lightIndex);
    if constexpr (size == 1 || size == 4) {
      std::memcpy(&e.value, field, size);
    } else {
      e.value = values.size;
      if constexpr (size > 0) {
        values.append<size>(static_cast<const unsigned char*>(field));
      }
    }
  }

  // The same for a call known only when running (the backend interface's
  // path; the front hands over the field itself): the field found from the
  // call, stored as above.
  void stateChanged(Call call, const DeviceState& state, int lightIndex) {
    const Field field = fieldOf(call, lightIndex);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&state) + field.offset;
    switch (field.size) {
    case 1: fieldChanged<1>(call, state, bytes, lightIndex); break;
    case 4: fieldChanged<4>(call, state, bytes, lightIndex); break;
    case 12: fieldChanged<12>(call, state, bytes, lightIndex); break;
    case 48: fieldChanged<48>(call, state, bytes, lightIndex); break;
    case 64: fieldChanged<64>(call, state, bytes, lightIndex); break;
    default: fieldChanged<0>(call, state, bytes, lightIndex); break; // not a state call: no value
    }
  }

  // The values' bytes: appended without filling the room first.
  struct Bytes {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
    unsigned char* room(std::size_t count) {
      if (size + count > capacity) {
        const std::size_t grown = std::max<std::size_t>(4096, std::max(capacity * 2, size + count));
        std::unique_ptr<unsigned char[]> bigger(new unsigned char[grown]);
        if (size > 0) {
          std::memcpy(bigger.get(), data.get(), size);
        }
        data = std::move(bigger);
        capacity = grown;
      }
      unsigned char* at = data.get() + size;
      size += count;
      return at;
    }
    template <std::size_t count>
    void append(const unsigned char* bytes) {
      std::memcpy(room(count), bytes, count);
    }
    const unsigned char* at(std::size_t offset) const { return data.get() + offset; }
  };

  std::vector<Entry> entries;
  Bytes values;
  DeviceState first; // after the first entry
};

class Backend {
public:
  // The recording backend's list, which the front then appends state
  // changes and draws to instead of calling stateChanged and drawIndexed;
  // null for the others.
  virtual RecordLog* recordLog() { return nullptr; }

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
