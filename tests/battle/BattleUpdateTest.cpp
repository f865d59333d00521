// The battle's pass on the sample game: the prologue, overlays and phases
// that freeze the world or not, the ends of a battle (complete, failed,
// escape) and a retry, eggs, delayed spawns, the upgrade expression, the
// fade, and the stage file's and battle variables' errors.

#include "battle/BattlePhases.h"
#include "battle/BattleTestSupport.h"
#include "battle/unit/Shot.h"
#include "data/DataTestSupport.h"
#include "render/container/Model.h"

#include <cmath>

using namespace BattleTest;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

// A phase that counts its updates, freezes the world or not and ends after
// a number of them.
class CountingPhase : public BattleStuff::Phase {
public:
  CountingPhase(bool freezes, int endAt, int* updates) : mFreezes(freezes), mEndAt(endAt), mUpdates(updates) {}
  int update(Battle&) override { return ++*mUpdates == mEndAt ? 1 : 0; }
  bool freezesWorld() const override { return mFreezes; }

private:
  bool mFreezes;
  int mEndAt;
  int* mUpdates;
};

} // namespace

class BattleUpdateTest : public BattleFixture {
protected:
  // A shot flying east at 8 units a frame, with nothing to home on.
  Unit* flyingShot() {
    return ownBattle->createUnit(nullptr, nullptr, shell("追尾弾"_sj), 0, 0, 0, Vector3(300.f, 300.f, 20.f), 0.f, 1.f);
  }
  // Passes until the battle's update returns 1 (at most limit); their count.
  int passesToTheEnd(int limit) {
    for (int n = 1; n <= limit; ++n) {
      step(1);
      if (lastResult == 1) {
        return n;
      }
    }
    return -1;
  }
  int& variable(const char* name) { return ownBattle->flags().findInteger(name); }
};

TEST_F(BattleUpdateTest, MessageSkipEndsThePrologueAndTheStartBlockRunsInThatPass) {
  Battle& battle = makeBattle("1-1-4");
  step(1);
  EXPECT_FALSE(battle.isPrologueDone());
  step(1, {keySkip});
  EXPECT_TRUE(battle.isPrologueDone());
  EXPECT_EQ(unitCount(Unit::PlayerKind), 1);
  EXPECT_EQ(unitCount(Unit::CharaKind, 1), 3);
  EXPECT_EQ(battle.frameCount(), 0);
  step(1);
  EXPECT_EQ(battle.frameCount(), 1);
}

TEST_F(BattleUpdateTest, AFreezingPhaseStopsTheWorldAndOnlyTheFirstPhaseRuns) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0);
  Unit* shot = flyingShot();
  step(1);
  const float x = shot->position().x;
  const int frames = battle.frameCount();
  int first = 0;
  int second = 0;
  battle.pushPhase(std::make_unique<CountingPhase>(true, 3, &first));
  battle.pushPhase(std::make_unique<CountingPhase>(false, 100, &second));
  step(3);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 0);
  EXPECT_FLOAT_EQ(shot->position().x, x);
  EXPECT_EQ(battle.phaseCount(), 1);
  // The second phase lets the world run, but the play frames are not
  // counted under it.
  step(2);
  EXPECT_EQ(second, 2);
  EXPECT_NEAR(shot->position().x, x + 16.f, 0.01f);
  EXPECT_EQ(battle.frameCount(), frames);
}

TEST_F(BattleUpdateTest, AnOverlayFreezesTheWorldUntilItsModelHasPlayed) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0);
  Unit* shot = flyingShot();
  step(1);
  const float x = shot->position().x;
  const int frames = battle.frameCount();
  SpawnRequest request;
  request.shell = shell("testTarget");
  request.side = 1;
  request.position = Vector3(500.f, 300.f, 0.f);
  battle.addDelayedSpawn(0, request);
  // fxA is 5 frames long: the overlay goes in the pass its time reaches 6.
  const Model* model = data().foldingContainer.get("testModels")->model("fxA");
  battle.addOverlay(*model, DrawState(), 0.f);
  step(6);
  EXPECT_EQ(battle.overlayCount(), 0);
  EXPECT_FLOAT_EQ(shot->position().x, x);
  EXPECT_EQ(battle.frameCount(), frames);
  EXPECT_EQ(battle.delayedSpawnCount(), 1);
  step(1);
  EXPECT_EQ(battle.frameCount(), frames + 1);
  EXPECT_EQ(battle.delayedSpawnCount(), 0);
  EXPECT_EQ(unitCount(Unit::PassiveObjectKind, 1), 1);
}

