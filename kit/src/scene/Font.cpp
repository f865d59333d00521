// Fonts: fontconfig finds the face file, FreeType rasterises the glyphs,
// iconv turns cp932 character codes into Unicode for the lookup.
#include "scene/FontImpl.h"

#include "graphics/Device.h"
#include "graphics/TgaImage.h"
#include "GameLib/GameLib.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <iconv.h>

#include <algorithm>
#include <cstring>

namespace GameLib::Scene {
namespace {

constexpr const char* FALLBACK_FAMILY = "IPAGothic";

// One library for the whole process, started on first use. It is not shut down, so a font
// destroyed late still finds the library its face belongs to.
FT_Library freeType() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      HALT("FreeType does not start");
    }
    return l;
  }();
  return library;
}

// cp932 bytes to another encoding; false when they do not convert.
bool convertCp932(const char* bytes, std::size_t length, const char* toCode, std::string& out) {
  iconv_t converter = iconv_open(toCode, "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  std::string input(bytes, length);
  // Room for the widest result: one input byte gives at most one four-byte UTF-32 unit. A two-byte
  // character gets 2 * 4 + 8 = 16 bytes and uses 4.
  std::string output(length * 4 + 8, '\0');
  char* in = input.data();
  char* outPointer = output.data();
  std::size_t inLeft = input.size();
  std::size_t outLeft = output.size();
  const std::size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  // A truncated character at the end also fails here. The caller's string is written only after
  // success.
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
    return false;
  }
  output.resize(output.size() - outLeft);
  out = std::move(output);
  return true;
}

// Splits the code back into its cp932 bytes and converts them to one UTF-32 unit. For example
// 0x82A0 becomes the bytes 82 A0, converts to 42 30 00 00 and gives 0x3042. Returns 0 when the
// bytes don't convert to exactly one code point, which glyph() treats as having no glyph.
unsigned codePointOf(unsigned code) {
  char bytes[2];
  std::size_t length = 1;
  if (code > 0xff) {
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xff);
    length = 2;
  } else {
    bytes[0] = static_cast<char>(code);
  }
  std::string utf32;
  // The byte order is named in the encoding so that iconv puts no byte order mark in front, which
  // would make the size 8.
  if (!convertCp932(bytes, length, "UTF-32LE", utf32) || utf32.size() != 4) {
    return 0;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(utf32.data());
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24);
}

// The file of the face that fontconfig gives for a family, when the face it
// gives is that family (not a substitute); empty otherwise.
std::string matchFamily(const std::string& family, bool requireSameFamily, int& index) {
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  } else {
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  }
  // fontconfig expects both substitutions before a match: the configured rules first, then
  // defaults for what the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (match) {
    // FcFontMatch returns the closest font it has, even for an unknown family, so the name must be
    // compared. A face can list several family names, and one equal name, ignoring case, is
    // enough.
    bool same = !requireSameFamily;
    FcChar8* name = nullptr;
    for (int n = 0; !same && FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
      same = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
    }
    FcChar8* path = nullptr;
    if (same && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      // The path belongs to the match pattern, so it is copied before that pattern is destroyed.
      file = reinterpret_cast<const char*>(path);
      int faceIndex = 0;
      if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) == FcResultMatch) {
        index = faceIndex;
      }
    }
    FcPatternDestroy(match);
  }
  return file;
}

// The face asked for when it is installed; else the fixed-pitch Japanese
// gothic face; else any Japanese fixed-pitch face; else whatever the system
// offers. The Windows faces the game names are never installed here.
// fontconfig for the process's life; its caches are freed at exit.
void startFontConfig() {
  struct FontConfig {
    FontConfig() {
      if (!FcInit()) {
        HALT("fontconfig does not start");
      }
    }
    ~FontConfig() { FcFini(); }
  };
  static FontConfig fontConfig;
}

