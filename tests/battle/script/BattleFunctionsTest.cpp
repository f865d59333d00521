// The battle's expression functions against a real battle of the sample
// game: what they read of the campaign's current battle, and 0 without one.

#include "battle/BattleTestSupport.h"
#include "battle/unit/Chara.h"

#include <string>

using namespace BattleTest;

using BattleFunctionsTest = BattleFixture;

// Each function reads the battle the campaign's flow holds; without one,
// and for a unit name that is empty or missing, a call gives 0.
TEST_F(BattleFunctionsTest, ReadTheCampaignsBattleAndGiveZeroWithoutOne) {
  Battle& battle = startBattle(testStage(stageText(
      "upgrade 1;start{createEnemy{shell 沼ガニ;position 2;number 4;}createEnemy{shell 沼ガニ;position 3;number 1;"_sj
      "name 主;}}"_sj)));
  step(1);
  ASSERT_TRUE(battle.isUpgradeMode());
  Unit* boss = nullptr;
  UnitContainer::Iterator it(battle.units());
  while (Unit* unit = it.next()) {
    boss = unit; // the last made
  }
  ASSERT_NE(boss, nullptr);
  boss->setHp(boss->maxHp() * 35 / 100);
  const int hpPercent = boss->hp() * 100 / boss->maxHp();
  ASSERT_GT(hpPercent, 0);

  struct Case {
    const char* text;
    int inBattle;
    int outside;
  };
  const Case cases[] = {
      {"enemyUnitNumber()", 5, 0},
      {"unitHP(主)"_sj, hpPercent, 0},
      {"unitNumber(主)*100+upgradeMode()*10+unitExist(主)+unitExist(誰)"_sj, 1011, 0},
      // A call without a unit name names no unit.
      {"1+unitExist()+unitNumber()+unitHP()+unitNumber( )+unitExist(\"\")", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluate(c.text), c.inBattle) << c.text;
  }
  flow->current = nullptr;
  for (const Case& c : cases) {
    EXPECT_EQ(evaluate(c.text), c.outside) << c.text;
  }
}

// A named enemy's HP share and existence follow the unit; the party's
// command settings reach the character; the generator's parameters spawn.
TEST_F(BattleFunctionsTest, NamedUnitsFollowTheirUnitsAndGeneratorsSpawn) {
  startBattle(testStage(stageText(
      "start{createPlayer{position 0;}createEnemy{shell 沼ガニ;position 2;number 1;name 主;HP 100;nonActiveLimit 600;"_sj
      "alarmAbility true;}createGenerator{position 6;name 巣;parameter{shell 沼ガニ;generateInterval 10;"_sj
      "generateNumber 40;unitNumberMax 3;}}}"_sj)));
  auto* boss = static_cast<UnitStuff::Chara*>(firstUnit(Unit::CharaKind, 1));
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->nonActiveLimit(), 600);
  EXPECT_TRUE(boss->alarmAbility());
  boss->setHp(boss->maxHp() / 4);
  EXPECT_EQ(evaluate("unitHP(主)"_sj), 25);
  boss->setHp(0);
  step(1);
  EXPECT_EQ(evaluate("unitHP(主)"_sj), 0);
  EXPECT_EQ(evaluate("unitExist(主)"_sj), 0);
  step(40);
  // The nest has made its three crabs (its own count stops there).
  EXPECT_EQ(evaluate("enemyUnitNumber()"), 4);
  EXPECT_EQ(evaluate("unitExist(巣)"_sj), 1);
}
