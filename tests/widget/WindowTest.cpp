#include "util/text/Cp932.h"
#include "widget/WidgetTestSupport.h"

#include "support/PlayedSounds.h"
#include "support/SystemDataServices.h"
#include "widget/Window.h"

namespace {

using namespace WidgetTest;

class WindowTest : public WidgetFixture {
protected:
  // The updates of the opening, without input; the next update takes it.
  void open(Window& window) {
    release();
    for (int i = 0; i < Window::openingFrames - 1; ++i) {
      EXPECT_EQ(window.update(true, true), 0);
    }
  }
  // One update with the keys down (pressed anew when they were up).
  int step(Window& window, std::initializer_list<int> keys, bool cancelAllowed = false) {
    press(keys);
    return window.update(true, cancelAllowed);
  }
  // A press on a released button: release, then press.
  int tap(Window& window, int key, bool cancelAllowed = false) {
    step(window, {}, cancelAllowed);
    return step(window, {key}, cancelAllowed);
  }
  static void fill(Window& window, int count, int firstId = 0) {
    for (int i = 0; i < count; ++i) {
      window.addItem(("item" + std::to_string(i)).c_str(), 1, Window::itemColor, firstId + i);
    }
  }
  // The menus' sounds play from the running system data.
  void SetUp() override {
    WidgetFixture::SetUp();
    QmTest::startSystemData(services);
  }
  // Whether the sounds since the last call (or quiet) were the cancel alone.
  static bool cancelSounded() { return QmTest::takeSystemSounds() == QmTest::SoundNames{"cursorCancel"}; }
  static void quiet() { QmTest::forgetSystemSounds(); }
};

TEST_F(WindowTest, TheFirstSevenUpdatesIgnoreInputAndTheEighthTakesIt) {
  for (int n = 1; n <= Window::openingFrames; ++n) {
    Window window;
    fill(window, 2);
    release();
    for (int i = 1; i < n; ++i) {
      window.update(true, true);
    }
    EXPECT_EQ(step(window, {keyDecide}), n == Window::openingFrames ? 1 : 0) << n;
    quiet();
    Window other;
    fill(other, 2);
    release();
    for (int i = 1; i < n; ++i) {
      other.update(true, true);
    }
    EXPECT_EQ(step(other, {keyCancel}, true), n == Window::openingFrames ? 2 : 0) << n;
    EXPECT_EQ(cancelSounded(), n == Window::openingFrames) << n;
  }
}

TEST_F(WindowTest, TheOpeningGrowsTheFrameFromTheCentre) {
  Window window;
  window.addItem("ABC", 1, Window::itemColor, 5); // 30 x 20
  window.addLabel("label", 1, Window::itemColor);
  window.addItem("DE", 1, Window::itemColor, 6);
  window.setTopLeft(-100.f, 100.f);
  EXPECT_EQ(window.size(), GameLib::Math::Vector2(50.f, 60.f));
  EXPECT_EQ(window.boxWidth(), 58.f);
  EXPECT_EQ(window.left(0.5f), -71.f);
  EXPECT_EQ(window.top(0.5f), 70.f);

  release();
  for (int i = 0; i < 4; ++i) {
    window.update(true, false);
  }
  window.draw(); // e = 0.5: half the box, about the centre
  std::vector<Drawn> drawn = drawnPictures();
  ASSERT_EQ(drawn.size(), 9u);
  EXPECT_FLOAT_EQ(drawn[0].x, -71.f - 14.5f);
  EXPECT_FLOAT_EQ(drawn[0].y, 70.f + 15.f);
  EXPECT_FLOAT_EQ(drawn[4].sx, 29.f / 16.f);
  EXPECT_FLOAT_EQ(drawn[4].sy, 30.f / 16.f);
  EXPECT_TRUE(texts().empty());

  for (int i = 0; i < 4; ++i) {
    window.update(true, false);
  }
  window.draw();
  drawn = drawnPictures();
  ASSERT_EQ(drawn.size(), 10u); // the frame and the cursor
  EXPECT_FLOAT_EQ(drawn[0].x, -100.f);
  EXPECT_FLOAT_EQ(drawn[0].y, 100.f);
  EXPECT_FLOAT_EQ(drawn[4].sx, 58.f / 16.f);
  EXPECT_EQ(drawn[9].what, "cursor");
  EXPECT_FLOAT_EQ(drawn[9].x, -100.f); // at the first item, snapped
  EXPECT_FLOAT_EQ(drawn[9].y, 100.f);
  const std::vector<DrawnText> lines = drawnTexts();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "ABC");
  EXPECT_EQ(lines[0].x, -100.f);
  EXPECT_EQ(lines[0].y, 98.f); // two units below the item's top
  EXPECT_EQ(lines[2].text, "DE");
  EXPECT_EQ(lines[2].y, 58.f);
}

