/*
 * Runs a framed list from filling it to reading the choice. Added widgets get their place from
 * mLayout and stretch mSize, while position holds the centre of the box and the anchor code
 * recomputes it when the size or caption changes. The cursor and the marks are indexes into
 * mItems, not pointers, which is why a refilled window can keep its cursor and why update repairs
 * it before reading any button. Call update before draw in each frame: update moves the opening,
 * scroll and cursor state, and draw only reads it.
 */
#include "widget/Window.h"

#include "data/SystemData.h"
#include "input/InputState.h"
#include "render/Color.h"
#include "render/SceneRenderer.h"
#include "render/container/Batch.h"
#include "util/service/Services.h"
#include "widget/SystemPictures.h"

#include <algorithm>

using GameLib::Math::Vector2;

void CursorMotion::step() {
  if (snap) {
    current = target;
    snap = false;
  } else {
    // Each step halves the distance left: from 0 towards 80 the point passes 40, 60 and 70. It
    // closes in fast at first and then ever more slowly.
    current.x = (current.x + target.x) * 0.5f;
    current.y = (current.y + target.y) * 0.5f;
  }
}

void CursorMotion::snapNow() {
  current = target;
  snap = false;
}

void CursorMotion::restart() {
  snap = true;
  current = Vector2(0.f, 0.f);
}

Window::Window() {
  setDefaults();
  mCursorMotion.current = Vector2(0.f, 0.f);
  mCursorMotion.target = Vector2(0.f, 0.f);
  mCursorMotion.snap = true;
}

Window::~Window() = default;

// --- Items ---

::Widget::Widget& Window::addWidget(bool enabled, std::unique_ptr<::Widget::Widget> widget, int id) {
  const Vector2 at = mLayout.position();
  widget->x = at.x;
  widget->y = at.y;
  mItems.push_back(Widget{std::move(widget), enabled, id});
  ::Widget::Widget& added = *mItems.back().widget;
  // clear leaves mHasCursor set, so on a refill this test fails and the old cursor index survives.
  // Only a window without a cursor takes the first enabled item here.
  if (!mHasCursor && enabled) {
    mCursor = itemCount() - 1;
    mHasCursor = true;
  }
  const float w = added.width();
  const float h = added.height();
  // The 1.f arguments leave the other dimension as it is, apart from a minimum of 1. Since y runs
  // upwards, lower items have a negative y: one at y = -48 and 24 high ends 24 + 48 = 72 below the
  // content origin.
  growSize(added.x + w, 1.f);
  growSize(1.f, h - added.y);
  // Kept apart from mSize because fitRows may cut the visible height; the difference between the
  // two is what can be scrolled. Adding an item grows mSize again, so fitRows belongs after the
  // last item.
  mContentHeight = std::max(mContentHeight, h - added.y);
  mLayout.advance(w, h);
  return added;
}

::Widget::Text& Window::addText(bool enabled, const char* text, int sizeIndex, unsigned argb, int id) {
  return static_cast<::Widget::Text&>(addWidget(enabled, std::make_unique<::Widget::Text>(text, sizeIndex, argb), id));
}

::Widget::Text& Window::addLabel(const char* text, int sizeIndex, unsigned argb) {
  return addText(false, text, sizeIndex, argb, 0);
}

::Widget::Text& Window::addItem(const char* text, int sizeIndex, unsigned argb, int id) {
  return addText(true, text, sizeIndex, argb, id);
}

::Widget::Picture& Window::addPicture(const Model* model, const DrawState& state, float width, float height) {
  return static_cast<::Widget::Picture&>(
      addWidget(false, std::make_unique<::Widget::Picture>(model, state, width, height), 0));
}

void Window::clear() {
  mItems.clear();
  mChosen.clear();
  mLayout.reset(0.f, 0.f);
  mContentHeight = 0.f;
  setSize(0.f, 0.f);
}

