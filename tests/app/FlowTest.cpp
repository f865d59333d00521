#include "app/AppTestSupport.h"
#include "app/FlowDoubles.h"
#include "support/SystemDataServices.h"

#include "app/RootSequence.h"
#include "data/SystemData.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "support/HaltCatcher.h"
#include "support/SampleData.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "GameLib/FileIO/Manager.h"
#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using Lines = std::vector<std::string>;
namespace Testing = GameLib::Input::Testing;

constexpr int keyF9 = 142;

class FlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A campaign's character slots and checks read the definition lists.
    folder = std::make_unique<QmTest::FreshFolder>();
    QmTest::copySampleLists();
    // A campaign's first pass gives back the on-request containers of the
    // container and wallpaper lists; the Shells name the sample containers,
    // and the definition lists load the system pictures.
    QmTest::copySampleLists({"arc/picture/wallpaper/list.txt"});
    QmTest::copySamplePictures();
    Testing::resetDevices();
    Testing::setKeysDown({});
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.provide<ScreenFactory>(factory);
    services.create<InputState>();
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    QmTest::startSystemData(services);
    services.create<CurrentSaveSlot>(); // a title may load a slot
  }
  void TearDown() override {
    services.destroy<RootSequence>();
    services.destroy<SystemData>();
    services.destroy<SceneRenderer>();
    services.destroy<ResourceManager>();
    services.destroy<InputState>();
    Testing::resetDevices();
    // The pictures load on the loader thread: it stops (dropping reads still
    // queued) before the folder goes.
    GameLib::FileIO::restartManager({}, 1);
    folder.reset();
  }
  // One logic pass as Application runs it: input, then the flow.
  int pass() {
    services.find<InputState>()->update();
    return services.find<RootSequence>()->update();
  }
  // Starts a new game from the title and runs its first campaign pass.
  Campaign& startNewGame() {
    factory.script.titleFinishAt = 1;
    factory.script.titleChoice = Title::Play;
    services.create<RootSequence>();
    EXPECT_EQ(pass(), 0);
    return *services.find<RootSequence>()->campaign();
  }
  std::unique_ptr<QmTest::FreshFolder> folder;
  QmTest::FakeScreenFactory factory;
  ServiceRegistry services;
  Services::Scope servicesInUse{services};
};

TEST_F(FlowTest, TitleStartMakesACampaignAndDeletesTheTitle) {
  factory.script.titleFinishAt = 2;
  services.create<RootSequence>();
  EXPECT_EQ(factory.log.take(), (Lines{"title+"}));
  EXPECT_EQ(pass(), 0);
  EXPECT_EQ(pass(), 0);
  EXPECT_EQ(factory.log.take(), (Lines{"title.update", "title.update", "title.startGame", "title-"}));
  RootSequence& root = *services.find<RootSequence>();
  ASSERT_NE(root.campaign(), nullptr);
  EXPECT_EQ(root.title(), nullptr);
  EXPECT_EQ(root.campaign()->playerNumber(), 1);
  EXPECT_EQ(root.count(), 2);
}

TEST_F(FlowTest, TitleQuitEndsTheGameAndKeepsTheTitle) {
  factory.script.titleFinishAt = 1;
  factory.script.titleChoice = Title::Quit;
  services.create<RootSequence>();
  EXPECT_EQ(pass(), 1);
  EXPECT_NE(services.find<RootSequence>()->title(), nullptr);
  EXPECT_EQ(services.find<RootSequence>()->campaign(), nullptr);
}

TEST_F(FlowTest, OtherTitleChoiceDeletesTheTitleAndMakesANewOne) {
  factory.script.titleFinishAt = 1;
  factory.script.titleChoice = Title::Undecided;
  services.create<RootSequence>();
  factory.log.take();
  EXPECT_EQ(pass(), 0);
  EXPECT_EQ(services.find<RootSequence>()->title(), nullptr);
  EXPECT_EQ(pass(), 0); // neither exists: a new title
  EXPECT_EQ(factory.log.take(), (Lines{"title.update", "title-", "title+"}));
}

