// The battle result window on the recording backend: its lines (texts,
// sizes, colours, which ones share a line) for the sample game's campaign,
// and when a decide press closes it.

#include "battle/result/BattleResult.h"
#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/record/BattleSpoils.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "widget/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using WidgetTest::keyDecide;

class BattleResultTest : public WidgetTest::WidgetFixture {
protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    QmTest::copySampleLists();
    QmTest::copySampleLists({"arc/picture/wallpaper/list.txt", "arc/picture/wallpaper/default.txt"});
    QmTest::startSystemData(services);
    services.create<GameRandom>(1u);
    campaign = std::make_unique<Campaign>();
    campaign->setNewGameDefaults();
  }
  void TearDown() override {
    campaign.reset();
    services.destroy<SystemData>();
    WidgetFixture::TearDown();
  }
  const Article& article(const char* name) {
    const Article* found = services.require<SystemData>().article.get(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // Each item as "text size colour", colour h (heading) or v (value),
  // with a leading "+" when it follows the item before on the same line.
  static std::vector<std::string> lines(const BattleResult& window) {
    std::vector<std::string> out;
    for (int i = 0; i < window.itemCount(); ++i) {
      const auto& text = dynamic_cast<const Widget::Text&>(*window.item(i).widget);
      EXPECT_FALSE(window.item(i).enabled);
      EXPECT_EQ(window.item(i).id, 0);
      std::string line;
      if (i > 0) {
        const Widget::Widget& before = *window.item(i - 1).widget;
        if (text.y == before.y) {
          line += "+";
          EXPECT_GE(text.x, before.x + before.width());
        } else {
          EXPECT_EQ(text.x, 0.f);
          EXPECT_LE(text.y, before.y - before.height());
        }
      }
      line += text.text() + " " + std::to_string(text.sizeIndex()) + " ";
      line += text.color() == BattleResult::headingColor ? "h" : text.color() == BattleResult::valueColor ? "v" : "?";
      out.push_back(line);
    }
    return out;
  }

  // Made once the lists run: its character slots look up their weapons.
  std::unique_ptr<Campaign> campaign;
};

TEST_F(BattleResultTest, ShowsTimeMoneyHitPointGrowthAndTheArticlesGained) {
  campaign->slots().findByKind(0)->level = 2;
  BattleSpoils spoils;
  spoils.money = 1234;
  spoils.levelPoints[0] = 3;                 // ネロ: 150 + 5 per level
  spoils.addArticle(article("沼の甲羅"_sj)); // never owned
  spoils.addArticle(article("沼の甲羅"_sj));
  spoils.addArticle(article("モルタリーL1"_sj)); // in the new game's bag
  BattleResult window(*campaign, spoils, 3725, true);

  EXPECT_EQ(window.caption(), "結果"_sj);
  const std::vector<std::string> expected = {
      "クリアタイム　 2 h"_sj,
      "new!! 1 h",
      "+01:02.08 2 v",
      "獲得資金　 2 h"_sj,
      "1234 2 v",
      "シールド　 2 h"_sj,
      "ネロ　 2 v"_sj,
      "+160 → 175 2 v"_sj,
      "マベ　 2 v"_sj,
      "+150 → 150 2 v"_sj, // no level points: equal values
      "戦利品 2 h"_sj,
      "モルタリーL1 2 v"_sj, // article-list order, counts not shown
      "new!! 1 h",
      "+沼の甲羅 2 v"_sj,
  };
  EXPECT_EQ(lines(window), expected);
  EXPECT_EQ(window.boxWidth(), 648.f);
  EXPECT_EQ(window.left(0.f), -320.f);
  EXPECT_EQ(window.top(0.f), 240.f);
  EXPECT_NE(window.wallpaper(), nullptr);

  // Without a new record the time has a line of its own.
  BattleResult plain(*campaign, BattleSpoils(), 0, false);
  const std::vector<std::string> head = {"クリアタイム　 2 h"_sj, "00:00.00 2 v", "獲得資金　 2 h"_sj, "0 2 v"};
  const std::vector<std::string> got = lines(plain);
  ASSERT_GE(got.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 4), head);
  EXPECT_EQ(got.back(), "戦利品 2 h"_sj);
}

TEST_F(BattleResultTest, ADecidePressClosesItOnlyAfterSixtyFramesAndChangesNothing) {
  BattleSpoils spoils;
  spoils.money = 50;
  spoils.levelPoints[1] = 2;
  spoils.addArticle(article("沼の甲羅"_sj));
  const int money = campaign->money();
  for (const int pressAt : {60, 61}) {
    BattleResult window(*campaign, spoils, 100, false);
    for (int frame = 1; frame < pressAt; ++frame) {
      release();
      ASSERT_EQ(window.update(), 0) << frame;
    }
    press({keyDecide});
    EXPECT_EQ(window.update(), pressAt > 60 ? 1 : 0) << pressAt;
    EXPECT_EQ(window.frames(), pressAt);
    if (pressAt == 60) {
      press({keyDecide}); // still held: not a new press
      EXPECT_EQ(window.update(), 0);
      release();
      EXPECT_EQ(window.update(), 0);
      press({keyDecide});
      EXPECT_EQ(window.update(), 1);
    }
  }
  // The campaign adds the spoils itself.
  EXPECT_EQ(campaign->money(), money);
  EXPECT_EQ(campaign->bag().count(article("沼の甲羅"_sj)), 0);
  EXPECT_FALSE(campaign->bag().isCollected(article("沼の甲羅"_sj)));
  EXPECT_EQ(campaign->slots().findByKind(1)->level, 0);
}

} // namespace
