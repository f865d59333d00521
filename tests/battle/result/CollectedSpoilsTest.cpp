// What the player picks up in a battle, through the battle's spoils, to the
// window that sums the won battle up.

#include "battle/BattleTestSupport.h"
#include "battle/result/BattleResult.h"
#include "data/definition/Article.h"
#include "data/record/BattleSpoils.h"
#include "widget/Widget.h"

#include <string>
#include <vector>

using namespace BattleTest;
using GameLib::Math::Vector2;

class CollectedSpoilsTest : public BattleFixture {
protected:
  // Enemy objects of one hit point whose death drops a sure article or a
  // sure sum of money.
  std::string moreShellsText() const override {
    const std::string rows = std::string("easy{article ") + "沼の甲羅"_sj + ",1;money 25;}normal{article " +
                             "沼の甲羅"_sj + ",1;money 25;}hard{}inferno{}paraiso{}";
    const std::string body = "model testModels,disc12;flag{partyUnit;}passiveObject{}weak{enemyShot;}HP 1;";
    return "member{name testLootArticle;" + body + "drop{articleProbability constant;" + rows + "}}\n" +
           "member{name testLootMoney;" + body + "drop{moneyProbability constant;" + rows + "}}\n";
  }
};

// Two enemies die on the player: their treasures are used up at once, the
// spoils hold the article and the money, and the result window of the won
// battle shows both, the article marked new.
TEST_F(CollectedSpoilsTest, DropsPickedUpReachTheSpoilsAndTheResultWindow) {
  Battle& battle = startBattle(testStage());
  battle.createPlayers(*campaign, 0);
  const Unit* player = firstUnit(Unit::PlayerKind);
  ASSERT_NE(player, nullptr);
  const Vector2 at(player->position().x, player->position().y);
  for (const char* name : {"testLootArticle", "testLootMoney"}) {
    Unit* enemy = battle.createUnitAt(at, shell(name), 1, 0, 0.f);
    ASSERT_NE(enemy, nullptr) << name;
    enemy->setHp(0);
  }
  step(1);
  EXPECT_EQ(unitCount(Unit::TreasureKind), 2);
  step(2);
  EXPECT_EQ(unitCount(Unit::TreasureKind), 0);
  const Article& shellArticle = *data().article.get("沼の甲羅"_sj);
  const BattleSpoils& spoils = battle.spoils();
  EXPECT_EQ(spoils.articles.count(shellArticle), 1);
  EXPECT_EQ(spoils.money, 25);

  battle.missionComplete(*campaign);
  for (int i = 0; i < 400 && lastResult == 0; ++i) {
    step(1);
  }
  ASSERT_EQ(lastResult, 1);
  ASSERT_EQ(battle.result(), Battle::Complete);
  EXPECT_EQ(spoils.articles.count(shellArticle), 1);
  EXPECT_EQ(spoils.money, 25);

  BattleResult window(*campaign, spoils, static_cast<unsigned>(battle.frameCount()), false);
  std::vector<std::string> texts;
  for (int i = 0; i < window.itemCount(); ++i) {
    texts.push_back(dynamic_cast<const Widget::Text&>(*window.item(i).widget).text());
  }
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts[2], "獲得資金　"_sj);
  EXPECT_EQ(texts[3], "25");
  const std::vector<std::string> tail = {"戦利品"_sj, "new!!", "沼の甲羅"_sj};
  EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), tail);
}