TEST_F(FlowTest, NewGameStartsThePrologueWithTheFirstStageRunnerFirst) {
  Campaign& campaign = startNewGame();
  factory.script.runnerFinishAt = 2;
  factory.script.battleFinishAt = 2;
  factory.script.battleResult = Battle::Escaped;
  factory.log.take();
  // A container loaded on request, in use before the battle.
  FoldingContainer& items = *services.require<SystemData>().foldingContainer.get("アイテム"_sj);
  items.ensureLoaded();
  ASSERT_TRUE(items.isLoaded());

  pass();
  EXPECT_EQ(factory.log.take(), (Lines{"runner+ arc/data/script/prologue.txt", "battle+ 1-1 1", "battle.start"}));
  EXPECT_FALSE(items.isLoaded()); // the battle resources were given back first
  EXPECT_EQ(campaign.difficulty(), 1);

  pass();
  pass();
  EXPECT_EQ(factory.log.take(), (Lines{"runner.update", "runner.update", "runner-"}));
  pass();
  pass();
  EXPECT_EQ(factory.log.take(), (Lines{"battle.update", "battle.update", "battle-"}));
  EXPECT_EQ(campaign.playTime().low, 5);
}

TEST_F(FlowTest, LostBeforeThePrologueWasDoneRestartsThePrologue) {
  Campaign& campaign = startNewGame();
  factory.script.battleResult = Battle::Failed;
  pass(); // runner and battle made
  campaign.setDifficulty(2);
  pass(); // runner over
  pass(); // battle lost
  factory.log.take();
  pass();
  EXPECT_EQ(factory.log.take(), (Lines{"runner+ arc/data/script/prologue.txt", "battle+ 1-1 1", "battle.start"}));
  EXPECT_EQ(campaign.difficulty(), 1);
  EXPECT_EQ(campaign.result(), nullptr);
}

TEST_F(FlowTest, WonBattleShowsTheResultThenTheIntermissionThenTheChosenBattle) {
  Campaign& campaign = startNewGame();
  Stage second("1-2");
  factory.script.onRunnerFinish = [](Campaign& c) {
    c.flags().findInteger("donePrologue") = 1;
    c.flags().findInteger("winCount") = 1; // what the sample's first achievement asks
  };
  factory.script.battleDamageCount = 0; // and its battle achievement
  factory.script.battleTime = 4000;
  factory.script.battleMoney = 250;
  factory.script.chosenStage = &second;
  factory.script.chosenDifficulty = 2;
  pass(); // runner and battle made
  pass(); // runner over, sets donePrologue
  factory.log.take();

  pass(); // battle won
  EXPECT_EQ(factory.log.take(), (Lines{"battle.update", "result+ 4000 new", "battle-"}));
  EXPECT_EQ(campaign.flags().findInteger("money"), 250);
  EXPECT_EQ(campaign.stageRecords().bestTime(factory.firstStageRecord, true, 1, 1), 4000u);
  EXPECT_EQ(campaign.stageRecords().get(factory.firstStageRecord, 1), 2);
  // The battle's achievements are checked with the battle's variables, the
  // others between battles, when the intermission opens.
  const Database<Achievement>& achievements = services.require<SystemData>().achievement;
  const Achievement& firstWin = *achievements.get("初勝利"_sj);
  const Achievement& unharmed = *achievements.get("無傷"_sj);
  EXPECT_TRUE(campaign.achievements().isAchieved(unharmed));
  EXPECT_FALSE(campaign.achievements().isAchieved(firstWin));

  pass(); // result closed
  EXPECT_EQ(factory.log.take(), (Lines{"result.update", "result-"}));
  EXPECT_FALSE(campaign.achievements().isAchieved(firstWin));
  pass(); // nothing runs, prologue done: intermission
  EXPECT_EQ(factory.log.take(), (Lines{"intermission+"}));
  EXPECT_TRUE(campaign.achievements().isAchieved(firstWin));
  EXPECT_EQ(campaign.achievements().achievedCount(), 2);

  pass(); // stage chosen
  EXPECT_EQ(factory.log.take(), (Lines{"intermission.update", "battle+ 1-2 2", "battle.start", "intermission-"}));
  EXPECT_EQ(campaign.difficulty(), 2);
}