std::string findFaceFile(const char* faceName, int& index) {
  startFontConfig();
  std::string utf8;
  // The name arrives in cp932 while fontconfig takes UTF-8. An empty name, or one that doesn't
  // convert, goes straight to the fallbacks.
  if (faceName[0] != '\0' && convertCp932(faceName, std::strlen(faceName), "UTF-8", utf8)) {
    std::string file = matchFamily(utf8, true, index);
    if (!file.empty()) {
      return file;
    }
  }
  // The first pass insists on the named family; the second passes an empty one, which makes
  // matchFamily() search by language and spacing and accept what it gets.
  for (const std::string& family : {std::string(FALLBACK_FAMILY), std::string()}) {
    index = 0;
    std::string file = matchFamily(family, !family.empty(), index);
    if (!file.empty()) {
      return file;
    }
  }
  index = 0;
  return matchFamily("monospace", false, index);
}

} // namespace

Font::Impl::~Impl() {
  if (face) {
    FT_Done_Face(static_cast<FT_Face>(face));
  }
}

// Looks the code up in the cache, else rasterises it, reserves a cell and copies its coverage into
// the page. The key is the code alone, so a character's first cellWidth is kept for good. The
// returned reference survives later insertions, as unordered_map doesn't move its elements.
const Glyph& Font::Impl::glyph(unsigned code, int cellWidth) {
  auto found = glyphs.find(code);
  if (found != glyphs.end()) {
    return found->second;
  }
  // Inserted before rasterising, so each early return below leaves an empty glyph in the cache and
  // the failed work isn't repeated.
  Glyph& g = glyphs[code];
  g.width = cellWidth;
  const unsigned codePoint = codePointOf(code);
  FT_Face ftFace = static_cast<FT_Face>(face);
  // FreeType uses glyph index 0 for a character that the face lacks.
  const FT_UInt glyphIndex = codePoint ? FT_Get_Char_Index(ftFace, codePoint) : 0;
  if (glyphIndex == 0) {
    return g;
  }
  const FT_Int32 loadFlags = antiAlias ? (FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) : FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(ftFace, glyphIndex, loadFlags) != 0) {
    return g;
  }
  FT_GlyphSlot slot = ftFace->glyph;
  if (bold) {
    FT_GlyphSlot_Embolden(slot);
  }
  if (italic) {
    FT_GlyphSlot_Oblique(slot);
  }
  if (FT_Render_Glyph(slot, antiAlias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
    return g;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  // A space renders to no pixels; it returns here without using up a cell.
  if (bitmap.width == 0 || bitmap.rows == 0) {
    return g;
  }
  // A cell in the last page, or a new page when it is full.
  if (pages.empty() || cursorX + cellWidth > pageWidth) {
    cursorX = 0;
    // Cells are one pixel apart both ways, so filtered sampling at an edge doesn't reach a
    // neighbour. With size 24 and a page 256 wide, full-width cells start at 0, 25 and so on up to
    // 225; the next would end at 274, so the row moves down by 25.
    cursorY += pages.empty() ? 0 : size + 1;
  }
  if (pages.empty() || cursorY + size > pageHeight) {
    GlyphPage page;
    page.rgba.assign(static_cast<std::size_t>(pageWidth) * pageHeight * 4, 0);
    // White with zero alpha: glyphs write only alpha, so filtering between covered and uncovered
    // pixels doesn't darken the edges.
    for (std::size_t i = 0; i < page.rgba.size(); i += 4) {
      page.rgba[i] = page.rgba[i + 1] = page.rgba[i + 2] = 255;
    }
    pages.push_back(std::move(page));
    cursorX = 0;
    cursorY = 0;
  }
  g.page = static_cast<int>(pages.size()) - 1;
  g.x = cursorX;
  g.y = cursorY;
  cursorX += cellWidth + 1;
  GlyphPage& page = pages.back();
  // Makes pageTexture() send the page again if its texture already exists.
  page.dirty = true;
  // The glyph on the cell: its origin at the cell's left, its baseline at
  // the font's baseline; what falls outside the cell is cut off.
  const int left = slot->bitmap_left;
  // bitmap_top counts upwards from the baseline to the bitmap's first row: with baseline 28 and
  // bitmap_top 24 the glyph starts 4 rows down the cell.
  const int top = baseline - slot->bitmap_top;
  bool any = false;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int cellY = top + static_cast<int>(row);
    if (cellY < 0 || cellY >= size) {
      continue;
    }
    // Rows are pitch bytes apart, which can differ from the pixel width through packing and
    // padding.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int cellX = left + static_cast<int>(column);
      if (cellX < 0 || cellX >= cellWidth) {
        continue;
      }
      unsigned char coverage;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Eight pixels to a byte, leftmost in the highest bit: column 10 is byte 1 under mask
        // 0x20.
        coverage = (source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
      } else {
        coverage = source[column];
      }
      if (coverage) {
        any = true;
        const std::size_t at = (static_cast<std::size_t>(g.y + cellY) * pageWidth + g.x + cellX) * 4;
        page.rgba[at + 3] = coverage;
      }
    }
  }
  // Also stays empty when all the ink fell outside the cell, although the cell is used up.
  g.empty = !any;
  return g;
}

