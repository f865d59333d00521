// The sample game's stages played to their end by a plain scripted input:
// fire held from the start. The battle's counters tell what happened.

#include "battle/BattleTestSupport.h"

#include <algorithm>

using namespace BattleTest;

namespace {

struct SampleStage {
  const char* name;
  int enemiesAtLeast; // removed enemy characters
};

// 1-1-4: 3 + 4 crabs; 1-2-4: the boss and the crabs of its nest (so at
// least one from the generator); EX-1: 4 crabs and 2 dragonflies, twice.
const SampleStage sampleStages[] = {{"1-1-4", 7}, {"1-2-4", 2}, {"EX-1", 12}};

} // namespace

class SampleBattleTest : public BattleFixture, public ::testing::WithParamInterface<SampleStage> {};

TEST_P(SampleBattleTest, HoldingFireWinsTheStage) {
  const SampleStage& sample = GetParam();
  Battle& battle = makeBattle(sample.name);
  int frames = 0;
  for (; frames < 6000 && !battle.hasPhase(); ++frames) {
    step(1, {keyFire});
  }
  ASSERT_TRUE(battle.hasPhase()) << "no end after " << frames << " frames";
  EXPECT_EQ(campaign->flags().findInteger("winCount"), 1);
  EXPECT_EQ(campaign->flags().findInteger("loseCount"), 0);
  EXPECT_EQ(battle.enemyUnitNumber(), 0);
  EXPECT_GE(*battle.boundFlags().destroyEnemyCount, sample.enemiesAtLeast);
  EXPECT_EQ(battle.units().counter(UnitContainer::Players), 1);
  for (int i = 0; i < 1000 && lastResult == 0; ++i) {
    step(1, {keyFire});
  }
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(battle.result(), Battle::Complete);
}

INSTANTIATE_TEST_SUITE_P(Stages, SampleBattleTest, ::testing::ValuesIn(sampleStages),
                         [](const ::testing::TestParamInfo<SampleStage>& param) {
                           std::string name = param.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

class SampleBattleWalkTest : public BattleFixture {};

// The dying crabs of 1-1-4 leave treasures on the crossing: under the
// complete picture (the world runs on) the player walks east over them.
TEST_F(SampleBattleWalkTest, ThePlayerWalksOverTheFirstStagesTreasures) {
  Battle& battle = makeBattle("1-1-4");
  for (int i = 0; i < 6000 && !battle.hasPhase(); ++i) {
    step(1, {keyFire});
  }
  ASSERT_TRUE(battle.hasPhase());
  const int treasures = unitCount(Unit::TreasureKind);
  ASSERT_GT(treasures, 0);
  Unit* player = firstUnit(Unit::PlayerKind);
  const float startX = player->position().x;
  step(280, {keyFire, keyRight});
  EXPECT_GT(player->position().x, startX + 500.f);
  EXPECT_LT(unitCount(Unit::TreasureKind), treasures);
}