TEST_F(BattleUpdateTest, WithoutAPlayerTheBattleFailsOnce) {
  Battle& battle = startBattle(testStage(stageText("define{int wave;}fail{increase{name wave;value 5;}}")));
  EXPECT_EQ(campaign->flags().findInteger("loseCount"), 0);
  step(1);
  ASSERT_EQ(battle.phaseCount(), 1);
  EXPECT_NE(dynamic_cast<const BattleStuff::Failed*>(battle.firstPhase()), nullptr);
  EXPECT_EQ(campaign->flags().findInteger("loseCount"), 1);
  EXPECT_EQ(variable("wave"), 5);
  step(10);
  EXPECT_EQ(battle.phaseCount(), 1);
  EXPECT_EQ(campaign->flags().findInteger("loseCount"), 1);
  EXPECT_EQ(variable("wave"), 5);
}

// The complete picture: its counter reaches 301 in the 302nd pass, which
// ends play; the next pass enters the ending (the map's units placed
// again), the next plays the epilogue (empty: it ends at once), and the
// pass after that reports the end.
TEST_F(BattleUpdateTest, ACompletedBattleEndsAfterItsPictureAndEpilogue) {
  Battle& battle = startBattle(testStage(stageText("define{int wave;}end{let{name wave;value 3;}}")));
  battle.createPlayers(*campaign, 0);
  battle.missionComplete(*campaign);
  EXPECT_EQ(campaign->flags().findInteger("winCount"), 1);
  EXPECT_EQ(variable("wave"), 3);
  // The world runs under the complete phase.
  // (A unit made between passes moves from its second pass on.)
  Unit* shot = flyingShot();
  step(2);
  EXPECT_NEAR(shot->position().x, 308.f, 0.01f);
  EXPECT_EQ(passesToTheEnd(400), 303);
  EXPECT_EQ(battle.result(), Battle::Complete);
  EXPECT_EQ(unitCount(Unit::PlayerKind), 0);
  step(1);
  EXPECT_EQ(lastResult, 1);
}

TEST_F(BattleUpdateTest, GivingUpEndsWithItsResult) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0);
  battle.escape();
  EXPECT_EQ(campaign->flags().findInteger("escapeCount"), 1);
  // The give-up phase ends play in its 34th pass; the next enters the
  // ending, finished at once; the next reports the end.
  EXPECT_EQ(passesToTheEnd(100), 36);
  EXPECT_EQ(battle.result(), Battle::Escaped);
}

// A retry reads the stage file again but not its field: the map stays.
TEST_F(BattleUpdateTest, ARetryStartsTheStageAgainOnTheSameMap) {
  Battle& battle = startBattle(testStage(stageText("start{createPlayer{position 0;}}")));
  EXPECT_EQ(campaign->flags().findInteger("battleCount"), 1);
  const void* mapLayer = battle.map().layerModels().front().get();
  writeFile("arc/data/stage/test.txt", "field nowhere;level 2;drop 1-1-4;start{createPlayer{position 1;}}"
                                       "define{}prologue{}script{}epilogue{}");
  battle.retry();
  step(34);
  EXPECT_TRUE(battle.isRetryRequested());
  step(1);
  EXPECT_FALSE(battle.isRetryRequested());
  EXPECT_TRUE(battle.isPrologueDone());
  EXPECT_EQ(campaign->flags().findInteger("battleCount"), 2);
  EXPECT_EQ(battle.level(), 2);
  EXPECT_EQ(static_cast<const void*>(battle.map().layerModels().front().get()), mapLayer);
  EXPECT_FALSE(battle.hasPhase());
  Unit* player = firstUnit(Unit::PlayerKind);
  ASSERT_NE(player, nullptr);
  EXPECT_FLOAT_EQ(player->position().y, battle.map().pointPosition(1, "test").y);
}

// On 泥の巣 the egg at point 5 (1200, 80), more than 500 units from the
// map's centre and from the player's start at point 0 (592, 80), hatches
// when the camera's point comes within 500 units: the player walks east.
TEST_F(BattleUpdateTest, AnEggHatchesWhenTheCameraComesWithin500Units) {
  Battle& battle = startBattle(testStage(stageText("start{createPlayer{position 0;}}", "泥の巣"_sj)));
  battle.createEggUnitFacingCentre(*shell("沼ガニ"_sj), 5, 2);
  const Vector2 egg = battle.map().pointPosition(5, "test");
  const Camera& camera = Services::require<SceneRenderer>().camera();
  float lastSquare = 0.f;
  int frames = 0;
  for (; frames < 400 && battle.eggs().size() == 1; ++frames) {
    const Vector3 before = camera.target();
    lastSquare = (before.x - egg.x) * (before.x - egg.x) + (before.y - egg.y) * (before.y - egg.y);
    step(1, {keyRight});
  }
  ASSERT_TRUE(battle.eggs().empty());
  EXPECT_GT(frames, 1);
  const Vector3 at = camera.target();
  EXPECT_LT((at.x - egg.x) * (at.x - egg.x) + (at.y - egg.y) * (at.y - egg.y), 250000.f);
  EXPECT_GE(lastSquare, 250000.f);
  EXPECT_EQ(unitCount(Unit::CharaKind, 1), 2);
}

