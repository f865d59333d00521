#ifndef QM_WIDGET_WINDOW_H
#define QM_WIDGET_WINDOW_H

// Every menu, list, question and message of the game: a framed box with an
// optional caption over a column of items (widgets), a cursor moved with the
// direction buttons, an optional multiple choice, a scroll bar when the
// items do not fit, and an opening of 8 frames during which the frame grows
// from the centre and input is ignored.
//
// Owners add items, configure a few public fields, and each frame call
// update (input) and draw (picture). Positions are in the logical 800 x 600
// screen (origin at the centre, y up); items go downwards from the content
// origin (the box's left edge, below the caption), each on a line of its
// own unless layout().continueLine() was called before adding it.
//
// update returns 0 (nothing yet), 1 (decided: read selectedId) or 2
// (cancelled). The window draws with the system pictures (SystemPictures)
// and reads the buttons of InputState.

#include "render/DrawState.h"
#include "render/TextWriter.h"
#include "util/container/MyString.h"
#include "widget/Widget.h"

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <memory>
#include <vector>

class Model;

// A point that glides halfway to its target at each step, or jumps there
// once after a snap request.
struct CursorMotion {
  GameLib::Math::Vector2 current{0.f, 0.f};
  GameLib::Math::Vector2 target{0.f, 0.f};
  bool snap = true;

  void step();
  void snapNow();
  // Back to (0, 0); the next step jumps to the target.
  void restart();
};

class Window {
public:
  // One item: the widget, whether the cursor may rest on it and decide it,
  // and what selectedId gives for it.
  struct Widget {
    std::unique_ptr<::Widget::Widget> widget;
    bool enabled = false;
    int id = 0;
  };

  static constexpr int openingFrames = 8;
  // Ordinary items, items that cannot be chosen, captions.
  static constexpr unsigned itemColor = 0xffc0c0c0u;
  static constexpr unsigned disabledColor = 0xff808080u;
  static constexpr unsigned captionColor = 0xffffff80u;

  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // --- Items ---

  // Places the widget at the layout's position and appends it; the first
  // enabled item takes the cursor; the size grows to hold the item.
  ::Widget::Widget& addWidget(bool enabled, std::unique_ptr<::Widget::Widget> widget, int id);
  ::Widget::Text& addText(bool enabled, const char* text, int sizeIndex, unsigned argb, int id);
  // A line that cannot be chosen (id 0).
  ::Widget::Text& addLabel(const char* text, int sizeIndex, unsigned argb);
  ::Widget::Text& addItem(const char* text, int sizeIndex, unsigned argb, int id);
  // A picture item of the given extent that cannot be chosen (id 0).
  ::Widget::Picture& addPicture(const Model* model, const DrawState& state, float width, float height);
  // Deletes the items and the marks; the layout starts again at (0, 0) and
  // the size becomes 0 x 0. The cursor index, the opening and the placement
  // stay, so a refilled window does not open again.
  void clear();
  // clear, then every field back to its default: the window opens again.
  void reset();

  // --- Placement and size ---

  // The caption (colour 0xFFFFFF80) over the items; the box keeps its
  // centre or top-left corner as its anchor says.
  void setTitle(const char* text, int sizeIndex);
  void setCentre(float x, float y);
  void setTopLeft(float x, float y);
  void setSize(float w, float h);
  void growSize(float w, float h);
  void shrinkSize(float w, float h);
  // The visible height becomes the bottom of the n-th enabled item (from
  // 1), so n selectable rows show and the rest scroll; nothing with fewer.
  void fitRows(int n);

  // --- Geometry (logical screen units) ---

  float boxWidth() const;
  float boxHeight() const;
  // The box's left edge (t = 0) to its right edge (t = 1), its top edge
  // (t = 0) to its bottom edge (t = 1).
  float left(float t) const;
  float top(float t) const;
  // The content origin's y: the top edge below the caption.
  float contentTop() const;
  // The top-left corner of item i on the screen.
  float itemX(int i) const;
  float itemY(int i) const;
  // The whole item lies inside the content area.
  bool isItemVisible(int i) const;
  int visibleEnabledCount() const;

  // --- Cursor and choice ---

