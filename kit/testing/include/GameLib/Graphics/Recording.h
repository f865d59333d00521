#ifndef GAMELIB_GRAPHICS_RECORDING_H
#define GAMELIB_GRAPHICS_RECORDING_H

// The recording backend, for tests: chosen only by
// Manager::useRecordingBackend. It needs no window: buffers, textures and
// fonts are created as usual (textures still load and decode their files),
// and every device call is appended to a list of records carrying the whole
// device state after the call. Nothing is drawn; captureScreen writes no
// file and is only recorded. The backend keeps each call compactly (a state
// call only the value it set) and builds the full records when they are
// read, so recording costs little more than the call itself.
//
// The string and primitive renderers record one STRING record per string and
// one RECTANGLE record per rectangle when they draw, and nothing else: their
// glyph and quad geometry, and the state it would use, are left out, so the
// device state is the same before and after them.

#include "GameLib/Graphics/DeviceState.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Vertex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GameLib::Graphics {

struct CallRecord {
  Call call = Call::BEGIN_FRAME;
  DeviceState state;          // after the call
  int lightIndex = -1;        // SET_LIGHT_*
  int firstIndex = 0;         // DRAW_INDEXED, as drawn (after clipping)
  int triangleCount = 0;
  std::string text;           // STRING: the cp932 bytes; CAPTURE_SCREEN: the file name
  float x = 0.f, y = 0.f;     // STRING: pixel position; RECTANGLE: first corner
  float x1 = 0.f, y1 = 0.f;   // RECTANGLE: second corner
  unsigned topColor = 0;      // STRING: gradient colours; RECTANGLE: its colour in topColor
  unsigned bottomColor = 0;
  float depth = 0.f;          // STRING, RECTANGLE
  int rectangleBlendMode = 0; // RECTANGLE: the primitive renderer's settings
  bool rectangleDepthTest = false;
  bool rectangleDepthWrite = false;
};

class Recording {
public:
  // True while the recording backend is the device.
  static bool isActive();
  // Every record since useRecordingBackend or the last clear, as they stand
  // now: later calls join the list at the next calls or callsOf, which may
  // move it (take the reference again after recording more).
  static const std::vector<CallRecord>& calls();
  // Only the records of one kind, in order.
  static std::vector<CallRecord> callsOf(Call call);
  static void clear();
  // Removes the recording backend: no device until the next startup or
  // useRecordingBackend.
  static void stop();
  // What a buffer holds after its last unlock.
  static std::vector<Vertex> vertices(const VertexBuffer& buffer);
  static std::vector<std::uint16_t> indices(const IndexBuffer& buffer);
};

} // namespace GameLib::Graphics

#endif
