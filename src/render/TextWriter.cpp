/*
 * Turns text placed in an 800 x 600 logical space into strings queued at window pixels. Measuring
 * and cursor movement stay in logical units, so layout is the same at any window size. draw
 * measures the text, queues it if the scene is being shown, then moves the cursor even when
 * nothing was queued. continueLine and alignRight must come before the draw they affect, which
 * uses them up, and queued text waits for flush.
 */
#include "render/TextWriter.h"
#include "util/text/Cp932.h"

#include "render/SceneRenderer.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int fontSizes[3] = {14, 20, 26};

} // namespace

// The corners take in the far corner of the text before the mode decides where the cursor goes.
// From (0, 0), advance(30, 20) leads to (0, -20) in mode 1, back at the line start, and to (30, 0)
// in mode 0.
int TextCursor::advance(float width, float height) {
  const float nx = mPosition.x + width;
  const float ny = mPosition.y - height;
  mMaxCorner.x = std::max(mMaxCorner.x, nx);
  mMaxCorner.y = std::max(mMaxCorner.y, ny);
  mMinCorner.x = std::min(mMinCorner.x, nx);
  mMinCorner.y = std::min(mMinCorner.y, ny);
  const int previous = mMode;
  if (mMode == 1) {
    mPosition.x = mLineStart.x;
    mPosition.y = ny;
  } else {
    mPosition.x = nx;
  }
  mMode = 1;
  return previous;
}

void TextCursor::reset(float x, float y) {
  mMode = 1;
  // Both corners start at the cursor, so size() grows from zero and does not take in the screen's
  // origin.
  mPosition = mLineStart = mMinCorner = mMaxCorner = Point(x, y);
}

TextCursor::Point TextCursor::size() const {
  return Point(mMaxCorner.x - mMinCorner.x, -(mMaxCorner.y - mMinCorner.y));
}

int TextWriter::fontSize(int index) { return fontSizes[std::clamp(index, 0, 2)]; }

TextWriter::TextWriter(int windowWidth, int windowHeight) : mWindowWidth(windowWidth), mWindowHeight(windowHeight) {
  mStringRenderer = GameLib::Scene::StringRenderer::create(4096, 1024);
  createFonts();
  mSizeIndex = 1;
  mStringRenderer.setFont(mFonts[1]);
}

TextWriter::~TextWriter() {
  mStringRenderer.release();
  for (GameLib::Scene::Font& font : mFonts) {
    font.release();
  }
}

void TextWriter::createFonts() {
  const bool smoothing = mSmoothing;
  for (int i = 0; i < 3; ++i) {
    mFonts[i].release();
    // The division rounds down: a window height of 480 gives 11, 16 and 20 pixels, so the smallest
    // font stays unsmoothed there. The lower bound of 1 keeps a tiny window from asking for height
    // 0.
    const int pixels = std::max(1, fontSizes[i] * mWindowHeight / 600);
    mFonts[i] = GameLib::Scene::Font::create("ＭＳ ゴシック"_sj, pixels, false, false, true, pixels >= 15 && smoothing,
                                             512, 512);
  }
  // The font set before was released in the loop, so the renderer has to be given its replacement.
  mStringRenderer.setFont(mFonts[mSizeIndex]);
}

void TextWriter::setCursor(float x, float y) { mCursor.reset(x, y); }

void TextWriter::setSize(int index) {
  index = std::clamp(index, 0, 2);
  if (index != mSizeIndex) {
    mSizeIndex = index;
    mStringRenderer.setFont(mFonts[index]);
  }
}

void TextWriter::setColor(unsigned argb) { mColor = argb; }

void TextWriter::alignRight() { mAlignRight = true; }

GameLib::Math::Vector2 TextWriter::textSize(const char* text) const {
  if (!text || !*text) {
    return GameLib::Math::Vector2(0.f, 0.f);
  }
  const StringUtil::TextExtent extent = StringUtil::textExtent(text);
  // A column is half the font height wide: 3 columns and 2 lines at size 20 measure 30 by 40.
  const int size = fontSizes[mSizeIndex];
  return GameLib::Math::Vector2(static_cast<float>(extent.columns * (size / 2)),
                                static_cast<float>(extent.lines * size));
}

void TextWriter::draw(const char* text) {
  // Null or empty text measures 0 by 0 and queues nothing, yet still reaches advance and uses up a
  // pending continueLine or alignRight.
  const bool present = text && *text;
  const GameLib::Math::Vector2 extent = textSize(text);
  const float width = extent.x;
  const float height = extent.y;

  const SceneRenderer* renderer = Services::find<SceneRenderer>();
  const bool drawing = renderer && !renderer->skipDrawing() && renderer->brightness() > 0.5f;
  if (present && drawing) {
    float x = mCursor.position().x + 400.f;
    const float y = 300.f - mCursor.position().y;
    if (mAlignRight) {
      x -= width;
    }
    // Logical coordinates now run from the top left with y down. In a 1280 x 960 window the cursor
    // (0, 0) becomes (400, 300) and then pixel (640, 480).
    const int pixelX = static_cast<int>(static_cast<float>(mWindowWidth) * x / 800.f);
    const int pixelY = static_cast<int>(static_cast<float>(mWindowHeight) * y / 600.f);
    const unsigned alpha = mColor & 0xff000000u;
    const float sum = static_cast<float>((mColor >> 16) & 0xff) / 255.f +
                      static_cast<float>((mColor >> 8) & 0xff) / 255.f + static_cast<float>(mColor & 0xff) / 255.f;
    // Light colours shade down from white, dark ones down to black.
    unsigned top = mColor;
    unsigned bottom = alpha;
    // Yellow sums to 2 and runs from white to yellow; pure red sums to 1 and runs from red to
    // black. Both ends keep the colour's alpha.
    if (sum > 1.5f) {
      top = alpha | 0x00ffffffu;
      bottom = mColor;
    }
    mStringRenderer.add(pixelX, pixelY, text, top, bottom, false, 0.1f);
  }
  // Right-aligned text lies to the left of the cursor, so the width is negated to extend the block
  // that way.
  mCursor.advance(mAlignRight ? -width : width, height);
  mAlignRight = false;
}

void TextWriter::drawNumber(int value, int width, bool zeroFill) {
  MyString digits;
  StringUtil::formatInt(zeroFill, width, digits, value);
  draw(digits.c_str());
}

void TextWriter::drawFloat(float value) {
  // The largest float needs 39 digits before the point, so sign, decimals and terminator still
  // fit.
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(value));
  draw(digits);
}

// While continueLine is pending this leaves the cursor in place and only sets the mode back to 1.
void TextWriter::newLine() { mCursor.advance(0.f, static_cast<float>(fontSizes[mSizeIndex])); }

void TextWriter::flush() { mStringRenderer.draw(); }
