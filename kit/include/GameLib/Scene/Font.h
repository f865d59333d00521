#ifndef GAMELIB_SCENE_FONT_H
#define GAMELIB_SCENE_FONT_H

// A font for the string renderer: a face found through the system font
// configuration, rasterised at one pixel size into glyph pages (textures of
// the given size, more pages added as needed, so no glyph is ever dropped).
//
// The face name is cp932. "ＭＳ ゴシック" and any face not installed map to
// a fixed-pitch Japanese gothic face ("IPAGothic" from fonts-ipafont-gothic).
// Glyphs sit on the text's cell grid: a one-byte character is size / 2
// pixels wide, a two-byte one size pixels, each size pixels high.
// A shared handle; pages go with the last holder.

#include <memory>

namespace GameLib::Scene {

class Font {
public:
  Font() = default; // empty handle

  // pixelSize >= 1; textureWidth and textureHeight: the glyph page size
  // (each from 16 to 4096). Halts when no font at all can be found.
  static Font create(const char* faceName, int pixelSize, bool bold, bool italic, bool fixedPitch, bool antiAlias,
                     int textureWidth = 512, int textureHeight = 512);

  int size() const;
  bool isAntiAliased() const;
  // The face file actually used (for messages and tests).
  const char* fileName() const;
  // Glyph pages created so far.
  int pageCount() const;

  void release();
  explicit operator bool() const { return mImpl != nullptr; }
  bool operator==(const Font& other) const { return mImpl == other.mImpl; }

  struct Impl;

private:
  std::shared_ptr<Impl> mImpl;
  friend class StringRenderer;
};

} // namespace GameLib::Scene

#endif
