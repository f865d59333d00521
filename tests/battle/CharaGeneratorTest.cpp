// Characters, generators and treasures on the sample battle: a crab routing
// round the stream over the bridge, activation, the cycle of a thread's
// commands; a generator's spawns, its end and its level from food; what
// treasures credit; a death's drop rolls and their fall-back to the stage's
// table.

#include "battle/BattleTestSupport.h"
#include "battle/unit/Chara.h"
#include "battle/unit/Generator.h"
#include "battle/unit/Player.h"
#include "battle/unit/Treasure.h"
#include "data/definition/Article.h"
#include "data/definition/DropTable.h"

using namespace BattleTest;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

class CharaGeneratorTest : public BattleFixture {
protected:
  // A treasure of the drop at a point.
  Unit* dropTreasure(const DropResult& drop, const Vector2& at) {
    Battle& battle = *ownBattle;
    auto* treasure = new UnitStuff::Treasure(drop, battle);
    battle.units().add(treasure);
    treasure->place(battle, battle.world(), nullptr, nullptr, Vector3(at.x, at.y, 0.f), 0.f, 1.f);
    return treasure;
  }
};

// The stream (water, which walkers do not cross) runs from north to south
// between x 576 and 704; the bridge crosses it at y 448 to 512.
TEST_F(CharaGeneratorTest, AWalkerRoutesRoundTheStreamOverTheBridge) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0); // at (144, 496)
  Unit* crab = battle.createUnitAt(Vector2(900.f, 200.f), shell("沼ガニ"_sj), 1, 0, 180.f);
  ASSERT_NE(crab, nullptr);
  float lowest = 10000.f;
  float highest = -10000.f;
  int frames = 0;
  for (; frames < 3000 && crab->position().x > 560.f; ++frames) {
    step(1);
    // Over the water itself.
    if (crab->position().x > 600.f && crab->position().x < 680.f) {
      lowest = std::min(lowest, crab->position().y);
      highest = std::max(highest, crab->position().y);
    }
  }
  EXPECT_LT(frames, 3000);
  EXPECT_TRUE(static_cast<UnitStuff::Chara*>(crab)->isActive());
  EXPECT_GE(lowest, 448.f);
  EXPECT_LE(highest, 512.f);
}

TEST_F(CharaGeneratorTest, AWaitingCharacterWakesWhenHurt) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0);
  auto* eager =
      static_cast<UnitStuff::Chara*>(battle.createUnitAt(Vector2(900.f, 800.f), shell("沼ガニ"_sj), 1, 0, 0.f));
  auto* waiting =
      static_cast<UnitStuff::Chara*>(battle.createUnitAt(Vector2(1150.f, 700.f), shell("沼ガニ"_sj), 1, 0, 0.f));
  waiting->setNonActiveLimit(600);
  step(1);
  EXPECT_TRUE(eager->isActive());
  step(100);
  EXPECT_FALSE(waiting->isActive());
  waiting->setHp(waiting->hp() - 1);
  step(1);
  EXPECT_TRUE(waiting->isActive());
}

// Commands of 10 and 20 frames take turns by the thread's own counter.
TEST_F(CharaGeneratorTest, AThreadsCommandsTakeTurns) {
  Battle& battle = startBattle(testStage());
  battle.createUnitAt(Vector2(300.f, 300.f), shell("testTarget"), 0, 0, 0.f);
  battle.createUnitAt(Vector2(400.f, 300.f), shell("testGhost"), 1, 0, 0.f);
  std::string pattern;
  for (int i = 0; i < 120 && pattern.size() < 40; ++i) {
    const int before = newestSerial();
    step(1);
    const int a = objectsSince("fxA", before);
    const int b = objectsSince("fxB", before);
    if (a + b > 0 || !pattern.empty()) {
      pattern += a > 0 ? 'A' : b > 0 ? 'B' : '.';
    }
  }
  EXPECT_EQ(pattern, std::string(10, 'A') + std::string(20, 'B') + std::string(10, 'A'));
}

