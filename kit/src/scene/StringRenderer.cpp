// The string renderer: queued strings become glyph quads at draw, one run
// of draws per glyph page, in the order the strings were added.
#include "GameLib/Scene/StringRenderer.h"

#include "graphics/Device.h"
#include "scene/FontImpl.h"
#include "scene/ScreenSpace.h"
#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Manager.h"

#include <string>
#include <vector>

namespace GameLib::Scene {
namespace {

// 16-bit indices address 65536 vertices: four per character.
constexpr int MAX_CHARACTERS = 16384;
constexpr int MAX_REQUESTS = 1 << 20;

// Owns a copy of the text and a share of the font, so the caller may free or release both before
// the draw.
struct Request {
  int x = 0, y = 0;
  std::string text;
  unsigned topColor = 0, bottomColor = 0;
  bool wrap = false;
  float depth = 0.f;
  std::shared_ptr<Font::Impl> font;
};

} // namespace

// charactersQueued is the total over all requests. It bounds the quads that drawGlyphs() can
// write, as the vertex buffer holds characterCapacity * 4 vertices.
struct StringRenderer::Impl {
  int characterCapacity = 0;
  int requestCapacity = 0;
  int charactersQueued = 0;
  std::shared_ptr<Font::Impl> font;
  std::vector<Request> requests;
  Graphics::VertexBuffer vertices;
  Graphics::IndexBuffer indices;