void Window::reset() {
  clear();
  setDefaults();
}

void Window::setDefaults() {
  mItems.clear();
  mChosen.clear();
  mOpenCounter = 0;
  screenPosition = true;
  position = GameLib::Math::Vector3(0.f, 0.f, 0.f);
  anchor = 1;
  mScroll = 0.f;
  mCursor = 0;
  maxChosen = 1;
  mCaption.clear();
  mCaptionHeight = 0.f;
  mCaptionWidth = 0.f;
  mCaptionSizeIndex = 0;
  mCaptionColor = 0xffffffffu;
  frameColor = 0xffffffffu;
  mHasCursor = false;
  player = -1;
  moveMode = 2;
  showCursor = true;
  highlight = false;
  mSize = Vector2(0.f, 0.f);
  mContentHeight = 0.f;
  mLayout.reset(0.f, 0.f);
}

// --- Placement and size ---

void Window::setTitle(const char* text, int sizeIndex) {
  // Both points must be read before the caption changes, since boxWidth and boxHeight depend on
  // it. With the top-left corner anchored, a caption 24 high on a box that had none moves the
  // centre down by 12.
  const Vector2 centrePoint(left(0.5f), top(0.5f));
  const Vector2 corner(left(0.f), top(0.f));
  mCaption = text ? text : "";
  mCaptionSizeIndex = sizeIndex;
  ::Widget::measureText(mCaption.c_str(), sizeIndex, &mCaptionWidth, &mCaptionHeight);
  mCaptionColor = captionColor;
  // A projected 3D position is replaced here by its current screen point, so the window stops
  // following it. Anchor 2 leaves position and screenPosition alone.
  if (anchor == 0) {
    screenPosition = true;
    position = GameLib::Math::Vector3(centrePoint.x, centrePoint.y, 0.f);
  } else if (anchor == 1) {
    setTopLeft(corner.x, corner.y);
  }
}

void Window::setCentre(float x, float y) {
  anchor = 0;
  screenPosition = true;
  position = GameLib::Math::Vector3(x, y, 0.f);
}

void Window::setTopLeft(float x, float y) {
  anchor = 1;
  screenPosition = true;
  // position stores the centre, so the corner is converted with the present box size. For a box of
  // 108 x 50, the corner (-320, 240) becomes the centre (-266, 215).
  position = GameLib::Math::Vector3(boxWidth() * 0.5f + x, y - boxHeight() * 0.5f, 0.f);
}

void Window::setSize(float w, float h) {
  if (anchor == 1) {
    // The corner is taken while the old size still holds; read after the assignment, it would
    // already have moved by half the change.
    const float x = left(0.f);
    const float y = top(0.f);
    mSize = Vector2(w, h);
    setTopLeft(x, y);
  } else {
    mSize = Vector2(w, h);
  }
}

void Window::growSize(float w, float h) { setSize(std::max(mSize.x, w), std::max(mSize.y, h)); }

void Window::shrinkSize(float w, float h) { setSize(std::min(mSize.x, w), std::min(mSize.y, h)); }

void Window::fitRows(int n) {
  int found = 0;
  for (const Widget& item : mItems) {
    if (item.enabled && ++found == n) {
      const float bottom = item.widget->height() - item.widget->y;
      // Shrinking and then growing to the same value sets the height to exactly bottom, whether it
      // was larger or smaller before. The width is kept up to 1024.
      shrinkSize(1024.f, bottom);
      growSize(1.f, bottom);
      return;
    }
  }
}

// --- Geometry ---

float Window::boxWidth() const { return std::max(mSize.x + 8.f, mCaptionWidth); }

float Window::boxHeight() const { return mCaptionHeight + mSize.y; }

Vector2 Window::centre() const {
  if (screenPosition) {
    return Vector2(position.x, position.y);
  }
  const GameLib::Math::Vector3 p = Services::require<SceneRenderer>().project(position);
  // Projected again on every call, so edges and item positions follow the renderer's current view.
  return Vector2(p.x, p.y);
}

