// The script layer's battle commands and battle functions against a real
// battle of the sample game: a stage whose start block holds the commands,
// then the functions read what they made.

#include "battle/BattlePhases.h"
#include "battle/BattleTestSupport.h"
#include "battle/unit/Chara.h"
#include "data/variable/Expression.h"

#include <string>
#include <utility>
#include <vector>

using namespace BattleTest;

// Feeds script text to a real battle and checks the outcome from two sides: expressions evaluated
// against the campaign and the battle's flags, and the battle's own counters, lists and phases.
// Each test starts its battle before the first evaluate, which dereferences ownBattle. Commands in
// the start block have taken effect once startBattle returns, while spawning, deaths and the main
// script need a step.
class ScriptBattleTest : public BattleFixture {
protected:
  // Parses the text anew on each call and hands over the flags of whatever battle ownBattle holds
  // at that moment, so the same text can be asked again after a step or in the next battle.
  int evaluate(const std::string& text) {
    Expression expression;
    expression.parse(text);
    return expression.evaluate(campaign.get(), &ownBattle->flags());
  }
};

TEST_F(ScriptBattleTest, BattleCommandsAndFunctionsOnTheSampleBattle) {
  struct Case {
    const char* start; // the start block's commands
    std::vector<std::pair<const char*, int>> values;
    // Expected unit counters in the order they are checked below; eggs and bosses are sizes of the
    // battle's own lists.
    int players, partyCharas, enemyCharas, enemyGenerators, eggs, bosses;
  };
  // The rows pin down what counts as what. A generator is an enemy unit, so enemyUnitNumber() is 1
  // while enemyCharas is 0. Eggs are not enemy units, and they are listed per command: numbers 2
  // and 1 give two entries, not three. The drawHP row puts both party characters among the bosses.
  // An unknown shell creates nothing, and its name then reads 0 like a name never used.
  const Case cases[] = {
      {"createEnemy{shell 沼ガニ;position 2;number 3;name 群れ;}"_sj,
       {{"unitNumber(群れ)"_sj, 3}, {"unitExist(群れ)"_sj, 1}, {"unitHP(群れ)"_sj, 100}, {"enemyUnitNumber()", 3}},
       0,
       0,
       3,
       0,
       0,
       0},
      {"createParty{shell モルタ歩兵;position 0;number 2;name 味方;drawHP true;}"_sj,
       {{"unitNumber(味方)"_sj, 2}, {"enemyUnitNumber()", 0}, {"partyUnitNumber()", 0}},
       0,
       2,
       0,
       0,
       0,
       2},
      {"createGenerator{position 6;name 巣;parameter{shell 沼ガニ;generateInterval 60;generateNumber 40;"_sj
       "unitNumberMax 5;}}"_sj,
       {{"unitExist(巣)"_sj, 1}, {"enemyUnitNumber()", 1}},
       0,
       0,
       0,
       1,
       0,
       0},
      {"createPlayer{position 0;}", {{"enemyUnitNumber()", 0}}, 1, 0, 0, 0, 0, 0},
      {"createEggUnit{shell 沼ガニ;position 5;number 2;angle 90;}createEggUnit{shell 沼ガニ;position 4;number 1;}"_sj,
       {{"enemyUnitNumber()", 0}},
       0,
       0,
       0,
       0,
       2,
       0},
      {"createEnemy{shell 無い;position 2;number 2;name 無;}"_sj,
       {{"unitNumber(無)"_sj, 0}, {"unitExist(無)"_sj, 0}, {"unitHP(無)"_sj, 0}, {"unitExist(誰)"_sj, 0}},
       0,
       0,
       0,
       0,
       0,
       0},
      {"", {{"upgradeMode()", 0}}, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // No step follows, so the generator row is read before its nest can spawn.
    Battle& battle = startBattle(testStage(stageText(std::string("start{") + c.start + "}")));
    for (const auto& [text, value] : c.values) {
      EXPECT_EQ(evaluate(text), value) << text;
    }
    EXPECT_EQ(battle.units().counter(UnitContainer::Players), c.players);
    EXPECT_EQ(battle.units().counter(UnitContainer::PartyCharas), c.partyCharas);
    EXPECT_EQ(battle.units().counter(UnitContainer::EnemyCharas), c.enemyCharas);
    EXPECT_EQ(battle.units().counter(UnitContainer::EnemyGenerators), c.enemyGenerators);
    EXPECT_EQ(static_cast<int>(battle.eggs().size()), c.eggs);
    EXPECT_EQ(static_cast<int>(battle.bosses().size()), c.bosses);
  }
}

// A named enemy's HP share and existence follow the unit; the party's
// command settings reach the character; the generator's parameters spawn.
TEST_F(ScriptBattleTest, NamedUnitsFollowTheirUnitsAndGeneratorsSpawn) {
  startBattle(testStage(stageText(
      "start{createPlayer{position 0;}createEnemy{shell 沼ガニ;position 2;number 1;name 主;HP 100;nonActiveLimit 600;"_sj
      "alarmAbility true;}createGenerator{position 6;name 巣;parameter{shell 沼ガニ;generateInterval 10;"_sj
      "generateNumber 40;unitNumberMax 3;}}}"_sj)));
  // Fetched before any step, while 主 is the sole enemy character; later the nest's crabs would
  // match this search too.
  auto* boss = static_cast<UnitStuff::Chara*>(firstUnit(Unit::CharaKind, 1));
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->nonActiveLimit(), 600);
  EXPECT_TRUE(boss->alarmAbility());
  // A quarter of the maximum reads as 25: unitHP is a percentage, and it follows setHp without a
  // step.
  boss->setHp(boss->maxHp() / 4);
  EXPECT_EQ(evaluate("unitHP(主)"_sj), 25);
  // The death is handled in the step, so from here the test asks by name and no longer uses boss.
  boss->setHp(0);
  step(1);
  EXPECT_EQ(evaluate("unitHP(主)"_sj), 0);
  EXPECT_EQ(evaluate("unitExist(主)"_sj), 0);
  // Three spawns at an interval of 10 fit into 40 frames, and unitNumberMax 3 stops the nest long
  // before generateNumber 40. The total of 4 is the nest plus three crabs, without the dead 主.
  step(40);
  // The nest has made its three crabs (its own count stops there).
  EXPECT_EQ(evaluate("enemyUnitNumber()"), 4);
  EXPECT_EQ(evaluate("unitExist(巣)"_sj), 1);
}

