// The battle's phases driven by the keyboard as a player drives them: the
// pause menu (resume, the options screen, give up, retry), the end and fail
// scripts that name their own mission command, and a retry that starts the
// stage again on a fresh world.

#include "battle/BattlePhases.h"
#include "battle/BattleTestSupport.h"
#include "data/config/Config.h"
#include "widget/ConfigScreen.h"
#include "widget/Widget.h"
#include "widget/Window.h"

#include <string>
#include <vector>

using namespace BattleTest;

class BattlePhaseTest : public BattleFixture {
protected:
  void SetUp() override {
    BattleFixture::SetUp();
    services.create<Config>();
  }

  // A press of one key: a frame with no key, then one with it.
  void tap(int key) {
    step(1);
    step(1, {key});
  }
  const BattleStuff::Pause* pause() { return dynamic_cast<const BattleStuff::Pause*>(ownBattle->firstPhase()); }
  // The pause key, then the frames the menu needs before it takes input.
  void openPause() {
    tap(keyPause);
    ASSERT_NE(pause(), nullptr);
    step(Window::openingFrames);
  }
  // The menu's item below the cursor by that many rows, decided.
  void choose(int rowsDown) {
    for (int i = 0; i < rowsDown; ++i) {
      tap(keyDown);
    }
    tap(keyFire);
  }
  // The confirm window's "はい" (its first item).
  void confirmYes() {
    ASSERT_NE(pause()->confirm(), nullptr);
    step(Window::openingFrames);
    tap(keyFire);
  }
  static std::vector<std::string> texts(const Window& window) {
    std::vector<std::string> out;
    for (int i = 0; i < window.itemCount(); ++i) {
      if (const auto* text = dynamic_cast<const Widget::Text*>(window.item(i).widget.get())) {
        out.push_back(text->text());
      }
    }
    return out;
  }
  int variable(const char* name) { return ownBattle->flags().findInteger(name); }
};

// While the menu is up nothing moves or is counted; "再開" closes it 33
// frames later and play goes on from where it stood.
TEST_F(BattlePhaseTest, PauseFreezesThePlayAndResumeClosesIt) {
  Battle& battle = startBattle("1-1-4");
  step(30, {keyRight});
  Unit* crab = firstUnit(Unit::CharaKind, 1);
  ASSERT_NE(crab, nullptr);
  openPause();
  EXPECT_EQ(texts(pause()->menu()),
            (std::vector<std::string>{"難易度NORMAL"_sj, "再開"_sj, "再出撃"_sj, "ギブアップ"_sj, "設定"_sj}));
  const int frames = battle.frameCount();
  const float crabX = crab->position().x;
  step(60);
  EXPECT_EQ(battle.frameCount(), frames);
  EXPECT_FLOAT_EQ(crab->position().x, crabX);
  tap(keyPause); // a second pause opens nothing
  EXPECT_EQ(battle.phaseCount(), 1);

  choose(0); // "再開"
  EXPECT_TRUE(pause()->isClosing());
  step(32);
  EXPECT_NE(pause(), nullptr);
  step(1);
  EXPECT_EQ(battle.phaseCount(), 0);
  step(10);
  EXPECT_EQ(battle.frameCount(), frames + 10);
  EXPECT_EQ(campaign->flags().findInteger("escapeCount"), 0);
}

// "設定" opens the options screen over the frozen battle; its "戻る" closes
// it and the pause menu takes input again (cancel then closes the pause).
TEST_F(BattlePhaseTest, SettingsOpenTheOptionsScreenAndBackReturnsToThePauseMenu) {
  Battle& battle = startBattle("1-1-4");
  openPause();
  choose(3);
  ASSERT_NE(pause()->options(), nullptr);
  EXPECT_EQ(pause()->options()->cursor(), ConfigScreen::back);
  const int frames = battle.frameCount();
  step(20);
  EXPECT_EQ(battle.frameCount(), frames);
  tap(keyFire);
  EXPECT_EQ(pause()->options(), nullptr);
  EXPECT_FALSE(pause()->isClosing());
  tap(keyBomb); // cancel
  EXPECT_TRUE(pause()->isClosing());
}

// "ギブアップ", "本当に？" answered "はい": escapeCount + 1 at once, the pause
// hands over to the give-up phase in the same pass, and the battle ends
// given up; "いいえ" keeps the menu.
TEST_F(BattlePhaseTest, GivingUpFromThePauseMenuEndsTheBattleGivenUp) {
  Battle& battle = startBattle("1-1-4");
  openPause();
  choose(2);
  ASSERT_NE(pause()->confirm(), nullptr);
  step(Window::openingFrames);
  tap(keyDown);
  tap(keyFire); // "いいえ"
  ASSERT_NE(pause(), nullptr);
  EXPECT_EQ(pause()->confirm(), nullptr);
  EXPECT_EQ(battle.phaseCount(), 1);

  tap(keyFire); // the cursor stays on "ギブアップ"
  confirmYes();
  EXPECT_EQ(campaign->flags().findInteger("escapeCount"), 1);
  ASSERT_EQ(battle.phaseCount(), 1);
  EXPECT_NE(dynamic_cast<const BattleStuff::Escape*>(battle.firstPhase()), nullptr);
  int passes = 0;
  while (lastResult == 0 && passes < 100) {
    step(1);
    ++passes;
  }
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(battle.result(), Battle::Escaped);
  EXPECT_EQ(campaign->flags().findInteger("loseCount"), 0);
  EXPECT_EQ(campaign->flags().findInteger("winCount"), 0);
}

