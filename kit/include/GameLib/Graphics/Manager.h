#ifndef GAMELIB_GRAPHICS_MANAGER_H
#define GAMELIB_GRAPHICS_MANAGER_H

// The graphics device: the state of the next draw and indexed triangle draws.
// Every setter checks its argument (a value out of range halts) and sends
// only what changed to the device. Main thread only.
//
// Conventions:
// - Matrices are passed as rows of floats and multiply column vectors:
//   clip = projectionView * world * (x, y, z, 1). The projection maps the
//   visible depth to 0 (near) .. 1 (far); y points up on the screen.
// - Cull modes are judged on that y-up screen: 0 none, 1 counter-clockwise
//   faces culled, 2 clockwise faces culled.
// - Blend modes: 0 opaque with alpha test (alpha > 0 passes), 1 alpha blend,
//   2 additive, 3 multiply, 4 invert, 5 premultiplied alpha.
// - Depth compares less-or-equal.
// - Lighting mode 0 off, 1 per vertex, 2 per pixel. Off:
//   colour = texture * vertex * diffuse. On:
//   colour = texture * vertex * diffuse * (ambient + sum(light * att * max(0, N.L)))
//            + emission + sum(light * specular * att * max(0, N.H)^sharpness),
//   clamped, with four point lights, att = intensity / distance.
//   Alpha is texture * vertex * transparency in every mode.
//
// Until a device exists (the framework starts it with the window, or a test
// calls useRecordingBackend) every call halts.

#include "GameLib/Graphics/Texture.h"
#include "GameLib/Graphics/VertexBuffer.h"
#include "GameLib/Math/Matrix34.h"
#include "GameLib/Math/Matrix44.h"
#include "GameLib/Math/Vector3.h"

namespace GameLib::Graphics {

enum CullMode { CULL_NONE = 0, CULL_COUNTER_CLOCKWISE = 1, CULL_CLOCKWISE = 2 };
enum BlendMode {
  BLEND_OPAQUE = 0,
  BLEND_LINEAR = 1,
  BLEND_ADDITIVE = 2,
  BLEND_MULTIPLY = 3,
  BLEND_INVERT = 4,
  BLEND_PREMULTIPLIED = 5,
};
enum LightingMode { LIGHTING_NONE = 0, LIGHTING_PER_VERTEX = 1, LIGHTING_PER_PIXEL = 2 };

constexpr int LIGHT_COUNT = 4;

// Everything one draw sets, for Manager::draw. The matrices and the eye are
// read through the pointers during the call only.
struct DrawCommand {
  const float* projectionView = nullptr; // 16 floats; null: left as it is
  const float* world = nullptr;          // 12 floats; null: left as it is
  const VertexBuffer* vertexBuffer = nullptr;
  const IndexBuffer* indexBuffer = nullptr;
  const Texture* texture = nullptr;   // null: left as it is
  const Math::Vector3* eye = nullptr; // null: left as it is
  // false: the render state, the material, the light intensities and the
  // lighting mode below are left as they are.
  bool renderState = true;
  int cullMode = CULL_CLOCKWISE;
  int blendMode = BLEND_OPAQUE;
  bool depthTest = true;
  bool depthWrite = true;
  Math::Vector3 diffuse{1.f, 1.f, 1.f};
  Math::Vector3 specular{0.f, 0.f, 0.f};
  float sharpness = 0.f;
  Math::Vector3 ambient{1.f, 1.f, 1.f};
  Math::Vector3 emission{0.f, 0.f, 0.f};
  float transparency = 1.f;
  // Light intensities, sent in this order.
  struct LightIntensity {
    int index = 0;
    float intensity = 0.f;
  };
  LightIntensity lights[LIGHT_COUNT];
  int lightCount = 0;
  int lightingMode = LIGHTING_NONE;
  // As drawIndexed; a triangle count of 0 or less sets the state only.
  int firstIndex = 0;
  int triangleCount = 0;
};

class Manager {
public:
  // Transforms. projectionView: 16 floats, 4 rows of 4. world: 12 floats,
  // 3 rows of 4 (the last row is 0 0 0 1).
  static void setProjectionViewMatrix(const float* rows4x4);
  static void setWorldMatrix(const float* rows3x4);
  static void setEyePosition(float x, float y, float z);
  static void setProjectionViewMatrix(const Math::Matrix44& m) { setProjectionViewMatrix(&m.m[0][0]); }
  static void setWorldMatrix(const Math::Matrix34& m) { setWorldMatrix(&m.m[0][0]); }
  static void setEyePosition(const Math::Vector3& p) { setEyePosition(p.x, p.y, p.z); }

