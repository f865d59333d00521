#ifndef GAMELIB_SCENE_FONTIMPL_H
#define GAMELIB_SCENE_FONTIMPL_H

// A font's face and its glyph cache: each cp932 character is rasterised once
// into a cell of the glyph pages (size / 2 or size wide, size high) and kept
// for the font's life.

#include "GameLib/Graphics/Texture.h"
#include "GameLib/Scene/Font.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace GameLib::Scene {

struct Glyph {
  bool empty = true; // nothing to draw (a space, or no glyph in the face)
  int page = 0;
  int x = 0, y = 0; // cell's top-left in the page
  int width = 0;    // cell width
};

struct GlyphPage {
  std::vector<std::uint8_t> rgba;
  Graphics::Texture texture; // made at the first draw that uses the page
  bool dirty = true;
};

struct Font::Impl {
  std::string fileName;
  int size = 0;
  bool bold = false, italic = false, antiAlias = false;
  int pageWidth = 0, pageHeight = 0;
  void* face = nullptr; // FT_Face
  int baseline = 0;     // from the cell's top
  std::unordered_map<unsigned, Glyph> glyphs;
  std::vector<GlyphPage> pages;
  int cursorX = 0, cursorY = 0; // where the next cell goes in the last page

  ~Impl();
  // The glyph of a character code (one byte, or lead << 8 | trail).
  const Glyph& glyph(unsigned code, int cellWidth);
  // Sends changed pages to the device; returns the page's texture.
  const Graphics::Texture& pageTexture(int page);
};

} // namespace GameLib::Scene

#endif