float Window::left(float t) const { return centre().x + boxWidth() * (t - 0.5f); }

float Window::top(float t) const { return centre().y + boxHeight() * (0.5f - t); }

float Window::contentTop() const { return top(0.f) - mCaptionHeight; }

float Window::itemX(int i) const {
  const ::Widget::Widget& widget = *item(i).widget;
  return left(0.f) + widget.offsetX() + widget.x;
}

float Window::itemY(int i) const {
  const ::Widget::Widget& widget = *item(i).widget;
  return contentTop() + widget.offsetY() + widget.y + mScroll;
}

bool Window::isItemVisible(int i) const {
  const ::Widget::Widget& widget = *item(i).widget;
  // t is the item's top relative to the content top. With a content area 72 high, a scroll of 24
  // and items 24 high, those at y = -24 to -72 pass, while y = 0 (t = 24) and y = -96 (t = -72)
  // fail.
  const float t = widget.y + mScroll;
  return t <= 0.f && t >= widget.height() - mSize.y;
}

int Window::visibleEnabledCount() const {
  int count = 0;
  for (int i = 0; i < itemCount(); ++i) {
    if (mItems[static_cast<std::size_t>(i)].enabled && isItemVisible(i)) {
      ++count;
    }
  }
  return count;
}

// --- Cursor and choice ---

void Window::selectById(int id) {
  mCursor = 0;
  mCursorMotion.snap = true;
  mHasCursor = false;
  for (int i = 0; i < itemCount(); ++i) {
    const Widget& candidate = mItems[static_cast<std::size_t>(i)];
    if (!candidate.enabled) {
      continue;
    }
    // The first enabled item is taken as a fallback and stays selected if the loop ends without a
    // matching id.
    if (!mHasCursor) {
      mCursor = i;
      mHasCursor = true;
    }
    if (candidate.id == id) {
      mCursor = i;
      return;
    }
  }
}

void Window::takeCursorAtFirstEnabled() {
  for (int i = 0; i < itemCount(); ++i) {
    if (mItems[static_cast<std::size_t>(i)].enabled) {
      mCursor = i;
      mHasCursor = true;
      return;
    }
  }
}

void Window::resetCursor() {
  mScroll = 0.f;
  selectById(0);
  mCursor = 0;
  mCursorMotion.snap = true;
  mHasCursor = false;
  takeCursorAtFirstEnabled();
}

int Window::selectedId() const {
  // A mark takes priority over the cursor, and the front entry is the oldest mark still set.
  const int index = mChosen.empty() ? mCursor : mChosen.front();
  if (index < 0 || index >= itemCount()) {
    return -1;
  }
  return item(index).id;
}

int Window::chosenPosition(int index) const {
  const auto found = std::find(mChosen.begin(), mChosen.end(), index);
  return found == mChosen.end() ? -1 : static_cast<int>(found - mChosen.begin());
}

void Window::repairCursor() {
  const int n = itemCount();
  if (n == 0) {
    mCursor = 0;
    mHasCursor = false;
    return;
  }
  // Happens when a window is refilled with fewer items: a cursor on index 9 of a list that now has
  // 5 drops to the last enabled one. If none is enabled, the window has no cursor.
  if (mCursor >= n) {
    mCursor = 0;
    mHasCursor = false;
    for (int i = n - 1; i >= 0; --i) {
      if (mItems[static_cast<std::size_t>(i)].enabled) {
        mCursor = i;
        mHasCursor = true;
        break;
      }
    }
  }
  if (mHasCursor && !item(mCursor).enabled) {
    resetCursor();
  }
}