// A bindCommand without commands still binds: for its 10 frames the
// character follows its route and fires nothing, then its thread runs again.
TEST_F(CharaGeneratorTest, ABoundListWithoutCommandsHoldsOffTheThreadsForItsTime) {
  Battle& battle = startBattle(testStage());
  battle.createUnitAt(Vector2(300.f, 300.f), shell("testTarget"), 0, 0, 0.f);
  battle.createUnitAt(Vector2(400.f, 300.f), shell("testBinder"), 1, 0, 0.f);
  std::string pattern;
  for (int i = 0; i < 120 && pattern.size() < 23; ++i) {
    const int before = newestSerial();
    step(1);
    const bool fired = objectsSince("fxA", before) > 0;
    if (fired || !pattern.empty()) {
      pattern += fired ? 'A' : '.';
    }
  }
  const std::string bound(10, '.');
  EXPECT_EQ(pattern, "A" + bound + "A" + bound + "A");
}

// generateNumber 20 at level 0: the limit is 2, so the member runs out once
// more than 2 were made; interval 100: the first on the 101st frame.
TEST_F(CharaGeneratorTest, AGeneratorSpawnsItsCountThenEnds) {
  Battle& battle = startBattle(testStage());
  UnitStuff::Generator* generator = battle.createGenerator(1, Vector2(900.f, 300.f));
  GeneratorParameter crabs;
  crabs.shell = shell("沼ガニ"_sj);
  crabs.generateInterval = 100;
  crabs.generateNumber = 20;
  crabs.unitNumberMax = 10;
  generator->addMember(crabs);
  const WorldObjectHandle object = generator->objectHandle();
  std::vector<int> spawnFrames;
  int lastCount = 0;
  int endFrame = -1;
  for (int frame = 1; frame <= 500 && endFrame < 0; ++frame) {
    step(1);
    const int count = battle.units().charaCount(1);
    if (count > lastCount) {
      spawnFrames.push_back(frame);
    }
    lastCount = count;
    if (!object.isValid()) {
      endFrame = frame;
    }
  }
  EXPECT_EQ(spawnFrames, (std::vector<int>{101, 201, 301}));
  // Idle from the 302nd frame: its HP is 0 on the 362nd, the next pass
  // removes it.
  EXPECT_EQ(endFrame, 363);
  EXPECT_EQ(battle.units().counter(UnitContainer::EnemyGenerators), 0);
}

TEST_F(CharaGeneratorTest, APartyGeneratorGrowsALevelFromFood) {
  Battle& battle = startBattle(testStage());
  UnitStuff::Generator* generator = battle.createGenerator(0, Vector2(600.f, 300.f));
  DropResult food;
  food.chip = true;
  dropTreasure(food, Vector2(680.f, 300.f));
  // The search looks at one world slot a frame.
  for (int i = 0; i < 60 && generator->carrierCount() == 0; ++i) {
    step(1);
  }
  ASSERT_EQ(generator->carrierCount(), 1);
  // The carrier flies 60 frames.
  step(62);
  EXPECT_EQ(unitCount(Unit::TreasureKind), 0);
  EXPECT_EQ(generator->level(), 1);
  EXPECT_EQ(generator->carrierCount(), 0);
  EXPECT_EQ(generator->object()->model()->name(), "level1");
}

TEST_F(CharaGeneratorTest, TreasuresCreditWhatTheyHold) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0);
  auto* player = static_cast<UnitStuff::Player*>(firstUnit(Unit::PlayerKind));
  ASSERT_NE(player, nullptr);
  const Vector2 at(player->position().x, player->position().y);
  const Article* shellArticle = data().article.get("沼の甲羅"_sj);
  ASSERT_NE(shellArticle, nullptr);
  DropResult money;
  money.money = 30;
  DropResult article;
  article.article = shellArticle;
  DropResult sceneDrop;
  sceneDrop.sceneDrop = true;
  DropResult shield;
  shield.shield = true;
  DropResult energy;
  energy.energy = true;
  DropResult heal;
  heal.heal = true;
  player->setHp(30);
  for (const DropResult* drop : {&money, &article, &sceneDrop, &shield, &energy, &heal}) {
    dropTreasure(*drop, at);
  }
  step(2);
  EXPECT_EQ(unitCount(Unit::TreasureKind), 0);
  const BattleSpoils& spoils = battle.spoils();
  EXPECT_EQ(spoils.money, 30);
  EXPECT_EQ(spoils.articles.count(*shellArticle), 1);
  EXPECT_EQ(spoils.sceneDrops, 1);
  EXPECT_EQ(spoils.levelPoints[0], 1); // ネロ, the current character
  EXPECT_EQ(player->current().energy, 1);
  EXPECT_EQ(player->hp(), 30 + player->maxHp() / 4);
}

