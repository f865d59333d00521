// The sample game's stages played to their end by plain scripted inputs:
// fire held from the start. The battle's counters tell what happened. And
// the crates the first stage's map places.

#include "battle/BattleTestSupport.h"

#include "GameLib/Math/Functions.h"

#include <algorithm>
#include <cmath>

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

// The crossing's crates: each cell of the map that names the crate's form
// becomes, as the battle places its units, a unit of the Shell 木箱 at the
// cell's centre on side 1, counted under the Shell's name. They are passive
// objects, not enemies of the stage's counts.
TEST_F(SampleBattleWalkTest, TheFirstStagesCratesAreUnitsAtTheirCellsCentres) {
  Battle& battle = makeBattle("1-1-4");
  const std::vector<Map2D::MapPlacement>& placements = battle.map().placements();
  ASSERT_GE(placements.size(), 1u);
  EXPECT_EQ(battle.namedUnitCount("木箱"_sj), static_cast<int>(placements.size()));
  for (const Map2D::MapPlacement& placement : placements) {
    const GameLib::Math::Vector2 centre = Map2D::Map::cellCentre(placement.x, placement.y);
    int found = 0;
    UnitContainer::Iterator it(battle.units());
    while (Unit* unit = it.next()) {
      found += unit->shell().name == "木箱"_sj && unit->position().x == centre.x && unit->position().y == centre.y;
      if (unit->shell().name == "木箱"_sj) {
        EXPECT_EQ(unit->side(), 1);
        EXPECT_EQ(unit->kind(), Unit::PassiveObjectKind);
      }
    }
    EXPECT_EQ(found, 1) << placement.x << ", " << placement.y;
  }
  EXPECT_EQ(battle.enemyUnitNumber(), 0);
}

// A crate in the line of fire takes the player's shots and breaks.
TEST_F(SampleBattleWalkTest, ACrateInTheLineOfFireBreaks) {
  Battle& battle = startBattle(testStage(stageText("start{createPlayer{position 0;}}")));
  Unit* player = firstUnit(Unit::PlayerKind);
  ASSERT_NE(player, nullptr);
  const float a = player->angle();
  const GameLib::Math::Vector3 at = player->position();
  battle.createUnitAt(GameLib::Math::Vector2(at.x + 96.f * GameLib::Math::cos(a), at.y + 96.f * GameLib::Math::sin(a)),
                      shell("木箱"_sj), 1, 0, 0.f);
  ASSERT_EQ(unitCount(Unit::PassiveObjectKind, 1), 1);
  for (int i = 0; i < 300 && unitCount(Unit::PassiveObjectKind, 1) > 0; ++i) {
    step(1, {keyFire});
  }
  EXPECT_EQ(unitCount(Unit::PassiveObjectKind, 1), 0);
}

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

// 1-2-4 by a scripted input: the player steps north and back with its
// facing locked, then holds fire. The nest sends its crabs out, they come for the player
// and die under its fire; under the complete picture (the world runs on)
// the player walks over what they left.
TEST_F(SampleBattleWalkTest, TheNestsCrabsComeOutAndDieAndTheirTreasuresArePickedUp) {
  constexpr int keyLock = 131; // shift: directionLock
  Battle& battle = makeBattle("1-2-4");
  step(1, {keySkip});
  ASSERT_TRUE(battle.isPrologueDone());
  ASSERT_EQ(battle.units().counter(UnitContainer::EnemyCharas), 1); // the boss
  Unit* player = firstUnit(Unit::PlayerKind);
  const GameLib::Math::Vector3 start = player->position();
  step(40, {keyFire, keyLock, keyUp});
  EXPECT_GT(player->position().y, start.y + 50.f);
  step(40, {keyFire, keyLock, keyDown});
  int spawned = 0;
  int enemies = 1;
  float nearest = 1e9f;
  for (int i = 0; i < 6000 && !battle.hasPhase(); ++i) {
    step(1, {keyFire});
    const int now = battle.units().counter(UnitContainer::EnemyCharas);
    spawned += std::max(0, now - enemies);
    enemies = now;
    UnitContainer::Iterator it(battle.units());
    while (Unit* unit = it.next()) {
      if (unit->kind() == Unit::CharaKind && unit->side() == 1 && unit->shell().name == "沼ガニ"_sj) {
        const GameLib::Math::Vector3 d = unit->position() - player->position();
        nearest = std::min(nearest, std::sqrt(d.x * d.x + d.y * d.y));
      }
    }
  }
  ASSERT_TRUE(battle.hasPhase());
  EXPECT_GE(spawned, 1);
  EXPECT_LT(nearest, 300.f);
  EXPECT_GE(*battle.boundFlags().destroyEnemyCount, 1 + spawned);
  EXPECT_EQ(battle.units().counter(UnitContainer::Players), 1);
  // They lie in the nest's south gap (x 608 to 672, y 320 to 352), north of
  // the player: it steps right in front of the gap and walks in.
  const int treasures = unitCount(Unit::TreasureKind);
  ASSERT_GT(treasures, 0);
  for (int i = 0; i < 100 && player->position().x < 615.f; ++i) {
    step(1, {keyRight});
  }
  step(10);
  step(60, {keyUp});
  EXPECT_GT(player->position().y, 352.f);
  EXPECT_LT(unitCount(Unit::TreasureKind), treasures);
  const BattleSpoils& spoils = battle.spoils();
  EXPECT_GT(spoils.money + spoils.sceneDrops + spoils.articles.size(), 0);
  EXPECT_TRUE(battle.hasPhase()); // still under the complete picture
}