// missionComplete and missionFailed in the main script push their phases;
// the stage's upgrade expression turns upgradeMode() on.
TEST_F(ScriptBattleTest, MissionCommandsAndUpgradeModeFromTheStageScripts) {
  struct Case {
    const char* script;
    bool complete;
  };
  for (const Case& c : {Case{"missionComplete{}", true}, Case{"missionFailed{}", false}}) {
    SCOPED_TRACE(c.script);
    // These counters belong to the campaign and outlive a battle; without the reset the second
    // case would still see the first one's win.
    campaign->flags().findInteger("winCount") = 0;
    campaign->flags().findInteger("loseCount") = 0;
    Battle& battle = startBattle(testStage(std::string("field ") + "葦の渡し"_sj +
                                           ";level 1;drop 1-1-4;upgrade int(battle.count)>=2;define{}prologue{}"
                                           "start{createPlayer{position 0;}}script{" +
                                           c.script + "}epilogue{}"));
    EXPECT_EQ(evaluate("upgradeMode()"), 0);
    // A single step runs the main script, pushes the phase and counts the win or loss.
    step(1);
    ASSERT_EQ(battle.phaseCount(), 1);
    if (c.complete) {
      EXPECT_NE(dynamic_cast<const BattleStuff::Complete*>(battle.firstPhase()), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<const BattleStuff::Failed*>(battle.firstPhase()), nullptr);
    }
    EXPECT_EQ(campaign->flags().findInteger("winCount"), c.complete ? 1 : 0);
    EXPECT_EQ(campaign->flags().findInteger("loseCount"), c.complete ? 0 : 1);
    // The phase lets the world run: the count stands, so upgrade mode waits.
    step(5);
    // Six steps have passed, yet the threshold of 2 is not met, unlike in the battle below.
    EXPECT_EQ(evaluate("upgradeMode()"), 0);
  }
  // The same stage with an empty main script: no phase holds the count back, so the expression is
  // still false after one step and true after two.
  Battle& battle = startBattle(testStage(std::string("field ") + "葦の渡し"_sj +
                                         ";level 1;drop 1-1-4;upgrade int(battle.count)>=2;define{}prologue{}"
                                         "start{createPlayer{position 0;}}script{}epilogue{}"));
  step(1);
  EXPECT_EQ(evaluate("upgradeMode()"), 0);
  step(1);
  EXPECT_EQ(evaluate("upgradeMode()"), 1);
  EXPECT_TRUE(battle.isUpgradeMode());
}
