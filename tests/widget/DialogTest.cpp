#include "util/text/Cp932.h"
#include "widget/WidgetTestSupport.h"

#include "support/PlayedSounds.h"
#include "support/SystemDataServices.h"
#include "widget/Dialogs.h"
#include "widget/NumberInput.h"

#include <climits>

namespace {

using namespace WidgetTest;

class DialogTest : public WidgetFixture {
protected:
  // The menus' sounds play from the running system data.
  void SetUp() override {
    WidgetFixture::SetUp();
    QmTest::startSystemData(services);
  }
  // Whether the sounds since the last call (or quiet) were the cancel alone.
  static bool cancelSounded() { return QmTest::takeSystemSounds() == QmTest::SoundNames{"cursorCancel"}; }
  static void quiet() { QmTest::forgetSystemSounds(); }
};

TEST_F(DialogTest, AConfirmAnswersOnlyYesOrNoAndOpensOnYesAgain) {
  Window question;
  question.setConfirm("終わりますか？"_sj, true);
  ASSERT_EQ(question.itemCount(), 3);
  EXPECT_EQ(question.selectedId(), 1);
  EXPECT_EQ(question.left(0.5f), 0.f);
  EXPECT_EQ(question.top(0.5f), 0.f);
  release();
  for (int i = 0; i < Window::openingFrames - 1; ++i) {
    EXPECT_EQ(question.runConfirm(), 0);
  }
  forgetDrawn();
  quiet();
  press({keyCancel});
  EXPECT_EQ(question.runConfirm(), 0); // sounds, but the question stays
  EXPECT_TRUE(cancelSounded());
  EXPECT_EQ(texts(), (std::vector<std::string>{"終わりますか？"_sj, "はい"_sj, "いいえ"_sj}));
  release();
  question.runConfirm();
  press({keyDown});
  question.runConfirm();
  release();
  question.runConfirm();
  press({keyDecide});
  EXPECT_EQ(question.runConfirm(), 2); // "いいえ"
  EXPECT_EQ(question.selectedId(), 1); // back on "はい" for the next question
  release();
  question.updateConfirm();
  press({keyDecide});
  EXPECT_EQ(question.updateConfirm(), 1);

  // Without cancel, a cancel makes no sound.
  Window strict;
  strict.setConfirm("q", false);
  release();
  for (int i = 0; i < Window::openingFrames - 1; ++i) {
    strict.updateConfirm();
  }
  quiet();
  press({keyCancel});
  EXPECT_EQ(strict.updateConfirm(), 0);
  EXPECT_FALSE(cancelSounded());
}

TEST_F(DialogTest, MessagesShowOneAtATimeEachClosedByItsOwnPress) {
  WindowList messages;
  messages.addMessage("first");
  messages.addMessage("second");
  messages.addMessage("third");
  ASSERT_EQ(messages.count(), 3);
  release();
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(messages.updateMessages(), 0);
  }
  EXPECT_EQ(messages.count(), 3);
  forgetDrawn();
  messages.updateMessages();
  EXPECT_EQ(texts(), (std::vector<std::string>{"first"}));
  press({keyDecide});
  messages.updateMessages();
  EXPECT_EQ(messages.count(), 2);
  // The next one opens with an opening of its own.
  release();
  messages.updateMessages();
  EXPECT_EQ(messages.first()->value->openCounter(), 1);
  // Held: one more at the 32nd pass and every 4th after it.
  std::vector<int> left;
  for (int n = 1; n <= 36; ++n) {
    press({keyDecide});
    messages.updateMessages();
    left.push_back(messages.count());
  }
  EXPECT_EQ(left[0], 1); // the press closed "second"
  EXPECT_EQ(left[30], 1);
  EXPECT_EQ(left[31], 0); // the 32nd pass closed "third"
  EXPECT_EQ(messages.updateMessages(), 1);
}