void Window::move(int step, int count) {
  const int n = itemCount();
  int index = mCursor;
  int landed = 0;
  // Each pass over the items meets the cursor's own (enabled) item, so n
  // steps land at least once; without wrapping the walk leaves the list.
  for (int steps = 0; landed < count && steps <= n; ++steps) {
    index += step;
    if (index < 0 || index >= n) {
      // Only a single step wraps round. A longer one stops at the end but keeps the items it has
      // reached: paging by 5 from index 7 of 10 enabled items lands on 8, then 9, and returns
      // there.
      if (count != 1) {
        return;
      }
      index = index < 0 ? n - 1 : 0;
    }
    if (item(index).enabled) {
      mCursor = index;
      ++landed;
    }
  }
}

void Window::scrollToCursor() {
  const ::Widget::Widget& widget = *item(mCursor).widget;
  // Scrolls by the least amount that shows the item: one above the area is brought to its top, one
  // below to its bottom. With an area 72 high and no scroll, an item at y = -96 and 24 high sets
  // the scroll to 24 - 72 + 96 = 48.
  if (widget.y + mScroll > 0.f) {
    mScroll = -widget.y;
  }
  if (widget.height() - mSize.y > widget.y + mScroll) {
    mScroll = widget.height() - mSize.y - widget.y;
  }
}

int Window::update(bool inputEnabled, bool cancelAllowed) {
  mOpenCounter += 1;
  repairCursor();
  // The counter has already been raised, so after a reset the first seven updates return here and
  // the eighth reads input.
  if (mOpenCounter < openingFrames) {
    return 0;
  }
  const PlayerInput& input = Services::require<InputState>().player(player);
  int result = 0;
  if (mHasCursor && inputEnabled) {
    if (input.isTriggered(InputButton::decide)) {
      // Deciding on a marked item removes its mark. With maxChosen 3, the first two items are
      // marked and the third gives 1 without being added to mChosen, so the owner finds that one
      // under cursor(). With maxChosen 1 nothing is ever marked.
      const int marked = chosenPosition(mCursor);
      if (marked >= 0) {
        mChosen.erase(mChosen.begin() + marked);
      } else if (static_cast<int>(mChosen.size()) < maxChosen - 1) {
        mChosen.push_back(mCursor);
      } else {
        result = 1;
      }
    } else {
      int step = 0;
      int count = 0;
      // Later tests overwrite earlier ones: with several directions held, down beats up, and the
      // side buttons, when read, beat both.
      if (input.isRepeat(InputButton::up)) {
        step = -1;
        count = 1;
      }
      if (input.isRepeat(InputButton::down)) {
        step = 1;
        count = 1;
      }
      if (moveMode == 2 || moveMode == 1) {
        const int sideCount = moveMode == 2 ? visibleEnabledCount() : 1;
        if (input.isRepeat(InputButton::right)) {
          step = 1;
          count = sideCount;
        }
        if (input.isRepeat(InputButton::left)) {
          step = -1;
          count = sideCount;
        }
      }
      if (step != 0) {
        move(step, count);
      }
    }
  }
  if (input.isTriggered(InputButton::cancel)) {
    // While marks exist, each cancel takes back the newest one instead of closing the window, and
    // needs inputEnabled to do so.
    if (mChosen.empty()) {
      if (cancelAllowed) {
        SystemResources::playCursorCancel();
        result = 2;
      }
    } else if (!mHasCursor) {
      return result;
    } else if (inputEnabled) {
      mChosen.pop_back();
    }
  }
  if (mHasCursor && inputEnabled) {
    // The scroll has to be settled before the target is computed, because itemY includes mScroll.
    scrollToCursor();
    mCursorMotion.target = Vector2(itemX(mCursor), itemY(mCursor));
    mCursorMotion.step();
  }
  return result;
}