TEST_F(WindowTest, WithoutSelectableItemsOnlyCancelAnswers) {
  Window empty;
  EXPECT_EQ(empty.selectedId(), -1);
  Window window;
  window.addLabel("a", 1, Window::itemColor);
  window.addLabel("b", 1, Window::itemColor);
  open(window);
  EXPECT_FALSE(window.hasCursor());
  EXPECT_EQ(tap(window, keyDecide), 0);
  EXPECT_EQ(tap(window, keyDown), 0);
  EXPECT_EQ(window.cursor(), 0);
  quiet();
  EXPECT_EQ(tap(window, keyCancel, false), 0);
  EXPECT_FALSE(cancelSounded());
  EXPECT_EQ(tap(window, keyCancel, true), 2);
  EXPECT_TRUE(cancelSounded());
  EXPECT_EQ(empty.update(false, false), 0);
}

TEST_F(WindowTest, TheCursorSkipsLabelsRepeatsWhenHeldAndWraps) {
  Window window;
  window.moveMode = 0;
  window.addItem("A", 1, Window::itemColor, 10);
  window.addLabel("-", 1, Window::itemColor);
  window.addItem("C", 1, Window::itemColor, 12);
  window.addItem("D", 1, Window::itemColor, 13);
  open(window);
  // Held down: a move at the first pass, then every 4th pass from the 32nd.
  std::vector<int> cursors;
  for (int n = 1; n <= 40; ++n) {
    step(window, {keyDown});
    cursors.push_back(window.cursor());
  }
  EXPECT_EQ(cursors[0], 2);  // past the label
  EXPECT_EQ(cursors[30], 2); // still, on the 31st pass
  EXPECT_EQ(cursors[31], 3); // the 32nd
  EXPECT_EQ(cursors[35], 0); // the 36th wraps
  EXPECT_EQ(cursors[39], 2); // the 40th
  tap(window, keyUp);
  tap(window, keyUp);
  EXPECT_EQ(window.cursor(), 3); // up from the first wraps to the last
  EXPECT_EQ(window.selectedId(), 13);
  // Left and right do nothing in mode 0, move like up and down in mode 1.
  tap(window, keyRight);
  EXPECT_EQ(window.cursor(), 3);
  window.moveMode = 1;
  tap(window, keyRight);
  EXPECT_EQ(window.cursor(), 0);
  tap(window, keyLeft);
  EXPECT_EQ(window.cursor(), 3);
}

TEST_F(WindowTest, LeftAndRightPageWithoutWrapping) {
  Window window;
  fill(window, 6);
  window.fitRows(4);
  EXPECT_EQ(window.size().y, 80.f);
  EXPECT_EQ(window.visibleEnabledCount(), 4);
  open(window);
  tap(window, keyRight);
  EXPECT_EQ(window.cursor(), 4);
  tap(window, keyRight); // four more would leave the list: it stops at the last
  EXPECT_EQ(window.cursor(), 5);
  tap(window, keyDown); // down on the last wraps
  EXPECT_EQ(window.cursor(), 0);
  EXPECT_EQ(window.scroll(), 0.f);
  tap(window, keyLeft);
  EXPECT_EQ(window.cursor(), 0);
}

TEST_F(WindowTest, MultipleChoiceMarksUnmarksAndDecidesOnTheLastMark) {
  Window window;
  window.maxChosen = 3;
  window.highlight = true;
  fill(window, 5, 100);
  open(window);
  EXPECT_EQ(tap(window, keyDecide), 0); // marks item 0
  tap(window, keyDown);
  EXPECT_EQ(tap(window, keyDecide), 0); // marks item 1
  EXPECT_EQ(window.chosen(), (std::vector<int>{0, 1}));
  EXPECT_EQ(tap(window, keyDecide), 0); // unmarks item 1
  EXPECT_EQ(window.chosen(), (std::vector<int>{0}));
  tap(window, keyDown);
  tap(window, keyDecide); // marks item 2
  quiet();
  EXPECT_EQ(tap(window, keyCancel, true), 0); // takes back the last mark
  EXPECT_FALSE(cancelSounded());
  EXPECT_EQ(window.chosen(), (std::vector<int>{0}));
  tap(window, keyDecide);
  tap(window, keyDown);
  EXPECT_EQ(tap(window, keyDecide), 1); // the third mark decides
  EXPECT_EQ(window.selectedId(), 100);  // the first marked

  // The marks blink: two frames with a mark and a box each, two without.
  int marks[4];
  for (int i = 0; i < 4; ++i) {
    window.update(false, false);
    window.draw();
    marks[i] = static_cast<int>(drawnOf("cursor").size());
  }
  const int counter = window.openCounter();
  for (int i = 0; i < 4; ++i) {
    const bool on = ((counter - 3 + i) / 2) % 2 == 1;
    EXPECT_EQ(marks[i], on ? 3 : 1) << i; // the cursor, and the two marks
  }
}

