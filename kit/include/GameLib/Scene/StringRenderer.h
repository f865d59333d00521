#ifndef GAMELIB_SCENE_STRINGRENDERER_H
#define GAMELIB_SCENE_STRINGRENDERER_H

// Queues cp932 strings at pixel positions (origin at the back buffer's
// top-left, y down) and draws them as glyph quads over everything drawn so
// far: blend 1, depth test and write off, lighting off, no culling, material
// diffuse white and transparency 1. A character cell is size / 2 wide for a
// one-byte character and size wide for a two-byte one (a byte of 0x80 or
// above starts a two-byte character); '\n' starts the next line at the
// string's x. Each glyph is shaded from the top colour at its cell's top to
// the bottom colour at its bottom.
//
// The capacities bound one flush: characters past the character capacity
// and strings past the request capacity are dropped silently.

#include "GameLib/Scene/Font.h"

#include <memory>

namespace GameLib::Scene {

class StringRenderer {
public:
  StringRenderer() = default; // empty handle

  static StringRenderer create(int characterCapacity, int requestCapacity);

  // The font of the strings added from now on.
  void setFont(const Font& font);

  // colours are 0xAARRGGBB. wrap: continue on the next line at x when a
  // character would pass the back buffer's right edge. depth: 0 .. 1.
  void add(int x, int y, const char* text, unsigned topColor = 0xffffffffu, unsigned bottomColor = 0xffffffffu,
           bool wrap = false, float depth = 0.f);

  // Draws every queued string in order, then empties the queue. The device
  // state, and the buffers and texture bound, are afterwards as before.
  void draw();
  // Empties the queue without drawing.
  void clear();

  void release();
  explicit operator bool() const { return mImpl != nullptr; }

  struct Impl;

private:
  std::shared_ptr<Impl> mImpl;
};

} // namespace GameLib::Scene

#endif
