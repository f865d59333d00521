/*
 * Drives StageSelect frame by frame over a new-game campaign and checks its windows, clear marks,
 * records panel and end result. A test first writes clears, the loss count or the last stage into
 * the campaign, then builds the screen, which takes its lines and cursor from them. Frames go
 * through the fixture's helpers: the opening frames must pass before a key counts, and a frame
 * returning 1 means the screen is done. The outcome is then read from the screen and from the
 * campaign, which outlives it.
 */
#include "frontend/ScreenTestSupport.h"
#include "util/text/Cp932.h"

#include "data/definition/Stage.h"
#include "frontend/StageSelect.h"
#include "render/container/Container.h"
#include "support/HaltCatcher.h"

#include <algorithm>

namespace {

using namespace ScreenTest;

class StageSelectTest : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Loaded after the base fixture has set up the picture files and services, and released before
    // they are torn down.
    marks.load(StageSelect::clearMarksPath);
  }
  void TearDown() override {
    marks.release();
    ScreenFixture::TearDown();
  }
  // A clear of a stage for one player: with bombs (state 1) or without (2).
  void recordClear(const char* stageName, int difficulty, bool noBomb, unsigned time = 3000) {
    // The time is in frames at 60 a second, so the default 3000 is 50 seconds. The 1 is the player
    // count, so the two-player records stay empty.
    campaign().stageRecords().update(stage(stageName), 1, difficulty, time, noBomb);
  }
  // The clear marks of a stage window line, by model name.
  std::vector<std::string> marksOf(const Window& window, int line) {
    std::vector<std::string> out;
    int lineIndex = -1;
    for (int i = 0; i < window.itemCount(); ++i) {
      if (window.item(i).enabled) {
        ++lineIndex;
        continue;
      }
      const auto* picture = dynamic_cast<const Widget::Picture*>(window.item(i).widget.get());
      if (picture && lineIndex == line) {
        for (const char* name : {"ノーボムクリア"_sj, "クリア"_sj, "未クリア"_sj}) {
          if (picture->model() == marks.model(name)) {
            out.push_back(name);
          }
        }
      }
    }
    return out;
  }

  // Loaded from the path StageSelect itself names, so that marksOf can tell a picture's model by
  // comparing it with these.
  Container marks;
};