  // The cursor on the first enabled item whose id is id, else on the first
  // enabled item (no cursor without one).
  void selectById(int id);
  // Scroll 0 and the cursor on the first enabled item; the marks stay.
  void resetCursor();
  // The id of the first marked item, else of the item under the cursor; -1
  // for a window without items.
  int selectedId() const;
  bool hasCursor() const { return mHasCursor; }
  int cursor() const { return mCursor; }
  const std::vector<int>& chosen() const { return mChosen; }

  // One frame of input: 0, 1 (decided) or 2 (cancelled; only when
  // cancelAllowed and nothing is marked, with the sound "cursorCancel").
  // Without inputEnabled only cancel is read.
  int update(bool inputEnabled, bool cancelAllowed);
  // After a flush of the renderer (so the window covers what was queued
  // before): the frame, the scroll bar, the caption, the highlights, the
  // visible items and the cursor; during the opening only the growing frame.
  void draw() const;

  // --- Confirm windows ---

  // The question as a label, then "はい" (id 1) and "いいえ" (id 2), the
  // cursor on "はい", centred on the screen.
  void setConfirm(const char* text, bool cancelAllowed);
  // update, then draw: 1 for "はい", 2 for "いいえ", 0 while unanswered (a
  // cancel, when allowed, sounds but gives no answer). After an answer the
  // cursor is back on "はい".
  int runConfirm();
  // The same without drawing.
  int updateConfirm();
  bool confirmCancelAllowed() const { return mConfirmCancelAllowed; }

  // --- State ---

  int itemCount() const { return static_cast<int>(mItems.size()); }
  const Widget& item(int i) const { return mItems[static_cast<std::size_t>(i)]; }
  int openCounter() const { return mOpenCounter; }
  const GameLib::Math::Vector2& size() const { return mSize; }
  float scroll() const { return mScroll; }
  float contentHeight() const { return mContentHeight; }
  const MyString& caption() const { return mCaption; }
  float captionWidth() const { return mCaptionWidth; }
  float captionHeight() const { return mCaptionHeight; }
  const CursorMotion& cursorMotion() const { return mCursorMotion; }
  // Where the next item goes.
  TextCursor& layout() { return mLayout; }

  // --- Fields owners set ---

  // True: position is the box's centre in screen units; false: a 3D point
  // projected by the renderer at each use.
  bool screenPosition = true;
  GameLib::Math::Vector3 position{0.f, 0.f, 0.f};
  // What stays in place when the size or caption changes: 0 the centre, 1
  // the top-left corner, 2 nothing.
  int anchor = 1;
  // How many items decide may mark (1: a single choice).
  int maxChosen = 1;
  unsigned frameColor = 0xffffffffu;
  // 0 or 1: that player's buttons; -1: both.
  int player = -1;
  // 0: up and down only; 1: left and right move like up and down; 2: left
  // and right page by the visible selectable items.
  int moveMode = 2;
  // Draw the cursor and the marks.
  bool showCursor = true;
  // Translucent boxes over the cursor item and (blinking) the marked ones.
  bool highlight = false;

private:
  void setDefaults();
  GameLib::Math::Vector2 centre() const;
  // The cursor is on an item that is gone or cannot be chosen.
  void repairCursor();
  void takeCursorAtFirstEnabled();
  void move(int step, int count);
  void scrollToCursor();
  int chosenPosition(int index) const;

  std::vector<Widget> mItems;
  int mOpenCounter = 0;
  GameLib::Math::Vector2 mSize{0.f, 0.f};
  float mScroll = 0.f;
  float mContentHeight = 0.f;
  int mCursor = 0;
  TextCursor mLayout;
  std::vector<int> mChosen;
  MyString mCaption;
  float mCaptionHeight = 0.f;
  float mCaptionWidth = 0.f;
  int mCaptionSizeIndex = 0;
  unsigned mCaptionColor = 0xffffffffu;
  CursorMotion mCursorMotion;
  bool mHasCursor = false;
  bool mConfirmCancelAllowed = false;
};

// The toolkit's pictures, also used by other front-end screens:
// the system rectangle stretched to w x h with its top-left corner at
// (x, y), alpha-blended and coloured by the ARGB value;
void drawRect(float x, float y, float w, float h, unsigned argb);
// the system cursor at (x, y).
void drawCursor(float x, float y);

#endif