// "再出撃" confirmed: after the fade the stage starts again on a fresh world:
// new units where the start block puts them, the battle variables at 0, the
// spoils empty, "battleCount" + 1, and no prologue.
TEST_F(BattlePhaseTest, RetryFromThePauseMenuRestartsOnAFreshWorld) {
  Battle& battle = startBattle("1-1-4");
  EXPECT_EQ(battle.enemyUnitNumber(), 3);
  step(60, {keyFire, keyUp});
  firstUnit(Unit::CharaKind, 1)->setHp(0);
  step(1);
  ASSERT_EQ(battle.enemyUnitNumber(), 2);
  ASSERT_EQ(*battle.boundFlags().destroyEnemyCount, 1);
  battle.spoils().money = 50;
  const Unit* oldPlayer = firstUnit(Unit::PlayerKind);
  const int oldSerial = oldPlayer->object()->serial();
  const float startY = battle.map().pointPosition(0, "test").y;
  ASSERT_NE(oldPlayer->position().y, startY);

  openPause();
  choose(1);
  confirmYes();
  ASSERT_NE(dynamic_cast<const BattleStuff::Retry*>(battle.firstPhase()), nullptr);
  for (int i = 0; i < 40 && battle.hasPhase(); ++i) {
    step(1);
  }
  EXPECT_FALSE(battle.hasPhase());
  EXPECT_TRUE(battle.isPrologueDone());
  EXPECT_EQ(campaign->flags().findInteger("battleCount"), 2);
  EXPECT_EQ(campaign->flags().findInteger("escapeCount"), 0);
  EXPECT_EQ(battle.enemyUnitNumber(), 3);
  EXPECT_EQ(unitCount(Unit::PlayerKind), 1);
  EXPECT_EQ(*battle.boundFlags().destroyEnemyCount, 0);
  EXPECT_EQ(variable("wave"), 0);
  EXPECT_EQ(battle.spoils().money, 0);
  const Unit* player = firstUnit(Unit::PlayerKind);
  EXPECT_GT(player->object()->serial(), oldSerial);
  EXPECT_FLOAT_EQ(player->position().y, startY);
  step(5);
  EXPECT_EQ(battle.frameCount(), 5);
}

// An end or fail script that names its own mission command does not enter
// it again: one phase, one count.
TEST_F(BattlePhaseTest, MissionCommandsInsideTheirOwnScriptDoNothing) {
  struct Case {
    const char* blocks;
    bool complete;
    const char* counter;
  };
  for (const Case& c : {Case{"end{missionComplete{}missionFailed{}}", true, "winCount"},
                        Case{"fail{missionFailed{}missionComplete{}}", false, "loseCount"}}) {
    SCOPED_TRACE(c.blocks);
    campaign->flags().findInteger("winCount") = 0;
    campaign->flags().findInteger("loseCount") = 0;
    Battle& battle = startBattle(testStage(stageText(c.blocks)));
    battle.createPlayers(*campaign, 0);
    if (c.complete) {
      battle.missionComplete(*campaign);
    } else {
      battle.missionFailed(*campaign);
    }
    EXPECT_EQ(battle.phaseCount(), 1);
    EXPECT_EQ(campaign->flags().findInteger(c.counter), 1);
    EXPECT_EQ(campaign->flags().findInteger(c.complete ? "loseCount" : "winCount"), 0);
  }
}

// With the player gone the battle fails: the failed menu takes no input for
// its first 248 passes (241 before it shows, then its opening); a choice
// fades out for 60 passes, then gives up (lost) or starts again.
TEST_F(BattlePhaseTest, TheFailedMenuWaitsThenRetriesOrGivesUp) {
  for (const bool giveUp : {false, true}) {
    SCOPED_TRACE(giveUp ? "give up" : "retry");
    campaign->flags().findInteger("battleCount") = 0;
    campaign->flags().findInteger("loseCount") = 0;
    Battle& battle = startBattle(testStage(stageText("start{createPlayer{position 0;}}")));
    firstUnit(Unit::PlayerKind)->setHp(0);
    step(2);
    const auto* failed = dynamic_cast<const BattleStuff::Failed*>(battle.firstPhase());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(campaign->flags().findInteger("loseCount"), 1);
    // Pressed on every other pass: nothing before the menu takes input
    // (a choice would fade the battle out).
    while (failed->time() < 247) {
      tap(keyFire);
      ASSERT_EQ(battle.fade().target(), 1.f) << failed->time();
    }
    if (giveUp) {
      step(2);
      tap(keyDown);
    }
    tap(keyFire);
    EXPECT_EQ(battle.fade().target(), 0.f);
    int passes = 0;
    while (passes < 100 && !battle.isPhaseEnded() && !battle.isRetryRequested()) {
      step(1);
      ++passes;
    }
    EXPECT_EQ(passes, 60);
    if (giveUp) {
      EXPECT_TRUE(battle.isPhaseEnded());
      EXPECT_FALSE(battle.isRetryRequested());
      step(2);
      EXPECT_EQ(lastResult, 1);
      EXPECT_EQ(battle.result(), Battle::Failed);
    } else {
      EXPECT_TRUE(battle.isRetryRequested());
      step(1);
      EXPECT_FALSE(battle.hasPhase());
      EXPECT_EQ(unitCount(Unit::PlayerKind), 1);
      EXPECT_EQ(campaign->flags().findInteger("battleCount"), 2);
    }
  }
}
