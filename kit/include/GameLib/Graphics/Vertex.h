#ifndef GAMELIB_GRAPHICS_VERTEX_H
#define GAMELIB_GRAPHICS_VERTEX_H

// The one vertex layout of the device: 36 bytes, in this order.

namespace GameLib::Graphics {

struct Vertex {
  float x = 0.f, y = 0.f, z = 0.f;    // position
  float nx = 0.f, ny = 0.f, nz = 0.f; // normal
  unsigned color = 0xffffffffu;       // packed 0xAARRGGBB
  float u = 0.f, v = 0.f;             // texture coordinate, 0..1 over the texture's surface
};

static_assert(sizeof(Vertex) == 36, "the device vertex is 36 bytes");

} // namespace GameLib::Graphics

#endif
