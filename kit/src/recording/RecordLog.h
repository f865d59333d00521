#ifndef GAMELIB_RECORDING_RECORDLOG_H
#define GAMELIB_RECORDING_RECORDLOG_H

// The recording backend's compact list of the calls it received. A pass of
// the game's renderer makes tens of thousands, so an entry has 16 bytes: a
// state call keeps only the value it set and where that value lies in the
// state, a draw its range and where its binding is kept. The whole state
// after each entry is rebuilt from the state after the first one when the
// records are read: the front changes its state only through the calls it
// sends, so the rebuilt state is the one each call saw.

#include "graphics/Backend.h"
#include "GameLib/Graphics/DeviceState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace GameLib::Graphics {

struct RecordLog {
  // Codes of the entries that mark a scene helper's drawing; every other
  // code is a Call.
  static constexpr std::uint8_t HELPER_BEGIN = 0xfe;
  static constexpr std::uint8_t HELPER_END = 0xff;

  // Without default values, so that growing the log does not fill it.
  struct Entry {
    std::uint8_t call;      // a Call or a helper mark
    std::int8_t lightIndex; // the light calls' slot, else -1
    std::uint16_t field;    // state calls: the value's offset in DeviceState
    std::uint32_t count;    // state calls: the value's size; draws: the triangle count
    // State calls: the value itself when it has at most 8 bytes, else its
    // offset in values. Draws: the first index in the low half, the
    // binding's offset in values in the high half. Items and captures: an
    // index of the backend's own list.
    std::uint64_t value;
  };
  static_assert(sizeof(Entry) == 16 && std::is_trivial_v<Entry>, "entries stay compact and are not filled");
  static_assert(static_cast<int>(Call::RECTANGLE) < HELPER_BEGIN && LIGHT_COUNT <= 127 && sizeof(DeviceState) <= 65535,
                "calls, light slots and field offsets fit their entry fields");
  static_assert(std::is_standard_layout_v<DeviceState> && std::is_trivially_copyable_v<DeviceState> &&
                    std::is_trivially_copyable_v<DrawBinding>,
                "the recording copies state values and bindings as bytes");

  // The largest value a state call keeps in values (a 4 x 4 matrix).
  static constexpr std::size_t LARGEST_VALUE = sizeof(DeviceState::projectionView);

  // Every call goes one of two ways: while there is room for its entry and
  // value (and it is not the first entry, which also keeps the state) it is
  // stored without a single call, so without the register saves a call
  // would cost every entry; otherwise the room is made out of line first.
  void stateChanged(Call call, const DeviceState& state, const void* field, std::size_t size, int lightIndex) {
    if (entries.size >= mFastEnd || size > LARGEST_VALUE) [[unlikely]] {
      return stateChangedMakingRoom(call, state, field, size, lightIndex);
    }
    storeChange(call, state, field, size, lightIndex);
  }

  void drawn(const DeviceState& state, const DrawBinding& binding, int firstIndex, int triangleCount) {
    if (entries.size >= mFastEnd) [[unlikely]] {
      makeRoom(state, sizeof(DrawBinding));
    }
    const std::uint64_t at = keep<sizeof(DrawBinding)>(&binding);
    append(Entry{static_cast<std::uint8_t>(Call::DRAW_INDEXED), -1, 0, static_cast<std::uint32_t>(triangleCount),
                 static_cast<std::uint32_t>(firstIndex) | at << 32});
  }

  // Any other entry (frames, helper marks, items, captures).
  Entry& add(std::uint8_t call, const DeviceState& state) {
    if (entries.size >= mFastEnd) {
      makeRoom(state, 0);
    }
    return append(Entry{call, -1, 0, 0, 0});
  }
  Entry& add(Call call, const DeviceState& state) { return add(static_cast<std::uint8_t>(call), state); }

