/*
 * Implements the widget tree and its two drawable kinds, where drawTree turns relative positions
 * into screen positions by adding each widget's offset to its parent's corner on the way down.
 */
#include "widget/Widget.h"

#include "render/SceneRenderer.h"
#include "render/TextWriter.h"
#include "render/container/Model.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"
#include "util/time/FrameCounter.h"

namespace Widget {

Widget::~Widget() = default;

void Widget::drawTree(float parentX, float parentY) const {
  const float left = parentX + x;
  const float top = parentY + y;
  draw(left, top);
  for (const std::unique_ptr<Widget>& child : mChildren) {
    child->drawTree(left, top);
  }
}

Widget& Widget::addChild(std::unique_ptr<Widget> child) {
  mChildren.push_back(std::move(child));
  return *mChildren.back();
}

Picture::Picture(const Model* model, const DrawState& state, float width, float height)
  : mModel(model), mState(state), mWidth(width), mHeight(height) {}

void Picture::draw(float left, float top) const {
  if (!mModel) {
    return;
  }
  DrawState state = mState;
  // The shift goes into a local copy; added to mState it would pile up from frame to frame.
  state.translate(left, top, 0.f);
  state.frontEnd = true;
  mModel->draw(state, frameCounterTime());
}

void measureText(const char* text, int sizeIndex, float* width, float* height) {
  *width = 0.f;
  *height = 0.f;
  if (!text || !*text) {
    return;
  }
  // The longest line sets the width and the line count the height. At font size 24, two lines of
  // at most 10 columns give 10 * 12 = 120 by 2 * 24 = 48.
  const StringUtil::TextExtent extent = StringUtil::textExtent(text);
  const int size = TextWriter::fontSize(sizeIndex);
  *width = static_cast<float>(extent.columns * (size / 2));
  *height = static_cast<float>(extent.lines * size);
}

Text::Text(const char* text, int sizeIndex, unsigned argb)
  : mText(text ? text : ""), mSizeIndex(sizeIndex), mColor(argb) {
  measureText(mText.c_str(), sizeIndex, &mWidth, &mHeight);
}

void Text::draw(float left, float top) const {
  TextWriter& writer = Services::require<SceneRenderer>().textWriter();
  writer.setSize(mSizeIndex);
  writer.setCursor(left, top - 2.f);
  writer.setColor(mColor);
  writer.draw(mText.c_str());
}

void Text::addPicture(const Model* model, const DrawState& state) {
  // As a child the icon leaves the line's own mWidth unchanged, so a window sized from width()
  // makes no extra room for it.
  addChild(std::make_unique<Picture>(model, state, 0.f, 0.f));
}

} // namespace Widget