// The window reads the library and the levels before the campaign adds the
// spoils, which happens once, in the pass the battle is won.
TEST_F(FlowTest, TheResultWindowShowsTheSpoilsTheCampaignAddsOnce) {
  Campaign& campaign = startNewGame();
  const Article& shell = *services.require<SystemData>().article.get("沼の甲羅"_sj);
  factory.script.battleMoney = 300;
  factory.script.fillSpoils = [&](BattleSpoils& spoils) {
    spoils.addArticle(shell);
    spoils.addArticle(shell);
    spoils.levelPoints[0] = 1;
    spoils.levelPoints[1] = 2;
  };
  pass();
  pass(); // runner over
  pass(); // battle won
  ASSERT_NE(campaign.result(), nullptr);
  std::vector<std::string> texts;
  for (int i = 0; i < campaign.result()->itemCount(); ++i) {
    texts.push_back(dynamic_cast<const Widget::Text&>(*campaign.result()->item(i).widget).text());
  }
  // ネロ gains 5 HP a level, マベ 6.
  const std::vector<std::string> tail = {"150 → 155"_sj, "マベ　"_sj, "150 → 162"_sj,
                                         "戦利品"_sj,    "new!!",     "沼の甲羅"_sj};
  ASSERT_GE(texts.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(texts.end() - 6, texts.end()), tail);

  const auto expectAddedOnce = [&] {
    EXPECT_EQ(campaign.bag().count(shell), 2);
    EXPECT_TRUE(campaign.bag().isCollected(shell));
    EXPECT_EQ(campaign.slots().findByKind(0)->level, 1);
    EXPECT_EQ(campaign.slots().findByKind(1)->level, 2);
    EXPECT_EQ(campaign.money(), 300);
  };
  expectAddedOnce();
  pass(); // result closed
  EXPECT_EQ(campaign.result(), nullptr);
  expectAddedOnce();
}

TEST_F(FlowTest, ClearTimeEqualToTheBestIsNoNewRecord) {
  Campaign& campaign = startNewGame();
  Stage stage("1-1");
  campaign.stageRecords().update(stage, 1, 1, 3000, false);
  factory.script.battleTime = 3000;
  factory.script.battleBombs = 1; // with bombs: the 3000 category
  pass();
  pass();
  factory.log.take();
  pass();
  EXPECT_EQ(factory.log.take(), (Lines{"battle.update", "result+ 3000 old", "battle-"}));
  EXPECT_EQ(campaign.stageRecords().get(stage, 1), 1);
}

TEST_F(FlowTest, ResetButtonInABattleShowsANewTitleInTheSamePass) {
  startNewGame();
  factory.script.battleFinishAt = 0; // never
  factory.script.runnerFinishAt = 1;
  pass();
  pass();
  ASSERT_NE(services.find<RootSequence>()->campaign()->battle(), nullptr);
  factory.log.take();

  factory.script.titleFinishAt = 0; // the new title waits
  Testing::setKeysDown({keyF9});
  EXPECT_EQ(pass(), 0);
  EXPECT_EQ(factory.log.take(), (Lines{"battle-", "title+"}));
  EXPECT_EQ(services.find<RootSequence>()->campaign(), nullptr);
  ASSERT_NE(services.find<RootSequence>()->title(), nullptr);

  // Held down, the button does not reset again.
  EXPECT_EQ(pass(), 0);
  EXPECT_EQ(factory.log.take(), (Lines{"title.update"}));
}