  // Render state.
  static void setCullMode(int mode);
  static void setBlendMode(int mode);
  static void enableDepthTest(bool on);
  static void enableDepthWrite(bool on);

  // Material.
  static void setDiffuseColor(float red, float green, float blue);
  static void setSpecularColor(float red, float green, float blue);
  static void setSpecularSharpness(float exponent);
  static void setAmbientColor(float red, float green, float blue);
  static void setEmissionColor(float red, float green, float blue);
  static void setTransparency(float alpha);
  static void setDiffuseColor(const Math::Vector3& c) { setDiffuseColor(c.x, c.y, c.z); }
  static void setSpecularColor(const Math::Vector3& c) { setSpecularColor(c.x, c.y, c.z); }
  static void setAmbientColor(const Math::Vector3& c) { setAmbientColor(c.x, c.y, c.z); }
  static void setEmissionColor(const Math::Vector3& c) { setEmissionColor(c.x, c.y, c.z); }

  // Lights: slots 0 .. 3, world-space positions.
  static void setLightPosition(int index, float x, float y, float z);
  static void setLightColor(int index, float red, float green, float blue);
  static void setLightIntensity(int index, float intensity);
  static void setLightingMode(int mode);
  static void setLightPosition(int index, const Math::Vector3& p) { setLightPosition(index, p.x, p.y, p.z); }
  static void setLightColor(int index, const Math::Vector3& c) { setLightColor(index, c.x, c.y, c.z); }

  // What the next draw reads. An empty texture binds the default white one;
  // a texture that is not ready (or failed) also draws as white.
  static void setVertexBuffer(const VertexBuffer& buffer);
  static void setIndexBuffer(const IndexBuffer& buffer);
  static void setTexture(const Texture& texture);

  // Draws triangleCount triangles from the bound index buffer starting at
  // index firstIndex. A range past the buffer's end is clipped to it; an
  // empty range or a missing buffer draws nothing.
  static void drawIndexed(int firstIndex, int triangleCount);

  // One draw in a single call: the same as the setters (projection-view,
  // world, vertex buffer, index buffer, texture, eye, cull, blend, depth
  // test, depth write, diffuse, specular, sharpness, ambient, emission,
  // transparency, the light intensities, lighting mode) in that order, then
  // drawIndexed. Each value is checked and sent only when it changed, as
  // the setters do, so the device sees the same calls.
  static void draw(const DrawCommand& command);

  // true: linear filtering; false: point filtering. Applies to every texture.
  static void setTextureFilter(bool linear);

  // Writes the back buffer at the end of the current frame to fileName as a
  // 24-bit BMP, creating the folder when missing; a failure is reported on
  // the debug stream.
  static void captureScreen(const char* fileName);

  // Back-buffer size in pixels.
  static int width();
  static int height();

  // Tests only: replaces the device by the recording backend (no window
  // needed) of the given back-buffer size, with every record cleared. What
  // it recorded is read through GameLib/Graphics/Recording.h, a header of
  // the kit's testing folder that only test programs can include.
  static void useRecordingBackend(int width = 800, int height = 600);
};

} // namespace GameLib::Graphics

#endif