// Sends the whole page, and only when it is new or has changed. Rasterise the glyphs a draw needs
// before calling this, so that one upload covers them all.
const Graphics::Texture& Font::Impl::pageTexture(int index) {
  GlyphPage& page = pages[static_cast<std::size_t>(index)];
  if (!page.texture) {
    page.texture = Graphics::createTextureFromPixels(pageWidth, pageHeight, page.rgba);
    page.dirty = false;
  } else if (page.dirty) {
    Graphics::updateTexturePixels(page.texture, page.rgba);
    page.dirty = false;
  }
  return page.texture;
}

Font Font::create(const char* faceName, int pixelSize, bool bold, bool italic, bool /*fixedPitch*/, bool antiAlias,
                  int textureWidth, int textureHeight) {
  STRONG_ASSERT(faceName != nullptr);
  STRONG_ASSERT(pixelSize >= 1 && pixelSize <= 1024);
  STRONG_ASSERT(textureWidth >= 16 && textureWidth <= 4096 && textureHeight >= 16 && textureHeight <= 4096);
  auto impl = std::make_shared<Impl>();
  int index = 0;
  impl->fileName = findFaceFile(faceName, index);
  if (impl->fileName.empty()) {
    HALT("no font found (install fonts-ipafont-gothic)");
  }
  FT_Face face = nullptr;
  if (FT_New_Face(freeType(), impl->fileName.c_str(), index, &face) != 0) {
    const std::string message = "can't open font file " + impl->fileName;
    HALT(message.c_str());
  }
  impl->face = face;
  // A width of 0 tells FreeType to use the same value as the height.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  impl->size = pixelSize;
  impl->bold = bold;
  impl->italic = italic;
  impl->antiAlias = antiAlias;
  // A page holds at least one full-width cell.
  impl->pageWidth = std::max(textureWidth, Graphics::powerOfTwoAtLeast(pixelSize + 1));
  // glyph() doesn't check again that a cell fits after opening a page, so a page smaller than the
  // cell would be written past its end.
  impl->pageHeight = std::max(textureHeight, Graphics::powerOfTwoAtLeast(pixelSize + 1));
  // The face's ascent and descent scaled into the cell's height.
  const int ascender = face->ascender;
  const int descender = -face->descender;
  // FreeType gives the descender as a negative number, hence the sign change above. Ascender 880,
  // descender -120 and size 32 give 32 * 880 / 1000 = 28. The fixed 7/8 avoids dividing by zero
  // for a face without usable metrics.
  impl->baseline = ascender + descender > 0 ? pixelSize * ascender / (ascender + descender) : pixelSize * 7 / 8;
  Font font;
  font.mImpl = std::move(impl);
  return font;
}

int Font::size() const { return mImpl ? mImpl->size : 0; }
bool Font::isAntiAliased() const { return mImpl && mImpl->antiAlias; }
// The pointer is valid only while some owner keeps the Impl alive.
const char* Font::fileName() const { return mImpl ? mImpl->fileName.c_str() : ""; }
int Font::pageCount() const { return mImpl ? static_cast<int>(mImpl->pages.size()) : 0; }
// Gives up this object's share only; copies of the font and strings already queued with it keep
// the face and pages alive.
void Font::release() { mImpl.reset(); }

} // namespace GameLib::Scene
