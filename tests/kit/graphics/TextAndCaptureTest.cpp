// Glyph pixels from the string renderer, the primitive renderer's overlay,
// and screenshots, on the OpenGL backend.
#include "GraphicsTestSupport.h"
#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Scene/Font.h"
#include "GameLib/Scene/PrimitiveRenderer.h"
#include "GameLib/Scene/StringRenderer.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

using namespace GameLib::Graphics;
using namespace GameLib::Scene;
using GraphicsTest::near;
using GraphicsTest::Pixel;

namespace {

// Draws text, rectangles and screenshots in a 128-pixel-wide OpenGL window and judges them by
// colours read back. Strings and rectangles are queued with add calls and reach the window only
// through draw, so pixels are read after it. Text is judged by counting lit pixels in the cells a
// glyph should or should not touch, which leaves exact glyph shapes open. A screenshot is
// requested before the frame ends and its result examined afterwards.
class Text : public GraphicsTest::OpenGlWindow {
protected:
  int width() const override { return 128; }

  // Lit pixels (alpha-blended white over black) inside a rectangle.
  int litPixels(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Pixel p = readPixel(x, y);
        // The three channels sum to at most 765. A grey of 41 each gives 123 and counts, 40 each
        // gives 120 and does not, so faint glyph edges are left out.
        if (p[0] + p[1] + p[2] > 120) {
          ++count;
        }
      }
    }
    return count;
  }
};

} // namespace

TEST_F(Text, AsciiGlyphsFillTheirHalfWidthCellsOnly) {
  Font font = Font::create("ＭＳ ゴシック", 16, false, false, true, false);
  StringRenderer strings = StringRenderer::create(64, 8);
  strings.setFont(font);
  strings.add(8, 4, "HI", 0xffffffffu, 0xffffffffu, false, 0.1f);
  strings.draw();
  EXPECT_GT(litPixels(8, 4, 16, 20), 10);  // 'H' in [8, 16)
  EXPECT_GT(litPixels(16, 4, 24, 20), 5);  // 'I' in [16, 24)
  EXPECT_EQ(litPixels(0, 0, 8, 64), 0);    // nothing before x
  EXPECT_EQ(litPixels(24, 0, 128, 64), 0); // nothing past two cells
  EXPECT_EQ(litPixels(8, 20, 24, 64), 0);  // nothing below the line
  // Drawn once: the queue is empty afterwards.
  GameLib::Internal::graphicsBeginFrame();
  strings.draw();
  EXPECT_EQ(litPixels(0, 0, 128, 64), 0);
}

TEST_F(Text, KanaTakesAFullCellWithTheVerticalGradient) {
  Font font = Font::create("ＭＳ ゴシック", 24, false, false, true, true);
  StringRenderer strings = StringRenderer::create(64, 8);
  strings.setFont(font);
  // "A" one column, then "あ" two columns, then a new line with "い".
  strings.add(0, 0, "Aあ\nい", 0xffff0000u, 0xff0000ffu, false, 0.1f);
  strings.draw();
  EXPECT_GT(litPixels(0, 0, 12, 24), 10);
  EXPECT_GT(litPixels(12, 0, 36, 24), 40);
  EXPECT_EQ(litPixels(36, 0, 128, 24), 0);
  EXPECT_GT(litPixels(0, 24, 24, 48), 20);
  // The kana's top rows lean red, its bottom rows blue.
  int topRed = 0, topBlue = 0, bottomRed = 0, bottomBlue = 0;
  // Red and blue are summed over the same pixels, so the kana's shape weighs equally on both sums
  // and only the colour decides. The six middle rows are left out.
  for (int x = 12; x < 36; ++x) {
    for (int y = 0; y < 9; ++y) {
      topRed += readPixel(x, y)[0];
      topBlue += readPixel(x, y)[2];
    }
    for (int y = 15; y < 24; ++y) {
      bottomRed += readPixel(x, y)[0];
      bottomBlue += readPixel(x, y)[2];
    }
  }
  EXPECT_GT(topRed, topBlue * 2);
  EXPECT_GT(bottomBlue, bottomRed * 2);
}

TEST_F(Text, APairWithoutAGlyphDrawsNothingButKeepsItsTwoColumns) {
  Font font = Font::create("ＭＳ ゴシック", 24, false, false, true, false);
  StringRenderer strings = StringRenderer::create(64, 8);
  strings.setFont(font);
  // The second byte, 0x40, is '@' in ASCII. Reading byte by byte could draw that sign, so the pair
  // has to be consumed together and move on by 2 × 12 = 24 pixels.
  strings.add(0, 0, "\x85\x40あ"); // 0x8540 is not a cp932 character
  strings.draw();
  EXPECT_EQ(litPixels(0, 0, 24, 24), 0);
  EXPECT_GT(litPixels(24, 0, 48, 24), 40);
}