  // Puts a state call's value into state (nothing for the other entries).
  void replay(const Entry& e, DeviceState& state) const {
    const bool stateCall = e.call <= static_cast<std::uint8_t>(Call::SET_TEXTURE_FILTER) &&
                           e.call >= static_cast<std::uint8_t>(Call::SET_PROJECTION_VIEW_MATRIX);
    if (!stateCall) {
      return;
    }
    unsigned char* target = reinterpret_cast<unsigned char*>(&state) + e.field;
    std::memcpy(target,
                e.count <= sizeof e.value ? reinterpret_cast<const unsigned char*>(&e.value)
                                          : values.data.get() + e.value,
                e.count);
  }

  // A draw entry's range and binding.
  static int firstIndexOf(const Entry& e) { return static_cast<int>(e.value & 0xffffffffu); }
  DrawBinding bindingOf(const Entry& e) const {
    DrawBinding binding;
    std::memcpy(&binding, values.data.get() + (e.value >> 32), sizeof binding);
    return binding;
  }

  void clear() {
    entries.size = 0;
    values.size = 0;
    mFastEnd = 0;
  }

  // Grown by doubling; the room is never filled before use.
  template <class Item>
  struct Room {
    std::unique_ptr<Item[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
    void reserveMore(std::size_t count, std::size_t least) {
      if (capacity - size >= count) {
        return;
      }
      const std::size_t grown = std::max(least, std::max(capacity * 2, size + count));
      std::unique_ptr<Item[]> bigger(new Item[grown]);
      if (size > 0) {
        std::memcpy(static_cast<void*>(bigger.get()), data.get(), size * sizeof(Item));
      }
      data = std::move(bigger);
      capacity = grown;
    }
  };

  Room<Entry> entries;
  Room<unsigned char> values; // state values over 8 bytes, draw bindings
  DeviceState first;          // after the first entry

private:
  // Entries below this index are appended without making room: there is
  // room for each of them and LARGEST_VALUE bytes of value. 0 while the log
  // is empty, so that the first entry keeps the state.
  std::size_t mFastEnd = 0;

  [[gnu::noinline]] void makeRoom(const DeviceState& state, std::size_t valueBytes) {
    if (entries.size == 0) {
      first = state; // the entry about to be appended is the first
    }
    entries.reserveMore(1, 1024);
    values.reserveMore(std::max(valueBytes, LARGEST_VALUE), 4096);
    updateFastEnd();
  }
  [[gnu::noinline]] void stateChangedMakingRoom(Call call, const DeviceState& state, const void* field,
                                                std::size_t size, int lightIndex) {
    makeRoom(state, size);
    storeChange(call, state, field, size, lightIndex);
    updateFastEnd(); // the value may have been larger than LARGEST_VALUE
  }
  void updateFastEnd() {
    const std::size_t byValues = (values.capacity - values.size) / LARGEST_VALUE;
    mFastEnd = std::min(entries.capacity, entries.size + byValues);
  }
  [[gnu::always_inline]] void storeChange(Call call, const DeviceState& state, const void* field, std::size_t size,
                                          int lightIndex) {
    const auto offset = static_cast<std::uint16_t>(static_cast<const unsigned char*>(field) -
                                                   reinterpret_cast<const unsigned char*>(&state));
    std::uint64_t value = 0;
    // The sizes of the state's members, each copied inline.
    switch (size) {
    case 1:
      std::memcpy(&value, field, 1);
      break;
    case 4:
      std::memcpy(&value, field, 4);
      break;
    case 12:
      value = keep<12>(field);
      break;
    case 48:
      value = keep<48>(field);
      break;
    case 64:
      value = keep<64>(field);
      break;
    default:
      if (size <= sizeof value) {
        std::memcpy(&value, field, size);
      } else {
        value = values.size;
        std::memcpy(values.data.get() + values.size, field, size);
        values.size += size;
      }
      break;
    }
    append(Entry{static_cast<std::uint8_t>(call), static_cast<std::int8_t>(lightIndex), offset,
                 static_cast<std::uint32_t>(size), value});
  }
  Entry& append(const Entry& e) {
    Entry& at = entries.data[entries.size++];
    at = e;
    return at;
  }
  template <std::size_t size>
  std::uint64_t keep(const void* bytes) {
    const std::uint64_t at = values.size;
    std::memcpy(values.data.get() + values.size, bytes, size);
    values.size += size;
    return at;
  }
};

} // namespace GameLib::Graphics

#endif
