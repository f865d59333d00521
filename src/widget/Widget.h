#ifndef QM_WIDGET_WIDGET_H
#define QM_WIDGET_WIDGET_H

// The items windows are made of: a line of text or a picture, each placed
// relative to its owner (the window's content origin or a parent widget) and
// each carrying child widgets that are drawn after it. Positions are in the
// logical 800 x 600 screen (origin at the centre, y up).

#include "render/DrawState.h"
#include "util/container/MyString.h"

#include <memory>
#include <vector>

class Model;

namespace Widget {

class Widget {
public:
  Widget() = default;
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  virtual float width() const = 0;
  virtual float height() const = 0;
  // Draws the widget with its top-left corner at (x, y).
  virtual void draw(float x, float y) const = 0;
  virtual float offsetX() const = 0;
  virtual float offsetY() const = 0;

  // This widget at (x, y) moved by its own position, then its children in
  // order, each relative to this one.
  void drawTree(float x, float y) const;

  // Takes over a child widget; returns it.
  Widget& addChild(std::unique_ptr<Widget> child);
  int childCount() const { return static_cast<int>(mChildren.size()); }
  const Widget& child(int i) const { return *mChildren[static_cast<std::size_t>(i)]; }

  float x = 0.f;
  float y = 0.f;

private:
  std::vector<std::unique_ptr<Widget>> mChildren;
};

// A model of a loaded container drawn at the current frame count.
class Picture : public Widget {
public:
  // The model is not owned (it lives in its container); null draws nothing.
  Picture(const Model* model, const DrawState& state, float width, float height);

  float width() const override { return mWidth; }
  float height() const override { return mHeight; }
  // A copy of the state moved by (x, y, 0), on the front-end screen.
  void draw(float x, float y) const override;
  float offsetX() const override { return 0.f; }
  float offsetY() const override { return 0.f; }

  const Model* model() const { return mModel; }

private:
  const Model* mModel;
  DrawState mState;
  float mWidth;
  float mHeight;
};

// cp932 text in one of the three font sizes. Its extent is fixed when it is
// made: the longest line's columns (a two-byte character counts two) times
// half the font size, by the lines times the font size.
class Text : public Widget {
public:
  Text(const char* text, int sizeIndex, unsigned argb);

  float width() const override { return mWidth; }
  float height() const override { return mHeight; }
  // The text with the renderer's text writer, its cursor at (x, y - 2).
  void draw(float x, float y) const override;
  float offsetX() const override { return 0.f; }
  float offsetY() const override { return 0.f; }

  // An icon in front of the line: a picture of size 0 at (0, 0) among the
  // children.
  void addPicture(const Model* model, const DrawState& state);

  const MyString& text() const { return mText; }
  int sizeIndex() const { return mSizeIndex; }
  unsigned color() const { return mColor; }

private:
  MyString mText;
  int mSizeIndex;
  unsigned mColor;
  float mWidth;
  float mHeight;
};

// Width and height of a text at a font size index, as Text measures it
// (0 x 0 for an empty text).
void measureText(const char* text, int sizeIndex, float* width, float* height);

} // namespace Widget

#endif