TEST_F(Text, GlyphPagesAreAddedWhenFullAndNoGlyphIsLost) {
  // 64 × 64 pages hold four 30-pixel kana cells each.
  Font font = Font::create("ＭＳ ゴシック", 30, false, false, true, false, 64, 64);
  StringRenderer strings = StringRenderer::create(64, 8);
  strings.setFont(font);
  strings.add(0, 0, "あいう");
  strings.add(0, 30, "えおか");
  // Six different kana at four to a page need a second page within this one draw. A glyph dropped
  // during that step would leave its cell empty, so each cell is counted separately.
  strings.draw();
  EXPECT_GE(font.pageCount(), 2);
  for (int column = 0; column < 3; ++column) {
    EXPECT_GT(litPixels(column * 30, 0, column * 30 + 30, 30), 20) << "first line " << column;
    EXPECT_GT(litPixels(column * 30, 30, column * 30 + 30, 60), 20) << "second line " << column;
  }
}

TEST_F(Text, PrimitiveOverlayDarkensTheScene) {
  PrimitiveRenderer primitives = PrimitiveRenderer::create(8192, 1024);
  StringRenderer strings = StringRenderer::create(16, 4);
  Font font = Font::create("ＭＳ ゴシック", 16, false, false, true, false);
  strings.setFont(font);
  primitives.addRectangle(0, 0, 128, 64, 0xffffffffu, 0.1f);
  primitives.draw();
  EXPECT_TRUE(near(readPixel(60, 30), 1.f, 1.f, 1.f));
  // Black at alpha 128, as the renderer's brightness 0.5 overlay.
  primitives.addRectangle(0, 0, 64, 64, 0x80000000u, 0.1f);
  primitives.draw();
  // White under black at alpha 128 keeps 255 × (1 - 128 / 255) = 127. At x = 100 the overlay does
  // not reach.
  EXPECT_TRUE(near(readPixel(30, 30), 127.f / 255.f, 127.f / 255.f, 127.f / 255.f, 2.f));
  EXPECT_TRUE(near(readPixel(100, 30), 1.f, 1.f, 1.f));
}

TEST_F(Text, ScreenshotFileHoldsTheFinishedFrame) {
  PrimitiveRenderer primitives = PrimitiveRenderer::create(64, 8);
  primitives.setBlendMode(BLEND_OPAQUE);
  // Each quadrant has its own colour, so a file that is upside down, mirrored or has red and blue
  // swapped fails at one of the four points.
  primitives.addRectangle(0, 0, 64, 32, 0xffff0000u);
  primitives.addRectangle(64, 0, 128, 32, 0xff00ff00u);
  primitives.addRectangle(0, 32, 64, 64, 0xff0000ffu);
  primitives.addRectangle(64, 32, 128, 64, 0xffffffffu);
  primitives.draw();
  Manager::captureScreen("shots/new/frame.bmp"); // folders made when missing
  GameLib::Internal::graphicsEndFrame();
  int w = 0, h = 0, channels = 0;
  unsigned char* image = stbi_load("shots/new/frame.bmp", &w, &h, &channels, 3);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(channels, 3);
  // Rows are packed top first, three bytes a pixel: (100, 50) starts at byte (50 × 128 + 100) × 3
  // = 19500. Not usable once image is freed.
  auto at = [&](int x, int y) {
    const unsigned char* p = image + (y * w + x) * 3;
    return Pixel{p[0], p[1], p[2], 255};
  };
  EXPECT_TRUE(near(at(10, 10), 1.f, 0.f, 0.f));
  EXPECT_TRUE(near(at(100, 10), 0.f, 1.f, 0.f));
  EXPECT_TRUE(near(at(10, 50), 0.f, 0.f, 1.f));
  EXPECT_TRUE(near(at(100, 50), 1.f, 1.f, 1.f));
  stbi_image_free(image);
}

TEST_F(Text, ScreenshotFailureIsReportedOnTheDebugStream) {
  GraphicsTest::writeFile("plainfile", {1});
  std::vector<std::string> lines;
  auto previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });
  Manager::captureScreen("plainfile/shot.bmp"); // the folder is a file
  GameLib::Internal::graphicsEndFrame();
  // The sink refers to the local lines, so it is taken out before the assertion below, which can
  // leave the test early.
  GameLib::setDebugSink(previous);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("plainfile/shot.bmp"), std::string::npos) << lines[0];
}
