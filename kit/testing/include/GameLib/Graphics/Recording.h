#ifndef GAMELIB_GRAPHICS_RECORDING_H
#define GAMELIB_GRAPHICS_RECORDING_H

// The recording backend, for tests: chosen only by
// Manager::useRecordingBackend. It needs no window: buffers, textures and
// fonts are created as usual (textures still load and decode their files),
// and every device call it receives is kept, with the whole device state
// after the call. Nothing is drawn; captureScreen writes no file and is only
// recorded. The backend keeps each call compactly (a state call only the
// value it set) and builds the full records when they are read, so
// recording costs little more than the call itself.
//
// The recording receives exactly what every other backend receives. That
// includes the scene helpers' drawing: the string and primitive renderers
// send their glyph and rectangle quads as vertex data, state changes and
// draws, bracketed by a note of what they draw (each string with its place,
// colours and depth, each rectangle with its corners, colour and settings),
// and put the device state back as they found it. Two views of it:
//
// - calls(): what the code under test asked of the device, with each
//   helper's drawing shown as its items, one STRING record per string and
//   one RECTANGLE record per rectangle. The helper's own state changes and
//   draws are left out of this view, and since the helper restores the
//   state, the state is the same before and after its items.
// - deviceCalls(): every call as the backend received it, the helpers'
//   included (byHelper set), with each helper's items ahead of the calls
//   that draw them.

#include "GameLib/Graphics/DeviceState.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Vertex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GameLib::Graphics {

struct CallRecord {
  Call call = Call::BEGIN_FRAME;
  // After the call. An item in calls(): after its helper's drawing (the
  // state it found); in deviceCalls(): before the calls that draw it.
  DeviceState state;
  int lightIndex = -1; // SET_LIGHT_*
  int firstIndex = 0;  // DRAW_INDEXED, as drawn (after clipping)
  int triangleCount = 0;
  // DRAW_INDEXED: the backend's own handles of what the draw read (0: no
  // texture, the default white one); see drawnVertices.
  unsigned deviceVertexBuffer = 0;
  unsigned deviceIndexBuffer = 0;
  unsigned deviceTexture = 0;
  std::string text;         // STRING: the cp932 bytes; CAPTURE_SCREEN: the file name
  float x = 0.f, y = 0.f;   // STRING: pixel position; RECTANGLE: first corner
  float x1 = 0.f, y1 = 0.f; // RECTANGLE: second corner
  unsigned topColor = 0;    // STRING: gradient colours; RECTANGLE: its colour in both
  unsigned bottomColor = 0;
  float depth = 0.f;          // STRING, RECTANGLE
  int rectangleBlendMode = 0; // RECTANGLE: the primitive renderer's settings
  bool rectangleDepthTest = false;
  bool rectangleDepthWrite = false;
  bool byHelper = false; // deviceCalls(): an item, or a call a scene helper made to draw it
};

class Recording {
public:
  // True while the recording backend is the device.
  static bool isActive();
  // The records since useRecordingBackend or the last clear, as they stand
  // now (see the two views above): later calls join the lists at the next
  // read, which may move them (take the reference again after recording
  // more).
  static const std::vector<CallRecord>& calls();
  static const std::vector<CallRecord>& deviceCalls();
  // Only the records of one kind in calls(), in order.
  static std::vector<CallRecord> callsOf(Call call);
  static void clear();
  // Removes the recording backend: no device until the next startup or
  // useRecordingBackend.
  static void stop();
  // What a buffer holds after its last unlock.
  static std::vector<Vertex> vertices(const VertexBuffer& buffer);
  static std::vector<std::uint16_t> indices(const IndexBuffer& buffer);
  // The vertices a DRAW_INDEXED record read, three per triangle in drawing
  // order, from the buffer contents the backend last received for the
  // draw's handles (so: as drawn, while those buffers were not sent again).
  static std::vector<Vertex> drawnVertices(const CallRecord& draw);
};

} // namespace GameLib::Graphics

#endif