void Window::draw() const {
  Services::require<SceneRenderer>().flush();
  const FrameParameter& frame = Services::require<SystemPictures>().frameParameter();
  if (mOpenCounter < openingFrames) {
    const float e = static_cast<float>(mOpenCounter) * 0.125f;
    // e is the share of the full size and f the margin on each side, which keeps the frame
    // centred. At counter 4, e is 0.5 and f 0.25.
    const float f = (1.f - e) * 0.5f;
    frame.drawBox(left(f), top(f), e * boxWidth(), e * boxHeight(), frameColor);
    return;
  }
  const float x0 = left(0.f);
  const float contentY = contentTop();
  frame.drawBox(x0, top(0.f), boxWidth(), boxHeight(), frameColor);

  const float w = mSize.x;
  const float h = mSize.y;
  if (h > 0.f && h < mContentHeight) {
    // The bar fills the 8 units that boxWidth adds to the content. With 72 of 240 units visible
    // and a scroll of 48, b is 0.2 and r 0.3, so the thumb starts 14.4 down and is 21.6 high. The
    // clamp keeps it from running past the track.
    const float b = mScroll / mContentHeight;
    const float r = h / mContentHeight;
    const float thumb = r + b > 1.f ? 1.f - b : r;
    drawRect(x0 + w, contentY, 8.f, h, 0x88888888u);
    drawRect(x0 + w, contentY - b * h, 8.f, h * thumb, 0xffffffffu);
  }

  TextWriter& text = Services::require<SceneRenderer>().textWriter();
  text.setCursor(x0, top(0.f));
  text.setSize(mCaptionSizeIndex);
  text.setColor(mCaptionColor);
  text.draw(mCaption.c_str());

  // Two frames on, two off: counters 10 and 11 show the marks, 12 and 13 hide them.
  const bool blinkOn = (mOpenCounter / 2) % 2 == 1;
  const auto highlightItem = [&](int i) {
    const ::Widget::Widget& widget = *item(i).widget;
    drawRect(x0 + widget.x, contentY + mScroll + widget.y, widget.width(), widget.height(), 0x60ffffffu);
  };
  // After a clear the flag stays until the next update repairs it.
  const bool cursorOnItem = mHasCursor && mCursor < itemCount();
  if (cursorOnItem && highlight) {
    if (blinkOn) {
      for (int c : mChosen) {
        if (isItemVisible(c)) {
          highlightItem(c);
        }
      }
    }
    highlightItem(mCursor);
  }

  for (int i = 0; i < itemCount(); ++i) {
    // Items are not clipped, so one that is only partly inside the area is left out whole.
    if (isItemVisible(i)) {
      item(i).widget->drawTree(x0, contentY + mScroll);
    }
  }

  if (cursorOnItem && showCursor) {
    if (blinkOn) {
      for (int c : mChosen) {
        if (isItemVisible(c)) {
          // Marks sit 4 units left of the cursor's resting place, so the two can be told apart on
          // the same item.
          drawCursor(itemX(c) - 4.f, itemY(c));
        }
      }
    }
    drawCursor(mCursorMotion.current.x, mCursorMotion.current.y);
  }
}

// --- Toolkit pictures ---

void drawRect(float x, float y, float w, float h, unsigned argb) {
  const Batch& rect = Services::require<SystemPictures>().rect();
  DrawState state;
  state.setBlendMode(1);
  state.translate(x, y, 0.f);
  // The picture is 32 units square, so a width of 8 needs a scale of 0.25.
  state.world.scale(w / 32.f, h / 32.f, 1.f);
  Color color;
  color.setARGB(argb);
  state.color.diffuse = color.rgb;
  state.color.transparency = color.alpha;
  Batch::draw(state, rect, rect.texture());
}

void drawCursor(float x, float y) {
  const Batch& cursor = Services::require<SystemPictures>().cursor();
  DrawState state;
  // Without depth test and write, the cursor shows over what is already drawn and leaves no depth
  // behind to hide later pictures.
  state.depthTest = false;
  state.depthWrite = false;
  state.translate(x, y, 0.f);
  Batch::draw(state, cursor, cursor.texture());
}
