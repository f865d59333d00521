// The battle's script commands against a real battle of the sample game:
// from a stage's blocks, as the game runs them, and from a script file run
// to its end in the campaign, whose flow holds the battle or none.

#include "battle/BattlePhases.h"
#include "battle/BattleTestSupport.h"
#include "battle/unit/Chara.h"
#include "battle/unit/Generator.h"
#include "data/definition/Article.h"
#include "script/Script.h"

#include "GameLib/Math/Functions.h"

#include <string>
#include <utility>
#include <vector>

using namespace BattleTest;

class BattleCommandsTest : public BattleFixture {
protected:
  // Runs the text as the script file "case.txt" to its end in the campaign,
  // with the battle's variables (the campaign's without a battle).
  void run(const std::string& text) {
    writeFile("case.txt", text);
    Script script;
    script.load("case.txt");
    script.runToEnd(campaign.get(), ownBattle ? &ownBattle->flags() : &campaign->flags(), nullptr);
  }
  // What run halts with, after the halt's own place; "" when it does not.
  std::string haltOf(const std::string& text) {
    const std::string message = QmTest::haltMessageOf([&] { run(text); });
    return message.empty() ? message : message.substr(message.find(" : ") + 3);
  }
};

TEST_F(BattleCommandsTest, BattleCommandsAndFunctionsOnTheSampleBattle) {
  struct Case {
    const char* start; // the start block's commands
    std::vector<std::pair<const char*, int>> values;
    int players, partyCharas, enemyCharas, enemyGenerators, eggs, bosses;
  };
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

// missionComplete and missionFailed in the main script push their phases;
// the stage's upgrade expression turns upgradeMode() on.
TEST_F(BattleCommandsTest, MissionCommandsAndUpgradeModeFromTheStageScripts) {
  struct Case {
    const char* script;
    bool complete;
  };
  for (const Case& c : {Case{"missionComplete{}", true}, Case{"missionFailed{}", false}}) {
    SCOPED_TRACE(c.script);
    campaign->flags().findInteger("winCount") = 0;
    campaign->flags().findInteger("loseCount") = 0;
    Battle& battle = startBattle(testStage(std::string("field ") + "葦の渡し"_sj +
                                           ";level 1;drop 1-1-4;upgrade int(battle.count)>=2;define{}prologue{}"
                                           "start{createPlayer{position 0;}}script{" +
                                           c.script + "}epilogue{}"));
    EXPECT_EQ(evaluate("upgradeMode()"), 0);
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
    EXPECT_EQ(evaluate("upgradeMode()"), 0);
  }
  Battle& battle = startBattle(testStage(std::string("field ") + "葦の渡し"_sj +
                                         ";level 1;drop 1-1-4;upgrade int(battle.count)>=2;define{}prologue{}"
                                         "start{createPlayer{position 0;}}script{}epilogue{}"));
  step(1);
  EXPECT_EQ(evaluate("upgradeMode()"), 0);
  step(1);
  EXPECT_EQ(evaluate("upgradeMode()"), 1);
  EXPECT_TRUE(battle.isUpgradeMode());
}

// What each command's attributes become in the battle: the HP bonus, the
// angle or the face towards the map's centre, the name, the HP gauge, the
// character's settings, the generator's members, the players, the eggs and
// the spoils.
TEST_F(BattleCommandsTest, TheAttributesReachTheBattle) {
  Battle& battle = startBattle(testStage());
  run("createEnemy{shell 沼ガニ;position 2;number 3;name 群れ;}"_sj
      "createParty{shell モルタ歩兵;position 0;number 1;HP 5;drawHP true;nonActiveLimit 30;"_sj
      "alarmAbility true;angle 90;}createParty{shell モルタ歩兵;position 4;number 1;}"_sj
      "createGenerator{position 6;name 巣;parameter{shell 沼ガニ;generateInterval 60;generateNumber 40;"_sj
      "unitNumberMax 5;}parameter{shell 葦トンボ;generateInterval 90;generateNumber 20;unitNumberMax 3;}}"_sj
      "createPlayer{position 1;}createEggUnit{shell 沼ガニ;position 3;number 2;angle 45;}"_sj
      "createEggUnit{shell 沼ガニ;position 4;number 1;}createEnemy{shell 無い;position 5;number 2;}"_sj
      "getArticle{article 沼の甲羅;}getArticle{article 沼の甲羅;}"_sj
      "let{name answer;value unitNumber(群れ)*10+unitExist(巣);}"_sj);
  const Map2D::Map& map = battle.map();
  const auto at = [&](int point) { return map.pointPosition(point, "test"); };
  const auto towardsCentre = [&](int point) {
    return GameLib::Math::atan2(map.centre().y - at(point).y, map.centre().x - at(point).x);
  };

  std::vector<UnitStuff::Chara*> enemies;
  UnitStuff::Chara* party = nullptr;  // the one with an angle
  UnitStuff::Chara* facing = nullptr; // the one without
  UnitStuff::Generator* nest = nullptr;
  UnitContainer::Iterator it(battle.units());
  while (Unit* unit = it.next()) {
    if (unit->kind() == Unit::CharaKind) {
      auto* chara = static_cast<UnitStuff::Chara*>(unit);
      if (unit->side() == 1) {
        enemies.push_back(chara);
      } else {
        (unit->hpBonus() > 0 ? party : facing) = chara;
      }
    } else if (unit->kind() == Unit::GeneratorKind) {
      nest = static_cast<UnitStuff::Generator*>(unit);
    }
  }
  ASSERT_EQ(enemies.size(), 3u);
  for (const UnitStuff::Chara* enemy : enemies) {
    EXPECT_EQ(enemy->hpBonus(), 0);
    EXPECT_EQ(enemy->nonActiveLimit(), 0);
    EXPECT_FALSE(enemy->alarmAbility());
  }
  ASSERT_NE(party, nullptr);
  EXPECT_EQ(party->hpBonus(), 5);
  EXPECT_FLOAT_EQ(party->angle(), 90.f);
  EXPECT_EQ(party->nonActiveLimit(), 30);
  EXPECT_TRUE(party->alarmAbility());
  ASSERT_NE(facing, nullptr);
  EXPECT_FLOAT_EQ(facing->angle(), towardsCentre(4));
  ASSERT_EQ(battle.bosses().size(), 1u);
  EXPECT_EQ(battle.bosses()[0].get(), party->object());
  ASSERT_NE(nest, nullptr);
  EXPECT_EQ(nest->side(), 1);
  EXPECT_EQ(nest->members().size(), 2u);
  EXPECT_EQ(campaign->flags().findInteger("answer"), 31);
  EXPECT_EQ(battle.units().counter(UnitContainer::Players), 1);

  ASSERT_EQ(battle.eggs().size(), 2u);
  const BattleStuff::EggUnit& turned = battle.eggs()[0];
  EXPECT_EQ(turned.count, 2);
  EXPECT_EQ(turned.position.x, at(3).x);
  EXPECT_EQ(turned.position.y, at(3).y);
  EXPECT_TRUE(turned.hasDirection);
  EXPECT_EQ(turned.direction, 45.f);
  const BattleStuff::EggUnit& towards = battle.eggs()[1];
  EXPECT_EQ(towards.count, 1);
  EXPECT_EQ(towards.position.x, at(4).x);
  EXPECT_FALSE(towards.hasDirection);
  EXPECT_EQ(battle.spoils().articles.count(*data().article.get("沼の甲羅"_sj)), 2);
}

// A unit the battle does not make (an effect-only Shell) is neither named
// nor shown with an HP gauge.
TEST_F(BattleCommandsTest, AUnitTheBattleDoesNotMakeIsNeitherNamedNorShown) {
  Battle& battle = startBattle(testStage());
  run("createEnemy{shell testFxHit;position 2;number 3;name 群れ;drawHP true;}"_sj);
  EXPECT_EQ(evaluate("unitNumber(群れ)"_sj), 0);
  EXPECT_TRUE(battle.bosses().empty());
  EXPECT_EQ(battle.units().counter(UnitContainer::EnemyCharas), 0);
}

// What an author reads: the file, the line and column of the command, the
// command and the problem.
TEST_F(BattleCommandsTest, DataErrorsNameTheLineOfTheCommand) {
  struct Error {
    std::string script;
    std::string expected; // "" for no halt
  };
  const std::string noBattle = "needs a battle, and the campaign has none";
  // Without a battle, every command halts when it runs.
  const Error withoutBattle[] = {
      {"createParty{shell モルタ歩兵;position 0;number 1;}"_sj,
       "case.txt, line 1, column 1: command \"createParty\": " + noBattle},
      {"\ncreateEnemy{shell 無い;position 2;number 3;}"_sj,
       "case.txt, line 2, column 1: command \"createEnemy\": " + noBattle},
      {"createGenerator{position 6;}", "case.txt, line 1, column 1: command \"createGenerator\": " + noBattle},
      {"createPlayer{position 0;}", "case.txt, line 1, column 1: command \"createPlayer\": " + noBattle},
      {"createEggUnit{shell 沼ガニ;position 3;number 2;}"_sj,
       "case.txt, line 1, column 1: command \"createEggUnit\": " + noBattle},
      {"let{name answer;value 1;}\n  missionComplete{}",
       "case.txt, line 2, column 3: command \"missionComplete\": " + noBattle},
      {"missionFailed{}", "case.txt, line 1, column 1: command \"missionFailed\": " + noBattle},
      {"getArticle{article 沼の甲羅;}"_sj, "case.txt, line 1, column 1: command \"getArticle\": " + noBattle},
      // An article the list lacks halts when the command is built.
      {"getArticle{article 無い品;}"_sj,
       "case.txt, line 1, column 1: command \"getArticle\": no article \"無い品\" in arc/data/article.txt"_sj},
  };
  for (const Error& e : withoutBattle) {
    EXPECT_EQ(haltOf(e.script), e.expected) << e.script;
  }

  // A point the battle's map lacks, where a command would place something.
  Battle& battle = startBattle(testStage());
  ASSERT_FALSE(battle.map().hasPoint(99));
  const Error points[] = {
      {"createEnemy{shell 沼ガニ;position 1;number 1;}\ncreateEnemy{shell 沼ガニ;position 99;number 2;}"_sj,
       "case.txt, line 2, column 1: command \"createEnemy\": the map has no point 99"},
      {"createParty{shell モルタ歩兵;position 99;number 1;}"_sj,
       "case.txt, line 1, column 1: command \"createParty\": the map has no point 99"},
      {"createGenerator{position 99;}",
       "case.txt, line 1, column 1: command \"createGenerator\": the map has no point 99"},
      {"createPlayer{position 99;}", "case.txt, line 1, column 1: command \"createPlayer\": the map has no point 99"},
      {"createEggUnit{shell 沼ガニ;position 99;number 2;}"_sj,
       "case.txt, line 1, column 1: command \"createEggUnit\": the map has no point 99"},
      // Nothing to place: no unit, or a Shell the list lacks.
      {"createEnemy{shell 沼ガニ;position 99;number 0;}createEnemy{shell 無い;position 99;number 1;}"_sj
       "createEggUnit{shell 無い;position 99;number 1;}"_sj,
       ""},
  };
  for (const Error& e : points) {
    EXPECT_EQ(haltOf(e.script), e.expected) << e.script;
  }
}