TEST_F(FlowTest, ResetRequestTakesEffectAtTheNextUpdate) {
  startNewGame();
  factory.log.take();
  services.find<RootSequence>()->requestReset();
  ASSERT_NE(services.find<RootSequence>()->campaign(), nullptr);
  pass();
  EXPECT_EQ(services.find<RootSequence>()->campaign(), nullptr);
  // The old title was deleted at the start; the gap makes a new one.
  EXPECT_EQ(factory.log.take(), (Lines{"title+"}));
}

TEST_F(FlowTest, LoadedGameWithThePrologueDoneGoesToTheIntermission) {
  factory.script.titleFinishAt = 1;
  services.create<RootSequence>();
  pass();
  Campaign& campaign = *services.find<RootSequence>()->campaign();
  campaign.flags().findInteger("donePrologue") = 1;
  factory.log.take();
  pass();
  EXPECT_EQ(factory.log.take(), (Lines{"intermission+"}));
}

// A slot the slot window found valid can still fail to load, when its file
// changes in between: that campaign is deleted and the title stays.
TEST_F(FlowTest, AChosenSlotThatNoLongerLoadsKeepsTheTitle) {
  Campaign saved;
  saved.reset();
  saved.flags().loadDeclarations();
  saved.flags().findInteger("donePrologue") = 1;
  struct Case {
    const char* what;
    std::function<void()> between;
    bool loads;
  };
  const Case cases[] = {
      {"slot unchanged", [] {}, true},
      {"slot damaged", [] { QmTest::writeText("savedata/3.sav", "head{year 2024;"); }, false},
      {"slot deleted", [] { std::remove("savedata/3.sav"); }, false},
  };
  SaveFile slot;
  slot.build(saved);
  for (const Case& c : cases) {
    ASSERT_TRUE(slot.write(3));
    factory.script.titleFinishAt = 1;
    factory.script.titleLoadSlot = 3;
    factory.script.onTitleChoice = c.between;
    services.create<RootSequence>();
    factory.log.take();
    EXPECT_EQ(pass(), 0) << c.what;
    RootSequence& root = *services.find<RootSequence>();
    if (c.loads) {
      EXPECT_EQ(factory.log.take(), (Lines{"title.update", "title.startGame", "title-"})) << c.what;
      ASSERT_NE(root.campaign(), nullptr) << c.what;
      EXPECT_EQ(root.campaign()->flags().findInteger("donePrologue"), 1) << c.what;
    } else {
      EXPECT_EQ(factory.log.take(), (Lines{"title.update", "title.startGame"})) << c.what;
      EXPECT_EQ(root.campaign(), nullptr) << c.what;
      ASSERT_NE(root.title(), nullptr) << c.what;
      EXPECT_EQ(root.title()->choice(), Title::Undecided) << c.what;
      // The title goes on as before.
      EXPECT_EQ(pass(), 0) << c.what;
      EXPECT_EQ(factory.log.take(), (Lines{"title.update"})) << c.what;
    }
    services.destroy<RootSequence>();
    factory.log.take();
  }
}

TEST_F(FlowTest, PlayTimeCountsEveryPassAndWrapsItsLowWord) {
  Campaign& campaign = startNewGame();
  factory.script.runnerFinishAt = 0;
  campaign.playTime().low = 16777213;
  pass();
  EXPECT_EQ(campaign.playTime().low, 16777214);
  pass();
  EXPECT_EQ(campaign.playTime().low, 0);
  EXPECT_EQ(campaign.playTime().high, 1);
}

TEST_F(FlowTest, AnUndeclaredPrologueFlagHalts) {
  factory.script.titleFinishAt = 1;
  services.create<RootSequence>();
  pass();
  services.find<RootSequence>()->campaign()->flags().clear();
  const std::string message = QmTest::haltMessageOf([this] { pass(); });
  EXPECT_NE(message.find("donePrologue"), std::string::npos) << message;
}

} // namespace