TEST_F(BattleUpdateTest, DelayedSpawnsCountDownAndThePoolHolds128) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0);
  SpawnRequest request;
  request.shell = shell("testTarget");
  request.side = 1;
  request.position = Vector3(500.f, 300.f, 0.f);
  battle.addDelayedSpawn(2, request);
  step(2);
  EXPECT_EQ(unitCount(Unit::PassiveObjectKind), 0);
  step(1);
  EXPECT_EQ(unitCount(Unit::PassiveObjectKind), 1);
  // A request whose parent has gone creates nothing.
  Unit* parent = battle.createUnitAt(Vector2(600.f, 300.f), shell("testTarget"), 1, 0, 0.f);
  request.parent = parent->objectHandle();
  battle.addDelayedSpawn(1, request);
  parent->vanish();
  step(3);
  EXPECT_EQ(unitCount(Unit::PassiveObjectKind), 1);
  for (int i = 0; i < 130; ++i) {
    battle.addDelayedSpawn(50, request);
  }
  EXPECT_EQ(battle.delayedSpawnCount(), Battle::delayedSpawnCapacity);
}

// A spawn queued while the delayed spawns fire (here the appear effect of a
// unit one of them makes) is counted down in the same pass, as for a unit
// made any other way.
TEST_F(BattleUpdateTest, ASpawnQueuedWhileDelayedSpawnsFireCountsDownInThatPass) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0);
  SpawnRequest request;
  request.shell = shell("testLateAppear");
  request.side = 1;
  request.position = Vector3(500.f, 300.f, 0.f);
  for (bool delayed : {false, true}) {
    SCOPED_TRACE(delayed);
    const int before = newestSerial();
    if (delayed) {
      battle.addDelayedSpawn(0, request);
    } else {
      battle.createUnitAt(Vector2(500.f, 300.f), request.shell, 1, 0, 0.f);
    }
    int shownIn = 0;
    for (int pass = 1; pass <= 4 && shownIn == 0; ++pass) {
      step(1);
      shownIn = objectsSince("fxB", before) > 0 ? pass : 0;
    }
    EXPECT_EQ(shownIn, 2);
    EXPECT_EQ(battle.delayedSpawnCount(), 0);
  }
}

TEST_F(BattleUpdateTest, TheUpgradeExpressionTurnsUpgradeModeOnForGood) {
  Battle& battle = startBattle(testStage(stageText("upgrade int(wave)>0;define{int wave;}")));
  battle.createPlayers(*campaign, 0);
  step(2);
  EXPECT_FALSE(battle.isUpgradeMode());
  variable("wave") = 1;
  step(1);
  EXPECT_TRUE(battle.isUpgradeMode());
  variable("wave") = 0;
  step(1);
  EXPECT_TRUE(battle.isUpgradeMode());
}

TEST_F(BattleUpdateTest, PlayFadesInOver32Frames) {
  startBattle(testStage());
  ownBattle->createPlayers(*campaign, 0);
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  step(1);
  EXPECT_LT(renderer.brightness(), 0.05f);
  step(16);
  EXPECT_GT(renderer.brightness(), 0.2f);
  EXPECT_LT(renderer.brightness(), 0.8f);
  step(16);
  EXPECT_FLOAT_EQ(renderer.brightness(), 1.f);
}

// skipEpilogue false: messageSkip skips an epilogue only on a stage cleared
// before.
TEST_F(BattleUpdateTest, AnEpilogueThatMayNotBeSkipped) {
  for (bool skippable : {true, false}) {
    SCOPED_TRACE(skippable);
    Battle& battle = startBattle(
        testStage(stageText(std::string(skippable ? "" : "skipEpilogue false;") + "epilogue{sleep{value 100;}}")));
    battle.createPlayers(*campaign, 0);
    battle.endPlay(Battle::Complete);
    step(1);
    ASSERT_TRUE(battle.isEnding());
    step(2, {keySkip});
    EXPECT_EQ(battle.isFinished(), skippable);
  }
}

