#ifndef GAMELIB_GRAPHICS_DEVICESTATE_H
#define GAMELIB_GRAPHICS_DEVICESTATE_H

// The device state as the front keeps it, and the device calls that change
// it. Every backend receives this state with each call; tests read it in the
// recording's records. Not part of the game's interface: this folder is seen
// by the kit's own sources and by test programs, never by the game.

#include "GameLib/Graphics/Manager.h"

namespace GameLib::Graphics {

struct LightState {
  float position[3] = {0.f, 0.f, 0.f};
  float color[3] = {1.f, 1.f, 1.f};
  float intensity = 0.f;
};

// Initial values shown.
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
  unsigned texture = 0; // 0 = the default white texture
  bool linearFilter = false;
};

// The device calls (the state setters, the draw, the frame and the capture)
// and the two kinds of item the scene helpers draw (STRING, RECTANGLE).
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

// The Manager function's name ("setBlendMode"; "string", "rectangle").
const char* callName(Call call);

} // namespace GameLib::Graphics

#endif