TEST_F(StageSelectTest, StagesAfterTheLastOpenOneAreNotListedAndClosedOnesCannotBeChosen) {
  {
    StageSelect select(campaign());
    EXPECT_EQ(itemTexts(select.stageWindow()), (std::vector<std::string>{"葦の渡し"_sj}));
  }
  // 1-2-4 cleared but not 1-1-4: 1-2-4 stays closed while the extra stage
  // after it opens.
  recordClear("1-2-4", 1, false);
  StageSelect select(campaign());
  EXPECT_EQ(itemTexts(select.stageWindow()), (std::vector<std::string>{"葦の渡し"_sj, "？？？？"_sj, "夜の葦原"_sj}));
  EXPECT_EQ(enabledIds(select.stageWindow()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(select.stageWindow().caption(), "StageSelect");
  EXPECT_EQ(select.stageWindow().left(0.f), -320.f);
  EXPECT_EQ(select.stageWindow().top(0.f), 240.f);

  openWindow(select);
  tapOn(select, keyDown);
  ASSERT_EQ(select.stageWindow().selectedId(), 1);
  // The line can hold the cursor but decide is refused: no difficulty window, and the screen goes
  // on. The campaign still remembers the cursor's place, 1.
  EXPECT_EQ(tapOn(select, keyDecide), 0);
  EXPECT_EQ(select.difficultyWindow(), nullptr);
  EXPECT_EQ(campaign().lastStage(), 1);
}

TEST_F(StageSelectTest, MarksShowEachOfferedDifficultysClearState) {
  recordClear("1-1-4", 1, true);  // NORMAL without bombs
  recordClear("1-1-4", 2, false); // HARD with bombs
  {
    StageSelect select(campaign());
    EXPECT_EQ(marksOf(select.stageWindow(), 0), (std::vector<std::string>{"ノーボムクリア"_sj, "クリア"_sj}));
    // Without a record: only "未クリア", from column 320 on the title's line.
    EXPECT_EQ(marksOf(select.stageWindow(), 1), (std::vector<std::string>{"未クリア"_sj, "未クリア"_sj}));
    const Window& window = select.stageWindow();
    EXPECT_EQ(window.item(1).widget->x, 320.f);
    EXPECT_EQ(window.item(2).widget->x, 340.f);
    EXPECT_EQ(window.item(1).widget->y, window.item(0).widget->y);
    // y grows upwards, so the next title, one line lower, is 20 less.
    EXPECT_EQ(window.item(3).widget->y, window.item(0).widget->y - 20.f);
  }
  // Once a battle has been lost EASY is offered as well; an extra stage has
  // one mark.
  campaign().flags().findInteger("loseCount") = 1;
  recordClear("1-2-4", 1, false);
  StageSelect select(campaign());
  EXPECT_EQ(marksOf(select.stageWindow(), 0),
            (std::vector<std::string>{"未クリア"_sj, "ノーボムクリア"_sj, "クリア"_sj}));
  EXPECT_EQ(marksOf(select.stageWindow(), 2), (std::vector<std::string>{"未クリア"_sj}));
}

TEST_F(StageSelectTest, TheDifficultyWindowOffersTheCampaignsRangeAndOpensOnItsDifficulty) {
  struct Case {
    int loseCount;
    int difficulty;
    std::vector<std::string> offered;
    int cursor;
  };
  // The cursor column is an item id, which is the difficulty itself and not the row: HARD is 2
  // even as the second of two rows. In the first case the campaign's 0 (EASY) is not offered, so
  // the cursor moves up to 1.
  const Case cases[] = {
      {0, 0, {"NORMAL", "HARD"}, 1},
      {0, 2, {"NORMAL", "HARD"}, 2},
      {1, 0, {"EASY", "NORMAL", "HARD"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loseCount * 10 + c.difficulty);
    campaign().flags().findInteger("loseCount") = c.loseCount;
    campaign().setDifficulty(c.difficulty);
    StageSelect select(campaign());
    openWindow(select);
    tapOn(select, keyDecide);
    ASSERT_NE(select.difficultyWindow(), nullptr);
    EXPECT_EQ(itemTexts(*select.difficultyWindow()), c.offered);
    EXPECT_EQ(select.difficultyWindow()->caption(), "難易度選択"_sj);
    EXPECT_EQ(select.difficultyWindow()->selectedId(), c.cursor);
    // left(0.5f) is the window's middle, so 0 means it is centred across the screen.
    EXPECT_EQ(select.difficultyWindow()->left(0.5f), 0.f);
  }
}

TEST_F(StageSelectTest, ChoosingFadesOutAndFinishesOnTheSixtyFirstFrame) {
  StageSelect select(campaign());
  openWindow(select);
  tapOn(select, keyDecide);
  opening([&] { frame(select); });
  // Cancel goes back to the stages; the next decide opens the window anew.
  tapOn(select, keyCancel);
  EXPECT_EQ(select.difficultyWindow(), nullptr);
  tapOn(select, keyDecide);
  opening([&] { frame(select); });
  EXPECT_EQ(tapOn(select, keyDecide), 0);
  ASSERT_TRUE(select.isClosing());
  EXPECT_EQ(select.selectedStage(), &stage("1-1-4"));
  EXPECT_EQ(select.selectedDifficulty(), 1);

  // The frame of the decide is not counted. The next closingFrames frames return 0, and only the
  // one after them returns 1.
  for (int i = 1; i <= StageSelect::closingFrames; ++i) {
    renderer().beginFrame();
    ASSERT_EQ(frame(select), 0) << i;
  }
  // Faded to black by then.
  EXPECT_EQ(renderer().brightness(), 0.f);
  EXPECT_EQ(frame(select), 1);
}

TEST_F(StageSelectTest, AnExtraStageGoesStraightToTheClosingAtDifficultyZero) {
  recordClear("1-1-4", 1, false);
  recordClear("1-2-4", 1, false);
  // Set before the screen is built, since the cursor is placed then. Difficulty 2 makes sure that
  // the 0 expected below comes from the extra stage and not from the campaign.
  campaign().setLastStage(2);
  campaign().setDifficulty(2);
  StageSelect select(campaign());
  ASSERT_EQ(select.stageWindow().selectedId(), 2);
  openWindow(select);
  tapOn(select, keyDecide);
  release();
  frame(select);
  EXPECT_TRUE(select.isClosing());
  EXPECT_EQ(select.selectedStage(), &stage("EX-1"));
  EXPECT_EQ(select.selectedDifficulty(), 0);
}

TEST_F(StageSelectTest, CancelFinishesWithoutAStageAndTheCursorIsRememberedForNextTime) {
  // Clearing 1-1-4 opens 1-2-4, which gives the cursor a second line to move to.
  recordClear("1-1-4", 1, false);
  {
    StageSelect select(campaign());
    openWindow(select);
    tapOn(select, keyDown);
    // Cancel on the stage window ends the screen in the same frame, without the fade; the null
    // stage is what tells it from a choice.
    EXPECT_EQ(tapOn(select, keyCancel), 1);
    EXPECT_EQ(select.selectedStage(), nullptr);
  }
  EXPECT_EQ(campaign().lastStage(), 1);
  StageSelect again(campaign());
  EXPECT_EQ(again.stageWindow().selectedId(), 1);
}

TEST_F(StageSelectTest, TheRecordsPanelShowsBestTimesOfAStageWithARecord) {
  const auto panelTexts = [&](const char* stageName) {
    forgetDrawn();
    StageSelect::drawRecords(stage(stageName), true, campaign(), 100.f, 200.f);
    return texts();
  };
  EXPECT_TRUE(panelTexts("1-1-4").empty());

  recordClear("1-1-4", 1, false, 3000); // 50 seconds
  // A clear without bombs goes to the ★ row only, so HARD's plain 1P row keeps its dashes. 3600
  // frames make 01:00.00.
  recordClear("1-1-4", 2, true, 3600);
  const std::vector<std::string> normal = {"NORMAL ", "  1P   00:50.00", "  1P★ --:--.--"_sj, "  2P   --:--.--",
                                           "  2P★ --:--.--"_sj};
  const std::vector<std::string> hard = {"HARD   ", "  1P   --:--.--", "  1P★ 01:00.00"_sj, "  2P   --:--.--",
                                         "  2P★ --:--.--"_sj};
  std::vector<std::string> both = normal;
  both.insert(both.end(), hard.begin(), hard.end());
  EXPECT_EQ(panelTexts("1-1-4"), both);

  // A closed stage has no panel.
  forgetDrawn();
  StageSelect::drawRecords(stage("1-1-4"), false, campaign(), 100.f, 200.f);
  EXPECT_TRUE(texts().empty());
}

// A panel of two difficulties is 67 columns of font 1 (670 units): beside
// the sample's stage window it would run off the screen, so it stands under
// the window, whole; a window with room beside it keeps it there.
TEST_F(StageSelectTest, TheRecordsPanelStandsUnderTheStageWindowWhenItHasNoRoomBesideIt) {
  recordClear("1-1-4", 1, false, 3000);
  StageSelect select(campaign());
  openWindow(select);
  const Window& window = select.stageWindow();
  forgetDrawn();
  frame(select);
  float right = -400.f;
  const DrawnText* first = nullptr;
  // Kept in a local because first points into it.
  const std::vector<DrawnText> drawn = drawnTexts();
  for (const DrawnText& text : drawn) {
    if (text.text == "NORMAL ") {
      first = &text;
    }
    // One column per byte (a two-byte character is two columns wide).
    right = std::max(right, text.x + 10.f * static_cast<float>(text.text.size()));
  }
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->x, window.left(0.f));
  EXPECT_FLOAT_EQ(first->y, window.top(1.f) - 4.f); // the test frame's padding y
  EXPECT_LE(right, 400.f);

  Window narrow;
  narrow.addText(true, "1-1-4", 1, Window::itemColor, 0);
  // Beside a window the panel would end at its right edge + 8 + 670, which stays within 400 only
  // if that edge is at -278 or less. Starting at -760 leaves 482 units for this window's width;
  // the sample's starts at -320 and its marks alone reach 340 units in.
  narrow.setTopLeft(-760.f, 240.f);
  EXPECT_EQ(StageSelect::recordsCorner(stage("1-1-4"), true, campaign(), narrow),
            GameLib::Math::Vector2(narrow.left(1.f) + 8.f, narrow.top(0.f)));
  EXPECT_EQ(StageSelect::recordsCorner(stage("1-1-4"), true, campaign(), window),
            GameLib::Math::Vector2(window.left(0.f), window.top(1.f) - 4.f));
}

TEST_F(StageSelectTest, AnEmptyStageListHalts) {
  QmTest::writeText("arc/data/stage/list.txt", "");
  data().stage.clear();
  // The halt comes from the constructor, before any frame is run, and must name the list file.
  const std::string message = QmTest::haltMessageOf([&] { StageSelect select(campaign()); });
  EXPECT_NE(message.find("arc/data/stage/list.txt"), std::string::npos) << message;
}

} // namespace