TEST_F(DialogTest, TheNoticeQueueLinksAndUnlinksItsNodes) {
  WindowQueue queue;
  EXPECT_TRUE(queue.isEmpty());
  queue.pushBack().addLabel("a", 1, Window::itemColor);
  queue.pushBack().addLabel("b", 1, Window::itemColor);
  queue.pushBack().addLabel("c", 1, Window::itemColor);
  WindowQueue::Node* a = queue.head();
  WindowQueue::Node* b = a->next;
  WindowQueue::Node* c = queue.tail();
  ASSERT_EQ(b->next, c);
  EXPECT_EQ(c->previous, b);
  EXPECT_EQ(b->window->itemCount(), 1);
  EXPECT_TRUE(b->owned);
  queue.erase(b);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->previous, a);
  queue.unlink(a);
  EXPECT_EQ(queue.head(), c);
  EXPECT_EQ(c->previous, nullptr);
  EXPECT_EQ(a->next, nullptr);
  // The window of a node no longer owning it outlives the node.
  Window* kept = a->window;
  a->owned = false;
  delete a;
  EXPECT_EQ(kept->itemCount(), 1);
  delete kept;
  queue.erase(c);
  EXPECT_TRUE(queue.isEmpty());
  EXPECT_EQ(queue.tail(), nullptr);
  queue.pushBack();
  queue.pushBack();
  queue.clear();
  EXPECT_TRUE(queue.isEmpty());
}

class NumberInputTest : public DialogTest {
protected:
  // One update with the keys, after a release so that they count as pressed.
  int tap(NumberInput& input, std::initializer_list<int> keys) {
    release();
    input.update();
    press(keys);
    return input.update();
  }
};

TEST_F(NumberInputTest, StepsByTheSelectedDigitAndClampsToTheRange) {
  NumberInput input(200, 250, 0);
  EXPECT_EQ(input.digits(), 3);
  EXPECT_EQ(input.size(), GameLib::Math::Vector2(39.f, 26.f));
  EXPECT_EQ(input.topLeft(), GameLib::Math::Vector2(-19.5f, 13.f));
  EXPECT_FLOAT_EQ(input.cursor().current.x, 13.f); // under the ones digit
  tap(input, {keyLeft});
  tap(input, {keyLeft});
  EXPECT_EQ(input.digit(), 2);
  tap(input, {keyLeft}); // there is no fourth digit
  EXPECT_EQ(input.digit(), 2);
  tap(input, {keyUp});
  EXPECT_EQ(input.value(), 250);
  tap(input, {keyDown});
  tap(input, {keyDown});
  EXPECT_EQ(input.value(), 50);
  tap(input, {keyDown});
  EXPECT_EQ(input.value(), 0);
  tap(input, {keyRight});
  EXPECT_EQ(input.digit(), 1);
  tap(input, {keyUp});
  EXPECT_EQ(input.value(), 10);
  EXPECT_EQ(tap(input, {keyDecide}), 1);
  EXPECT_EQ(tap(input, {keyCancel}), 2);
  // The cursor glides to the tens digit: halfway each update.
  EXPECT_FLOAT_EQ(input.cursor().target.x, 0.f);
}

TEST_F(NumberInputTest, TheDigitsCountTheMinusSignAndTheStepNeverWraps) {
  NumberInput negative(-50, -5, -999);
  EXPECT_EQ(negative.digits(), 2);
  negative.update();
  EXPECT_EQ(negative.value(), -50); // within the range
  NumberInput large(INT_MAX - 5, INT_MAX, INT_MIN);
  EXPECT_EQ(large.digits(), 10);
  for (int i = 0; i < 9; ++i) {
    tap(large, {keyLeft});
  }
  EXPECT_EQ(large.digit(), 9);
  tap(large, {keyUp});
  EXPECT_EQ(large.value(), INT_MAX);
  tap(large, {keyDown});
  tap(large, {keyDown});
  tap(large, {keyDown});
  EXPECT_EQ(large.value(), INT_MAX - 3000000000LL);
  NumberInput unclamped(900, 250, 0);
  EXPECT_EQ(unclamped.value(), 900); // until the first update
  unclamped.update();
  EXPECT_EQ(unclamped.value(), 250);
}

TEST_F(NumberInputTest, TheStripShowsTheValueWithZerosInAFrame) {
  NumberInput input(7, 250, 0);
  input.setCentre(100.f, 50.f);
  release();
  input.update();
  input.draw();
  const std::vector<Drawn> drawn = drawnPictures();
  ASSERT_EQ(drawn.size(), 10u);
  EXPECT_FLOAT_EQ(drawn[0].x, 80.5f);
  EXPECT_FLOAT_EQ(drawn[0].y, 63.f);
  EXPECT_EQ(drawn[9].what, "cursor");
  const std::vector<DrawnText> lines = drawnTexts();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "007");
  EXPECT_EQ(lines[0].x, 80.f); // text starts on whole pixels
  EXPECT_EQ(lines[0].y, 63.f);
}

} // namespace