TEST_F(WindowTest, TheCursorItemStaysInsideAndTheThumbEndsAtTheBottom) {
  Window window;
  fill(window, 10);
  window.fitRows(3); // 60 of 200
  window.setTopLeft(0.f, 0.f);
  open(window);
  for (int n = 0; n < 9; ++n) {
    tap(window, keyDown);
    ASSERT_TRUE(window.isItemVisible(window.cursor())) << n;
  }
  EXPECT_EQ(window.cursor(), 9);
  EXPECT_EQ(window.scroll(), 140.f);
  window.draw();
  const std::vector<Drawn> bars = drawnOf("rect");
  ASSERT_EQ(bars.size(), 2u);
  const float track = bars[0].y - bars[0].sy * 32.f;
  const float thumb = bars[1].y - bars[1].sy * 32.f;
  EXPECT_FLOAT_EQ(bars[0].y, window.contentTop());
  EXPECT_FLOAT_EQ(track, window.contentTop() - 60.f);
  EXPECT_FLOAT_EQ(thumb, track);
  EXPECT_FLOAT_EQ(bars[1].sy * 32.f, 60.f * 60.f / 200.f);
  EXPECT_FLOAT_EQ(bars[0].x, window.left(0.f) + window.size().x);
  // Only the three lines in view are drawn.
  EXPECT_EQ(texts(), (std::vector<std::string>{"item7", "item8", "item9"}));
}

TEST_F(WindowTest, AnItemTallerThanTheContentIsNeverDrawn) {
  Window window;
  window.addItem("short", 1, Window::itemColor, 0);
  window.addItem("tall\n2\n3\n4", 1, Window::itemColor, 1);
  window.fitRows(1);
  open(window);
  tap(window, keyDown);
  EXPECT_EQ(window.cursor(), 1);
  window.draw();
  EXPECT_TRUE(texts().empty());
}

TEST_F(WindowTest, ACaptionKeepsTheAnchorInPlace) {
  Window centred;
  fill(centred, 2);
  centred.setCentre(10.f, 20.f);
  centred.setTitle("a much longer caption", 1);
  EXPECT_EQ(centred.left(0.5f), 10.f);
  EXPECT_EQ(centred.top(0.5f), 20.f);
  EXPECT_EQ(centred.boxWidth(), 210.f);
  EXPECT_EQ(centred.boxHeight(), 60.f);

  Window cornered;
  fill(cornered, 2);
  cornered.setTopLeft(-100.f, 50.f);
  cornered.setTitle("a much longer caption", 1);
  EXPECT_EQ(cornered.left(0.f), -100.f);
  EXPECT_EQ(cornered.top(0.f), 50.f);
  EXPECT_EQ(cornered.contentTop(), 30.f);
  EXPECT_EQ(cornered.itemY(0), 30.f);

  open(cornered);
  cornered.update(true, false);
  cornered.draw();
  const std::vector<DrawnText> lines = drawnTexts();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "a much longer caption");
  EXPECT_EQ(lines[0].x, -100.f);
  EXPECT_EQ(lines[0].y, 50.f);
  EXPECT_EQ(lines[0].color, 0xffffffffu); // yellowish: shaded down from white
}

TEST_F(WindowTest, ARefilledWindowKeepsItsCursorOrFindsTheNearestSelectableItem) {
  Window window;
  fill(window, 5);
  open(window);
  tap(window, keyDown);
  tap(window, keyDown);
  tap(window, keyDown);
  ASSERT_EQ(window.cursor(), 3);
  release();
  window.clear();
  fill(window, 5);
  window.update(true, false);
  EXPECT_EQ(window.cursor(), 3); // no new opening either
  EXPECT_GE(window.openCounter(), Window::openingFrames);
  window.clear();
  fill(window, 2);
  window.addLabel("x", 1, Window::itemColor);
  window.update(true, false);
  EXPECT_EQ(window.cursor(), 1); // back from past the end to the last selectable
  EXPECT_TRUE(window.hasCursor());
  window.clear();
  window.update(true, false);
  EXPECT_FALSE(window.hasCursor());
  EXPECT_EQ(window.selectedId(), -1);
}

} // namespace