// The text after the halt's "SOURCE:LINE : ".
std::string shown(const std::string& halt) {
  const std::size_t colon = halt.find(" : ");
  return colon == std::string::npos ? halt : halt.substr(colon + 3);
}

TEST_F(BattleUpdateTest, StageFileErrorsNameTheFileAndLine) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string file = "arc/data/stage/test.txt";
  const Case cases[] = {
      {stageText().replace(stageText().find("level 1"), 7, "level 6"),
       file + ", line 1, column 12: attribute \"level\" of element \"root\": level 6 is outside 1 to 5"},
      {stageText().replace(stageText().find("level 1"), 7, "level 0"),
       file + ", line 1, column 12: attribute \"level\" of element \"root\": level 0 is outside 1 to 5"},
      // Without its ';' the next line joins the value: "1\ndrop 1-1-4" is 11 - 1 - 4.
      {stageText().replace(stageText().find("level 1;"), 8, "level 1\n"),
       file + ", line 1, column 12: attribute \"level\" of element \"root\" (its statement runs over a line break: is "
              "a ';' missing?): level 6 is outside 1 to 5"},
      {"field nowhere;\nlevel 1;drop 1-1-4;define{}prologue{}start{}script{}epilogue{}",
       file + ", line 1, column 1: attribute \"field\" of element \"root\": the field \"nowhere\" is not in "
              "arc/data/battlefield/list.txt"},
      {"field "_sj + std::string("葦の渡し"_sj) + ";level 1;drop 1-1-4;define{}prologue{}script{}epilogue{}",
       file + ": element \"root\" has no child \"start\""},
  };
  for (const Case& c : cases) {
    const Stage& record = testStage(c.text);
    EXPECT_EQ(shown(QmTest::haltMessageOf([&] { makeBattle(record); })), c.expected);
  }
}

// A drop table or scene-unit Shell the lists lack leaves nothing to roll or
// spawn there, and each is reported once.
TEST_F(BattleUpdateTest, NamesTheListsLackAreReportedOnce) {
  QmTest::DebugLines lines;
  std::string text = stageText("sceneUnit{shell nobody,1;shell testScene,2;}");
  text.replace(text.find("drop 1-1-4"), 10, "drop nowhere");
  Battle& battle = makeBattle(testStage(text));
  EXPECT_EQ(battle.dropTable(), nullptr);
  ASSERT_EQ(battle.sceneUnits().shells.size(), 2u);
  EXPECT_EQ(battle.sceneUnits().shells[0], nullptr);
  EXPECT_EQ(battle.sceneUnits().shells[1], shell("testScene"));
  int dropLines = 0;
  int shellLines = 0;
  for (const std::string& line : lines.lines()) {
    const bool drop = line.find("\"nowhere\"") != std::string::npos;
    const bool scene = line.find("\"nobody\"") != std::string::npos;
    if (drop || scene) {
      EXPECT_NE(line.find("arc/data/stage/test.txt"), std::string::npos) << line;
    }
    dropLines += drop ? 1 : 0;
    shellLines += scene ? 1 : 0;
  }
  EXPECT_EQ(dropLines, 1);
  EXPECT_EQ(shellLines, 1);
}

// The battle's counters in the campaign's declarations and its own
// variables in battleFlag.txt: each one missing halts naming its file.
TEST_F(BattleUpdateTest, AMissingCounterOrBattleVariableHaltsNamingItsFile) {
  struct Case {
    const char* file;
    const char* text;
    const char* missing;
  };
  const Case cases[] = {
      {"arc/data/battleFlag.txt",
       "int createSlaveCount;class{name battle;int bombCount;int count;int playerDamageCount;}", "destroyEnemyCount"},
      {"arc/data/battleFlag.txt",
       "int createSlaveCount;int destroyEnemyCount;class{name battle;int bombCount;"
       "int playerDamageCount;}",
       "battle.count"},
      {"arc/data/flag.txt", "int money;int answer;int loseCount;int donePrologue;int battleCount;int winCount;",
       "escapeCount"},
      {"arc/data/flag.txt", "int money;int answer;int loseCount;int donePrologue;int winCount;int escapeCount;",
       "battleCount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    QmTest::copyGameFiles({"arc/data/flag.txt", "arc/data/battleFlag.txt"});
    writeFile(c.file, c.text);
    // The campaign's variables are declared when it is made.
    flow->current = nullptr;
    ownBattle.reset();
    newCampaign();
    const std::string message = QmTest::haltMessageOf([&] { makeBattle(testStage()); });
    EXPECT_NE(message.find(c.file), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("\"") + c.missing + "\""), std::string::npos) << message;
  }
}