// An extra stage leaves only heals, energy and food.
TEST_F(CharaGeneratorTest, AnExtraStageDropsNoMoneyOrArticles) {
  Battle& battle = startBattle(testStage(stageText(), true));
  NmlElement root;
  ASSERT_TRUE(root.parseText((std::string("member{name t;articleProbability 50;moneyProbability 50;easy{article ") +
                              "沼の甲羅"_sj + ",1;money 10;}normal{article " + "沼の甲羅"_sj +
                              ",1;money 10;}hard{}inferno{}paraiso{}}")
                                 .c_str()));
  DropTable table;
  table.read(*root.child("member"));
  for (int i = 0; i < 50; ++i) {
    battle.rollDrop(table, Vector3(300.f, 300.f, 0.f));
  }
  EXPECT_EQ(unitCount(Unit::TreasureKind), 0);
  DropTable heals;
  NmlElement healRoot;
  ASSERT_TRUE(healRoot.parseText("member{name h;healProbability constant;}"));
  heals.read(*healRoot.child("member"));
  battle.rollDrop(heals, Vector3(300.f, 300.f, 0.f));
  EXPECT_EQ(unitCount(Unit::TreasureKind), 1);
}

// One death rolls the table "number" times, one treasure near the spot for
// each result; a roll that yields nothing falls back to the stage's table
// when the table says so and the stage names one.
TEST_F(CharaGeneratorTest, ADeathRollsItsNumberOfDropsAndFallsBackToTheStagesTable) {
  appendFile("arc/data/drop.txt", "\nmember{name testMoney;moneyProbability constant;"
                                  "easy{}normal{money 7;}hard{}inferno{}paraiso{}}\n");
  struct Case {
    const char* what;
    const char* stageDrop;
    const char* table;
    int heals;
    int moneys;
  } cases[] = {
      {"three sure heals", "testMoney", "healProbability constant;number 3;", 3, 0},
      {"nothing twice, each falling back", "testMoney", "sceneDrop true;number 2;", 0, 2},
      {"nothing twice without the fall-back", "testMoney", "number 2;", 0, 0},
      {"nothing twice on a stage without a table", "noSuchTable", "sceneDrop true;number 2;", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Battle& battle = startBattle(testStage(std::string("field ") + "葦の渡し"_sj + ";level 1;drop " + c.stageDrop +
                                           ";define{}prologue{}start{}script{}epilogue{}"));
    ASSERT_EQ(battle.dropTable() != nullptr, std::string(c.stageDrop) == "testMoney");
    NmlElement root;
    ASSERT_TRUE(root.parseText((std::string("member{name t;") + c.table + "}").c_str()));
    DropTable table;
    table.read(*root.child("member"));
    const Vector3 at(300.f, 300.f, 0.f);
    battle.rollDrop(table, at);
    int heals = 0;
    int moneys = 0;
    UnitContainer::Iterator it(battle.units());
    while (const Unit* unit = it.next()) {
      if (unit->kind() != Unit::TreasureKind) {
        continue;
      }
      const auto* treasure = static_cast<const UnitStuff::Treasure*>(unit);
      heals += &unit->shell() == shell("回復"_sj);
      if (&unit->shell() == shell("金"_sj)) {
        ++moneys;
        EXPECT_EQ(treasure->money(), 7);
      }
      const Vector3 placed = unit->position();
      EXPECT_LT((placed.x - at.x) * (placed.x - at.x) + (placed.y - at.y) * (placed.y - at.y), 144.f);
    }
    EXPECT_EQ(heals, c.heals);
    EXPECT_EQ(moneys, c.moneys);
    EXPECT_EQ(unitCount(Unit::TreasureKind), c.heals + c.moneys);
  }
}