  void drawGlyphs();
};

StringRenderer StringRenderer::create(int characterCapacity, int requestCapacity) {
  STRONG_ASSERT(characterCapacity >= 1 && characterCapacity <= MAX_CHARACTERS);
  STRONG_ASSERT(requestCapacity >= 1 && requestCapacity <= MAX_REQUESTS);
  StringRenderer renderer;
  renderer.mImpl = std::make_shared<Impl>();
  renderer.mImpl->characterCapacity = characterCapacity;
  renderer.mImpl->requestCapacity = requestCapacity;
  // Reserves for at most 4096 requests, so a very large capacity doesn't take its memory up front.
  renderer.mImpl->requests.reserve(static_cast<std::size_t>(std::min(requestCapacity, 4096)));
  return renderer;
}

// Applies to strings added afterwards; each queued request keeps the font it was added with.
void StringRenderer::setFont(const Font& font) {
  STRONG_ASSERT(mImpl);
  mImpl->font = font.mImpl;
}

void StringRenderer::add(int x, int y, const char* text, unsigned topColor, unsigned bottomColor, bool wrap,
                         float depth) {
  STRONG_ASSERT(mImpl);
  STRONG_ASSERT(text != nullptr);
  if (!mImpl->font) {
    HALT("StringRenderer::add: no font set");
  }
  Impl& r = *mImpl;
  // With either capacity used up, the string is dropped without an error.
  if (static_cast<int>(r.requests.size()) >= r.requestCapacity || r.charactersQueued >= r.characterCapacity) {
    return;
  }
  // Whole characters up to the capacity; the rest is dropped.
  const char* end = text;
  while (r.charactersQueued < r.characterCapacity) {
    const int length = cp932CharacterLength(end);
    if (length == 0) {
      break;
    }
    // A newline makes no quad, so it isn't counted. With room for 4 characters, "ab\ncde" is
    // queued as "ab\ncd".
    if (*end != '\n') {
      ++r.charactersQueued;
    }
    end += length;
  }
  Request request;
  request.x = x;
  request.y = y;
  request.text.assign(text, end);
  request.topColor = topColor;
  request.bottomColor = bottomColor;
  request.wrap = wrap;
  request.depth = depth;
  request.font = r.font;
  r.requests.push_back(std::move(request));
}

// Works in two passes. The first lays out the strings, rasterises missing glyphs and writes quads
// while noting runs; the second, after the unlock, uploads the pages and draws the runs. Uploading
// second means each page already holds all the glyphs of this draw.
void StringRenderer::Impl::drawGlyphs() {
  // The page is kept by number because adding a page can move the others in memory. The plain font
  // pointer stays valid because the requests hold their fonts until clear().
  struct Run {
    Font::Impl* font;
    int page;
    int firstQuad;
    int quadCount;
  };
  if (!vertices) {
    vertices = Graphics::VertexBuffer::create(characterCapacity * 4);
    indices = createQuadIndices(characterCapacity);
  }
  std::vector<Run> runs;
  Graphics::Vertex* v = vertices.lock();
  int quads = 0;
  const int screenWidth = Graphics::Manager::width();
  for (const Request& request : requests) {
    Font::Impl& requestFont = *request.font;
    const int size = requestFont.size;
    int x = request.x;
    int y = request.y;
    // add() stored only whole characters, so the length is 0 only at the terminating NUL and the
    // loop moves forward each time.
    for (const char* p = request.text.c_str(); *p;) {
      const int length = cp932CharacterLength(p);
      const auto lead = static_cast<unsigned char>(p[0]);
      if (lead == '\n') {
        x = request.x;
        y += size;
        p += length;
        continue;
      }
      const int cellWidth = length == 2 ? size : size / 2;
      // Wraps before a cell that would cross the right edge. From x 600 on a 640-pixel screen with
      // size 32, the first full-width cell ends at 632 and the second would end at 664, so it goes
      // back to 600 one line down. The last test leaves a cell already at the line's start in
      // place, as wrapping wouldn't gain it any room.
      if (request.wrap && x + cellWidth > screenWidth && x > request.x) {
        x = request.x;
        y += size;
      }
      // Lead byte high, trail byte low, the form that codePointOf() splits again.
      const unsigned code = length == 2 ? (lead << 8) | static_cast<unsigned char>(p[1]) : lead;
      const Glyph& glyph = requestFont.glyph(code, cellWidth);
      if (!glyph.empty) {
        // Quads are not sorted by page: returning to an earlier page opens another run, so
        // overlapping characters keep the order in which they were added.
        if (runs.empty() || runs.back().font != &requestFont || runs.back().page != glyph.page) {
          runs.push_back(Run{&requestFont, glyph.page, quads, 0});
        }
        const float u0 = static_cast<float>(glyph.x) / requestFont.pageWidth;
        // The cell's own width is used, so the spare pixel between cells stays outside the quad.
        const float u1 = static_cast<float>(glyph.x + cellWidth) / requestFont.pageWidth;
        const float v0 = static_cast<float>(glyph.y) / requestFont.pageHeight;
        const float v1 = static_cast<float>(glyph.y + size) / requestFont.pageHeight;
        const float left = static_cast<float>(x), right = static_cast<float>(x + cellWidth);
        const float top = static_cast<float>(y), bottom = static_cast<float>(y + size);
        Graphics::Vertex* q = v + quads * 4;
        q[0] = Graphics::Vertex{left, top, request.depth, 0, 0, 1, request.topColor, u0, v0};
        q[1] = Graphics::Vertex{right, top, request.depth, 0, 0, 1, request.topColor, u1, v0};
        q[2] = Graphics::Vertex{right, bottom, request.depth, 0, 0, 1, request.bottomColor, u1, v1};
        q[3] = Graphics::Vertex{left, bottom, request.depth, 0, 0, 1, request.bottomColor, u0, v1};
        ++quads;
        ++runs.back().quadCount;
      }
      // Empty glyphs advance too, which is how spaces take up room without a quad.
      x += cellWidth;
      p += length;
    }
  }
  vertices.unlock();
  // Text of blanks only leaves the device state untouched.
  if (quads == 0) {
    return;
  }
  using Graphics::Manager;
  beginScreenSpaceDraw();
  Manager::setBlendMode(Graphics::BLEND_LINEAR);
  // The request's depth still goes into the vertices, but with testing and writing off it doesn't
  // decide what is visible.
  Manager::enableDepthTest(false);
  Manager::enableDepthWrite(false);
  Manager::setVertexBuffer(vertices);
  Manager::setIndexBuffer(indices);
  for (const Run& run : runs) {
    Manager::setTexture(run.font->pageTexture(run.page));
    // Six indices and two triangles per quad: a run of 3 quads from quad 5 draws 6 triangles from
    // index 30.
    Manager::drawIndexed(run.firstQuad * 6, run.quadCount * 2);
  }
}

// Reports every request as one item with its text, then draws the glyphs, and empties the queue
// whether or not there was anything to draw.
void StringRenderer::draw() {
  STRONG_ASSERT(mImpl);
  Graphics::Device::requireBackend();
  if (!mImpl->requests.empty()) {
    Graphics::Device::HelperDraw drawing("StringRenderer");
    for (const Request& request : mImpl->requests) {
      Graphics::HelperItem item;
      item.kind = Graphics::Call::STRING;
      item.text = request.text;
      item.x = static_cast<float>(request.x);
      item.y = static_cast<float>(request.y);
      item.topColor = request.topColor;
      item.bottomColor = request.bottomColor;
      item.depth = request.depth;
      drawing.item(item);
    }
    mImpl->drawGlyphs();
  }
  clear();
}

// The list and the count must be reset together, or later strings would find less room than there
// is. The font and the buffers are kept.
void StringRenderer::clear() {
  STRONG_ASSERT(mImpl);
  mImpl->requests.clear();
  mImpl->charactersQueued = 0;
}

void StringRenderer::release() { mImpl.reset(); }

} // namespace GameLib::Scene
