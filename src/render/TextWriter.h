#ifndef QM_RENDER_TEXTWRITER_H
#define QM_RENDER_TEXTWRITER_H

// The renderer's text service: text placed on the 800 x 600 logical screen
// (origin at the centre, y up) in one of three font sizes and one colour,
// queued on the kit's string renderer and drawn once per frame after every
// draw queue.

#include "util/container/MyString.h"

#include "GameLib/Math/Vector2.h"
#include "GameLib/Scene/Font.h"
#include "GameLib/Scene/StringRenderer.h"

// Where the next text goes: each advance ends the line unless continueLine
// was called before it.
class TextCursor {
public:
  using Point = GameLib::Math::Vector2;

  // Moves past a piece of text of that extent (y goes down by height) and
  // grows the block's corners; returns the previous mode.
  int advance(float width, float height);
  // The next advance continues the line instead of starting a new one.
  void continueLine() { mMode = 0; }
  // A new block at (x, y).
  void reset(float x, float y);
  // The block's extent so far: maxCorner - minCorner with y negated (a box
  // of that size drawn from minCorner lies over the text).
  Point size() const;

  Point position() const { return mPosition; }
  Point minCorner() const { return mMinCorner; }
  Point maxCorner() const { return mMaxCorner; }
  int mode() const { return mMode; }

private:
  Point mPosition;
  Point mLineStart;
  Point mMinCorner;
  Point mMaxCorner;
  int mMode = 1; // 1: the next advance starts a new line; 0: it continues the line
};

class TextWriter {
public:
  TextWriter(int windowWidth, int windowHeight);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Re-creates the three fonts, smoothed (from 15 pixels up) while
  // smoothing is set (the "textAntialias" setting; on until set).
  void createFonts();
  void setSmoothing(bool smoothing) { mSmoothing = smoothing; }

  void setCursor(float x, float y);
  void setSize(int index);
  void setColor(unsigned argb);
  // The next draw ends at the cursor instead of starting there.
  void alignRight();

  // Queues cp932 text at the cursor (unless drawing is skipped or the screen
  // is darker than half), then moves the cursor past it either way.
  void draw(const char* text);
  void drawString(const MyString& text) { draw(text.c_str()); }
  // The integer right-aligned in width columns (0: no width), padded with
  // '0' when zeroFill, else with blanks.
  void drawNumber(int value, int width = 0, bool zeroFill = false);
  // The value with two decimals.
  void drawFloat(float value);
  // One line of the current size down.
  void newLine();
  // Width and height of the text in logical units at the current size.
  GameLib::Math::Vector2 textSize(const char* text) const;

  // Draws and clears the queued text.
  void flush();

  // Logical height of a line at each size index.
  static int fontSize(int index);
  int sizeIndex() const { return mSizeIndex; }
  unsigned color() const { return mColor; }
  const TextCursor& cursor() const { return mCursor; }
  TextCursor& cursor() { return mCursor; }
  const GameLib::Scene::Font& font(int index) const { return mFonts[index]; }

private:
  bool mSmoothing = true;
  GameLib::Scene::Font mFonts[3];
  GameLib::Scene::StringRenderer mStringRenderer;
  int mWindowWidth;
  int mWindowHeight;
  int mSizeIndex = 1;
  unsigned mColor = 0xffffffffu;
  TextCursor mCursor;
  bool mAlignRight = false;
};

#endif
