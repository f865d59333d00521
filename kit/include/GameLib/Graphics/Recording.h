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

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Vertex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GameLib::Graphics {

struct LightState {
  float position[3] = {0.f, 0.f, 0.f};
  float color[3] = {1.f, 1.f, 1.f};
  float intensity = 0.f;
};

// The device state as the front keeps it (initial values shown).
struct DeviceState {
  float projectionView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float world[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  float eye[3] = {0.f, 0.f, 0.f};
  int cullMode = CULL_NONE;
  int blendMode = BLEND_OPAQUE;
  bool depthTest = true;
  bool depthWrite = true;
  float diffuse[3] = {1.f, 1.f, 1.f};
  float specular[3] = {0.f, 0.f, 0.f};
  float sharpness = 0.f;
  float ambient[3] = {1.f, 1.f, 1.f};
  float emission[3] = {0.f, 0.f, 0.f};
  float transparency = 1.f;
  LightState lights[LIGHT_COUNT];
  int lightingMode = LIGHTING_NONE;
  unsigned vertexBuffer = 0; // serials; 0 = none
  unsigned indexBuffer = 0;
  unsigned texture = 0;      // 0 = the default white texture
  bool linearFilter = false;
};

enum class Call {
  BEGIN_FRAME,
  END_FRAME,
  SET_PROJECTION_VIEW_MATRIX,
  SET_WORLD_MATRIX,
  SET_EYE_POSITION,
  SET_CULL_MODE,
  SET_BLEND_MODE,
  ENABLE_DEPTH_TEST,
  ENABLE_DEPTH_WRITE,
  SET_DIFFUSE_COLOR,
  SET_SPECULAR_COLOR,
  SET_SPECULAR_SHARPNESS,
  SET_AMBIENT_COLOR,
  SET_EMISSION_COLOR,
  SET_TRANSPARENCY,
  SET_LIGHT_POSITION,
  SET_LIGHT_COLOR,
  SET_LIGHT_INTENSITY,
  SET_LIGHTING_MODE,
  SET_VERTEX_BUFFER,
  SET_INDEX_BUFFER,
  SET_TEXTURE,
  SET_TEXTURE_FILTER,
  DRAW_INDEXED,
  CAPTURE_SCREEN,
  STRING,
  RECTANGLE,
};

const char* callName(Call call);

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
