#include "frontend/ScreenTestSupport.h"
#include "util/text/Cp932.h"

#include "data/definition/Article.h"
#include "data/definition/DropTable.h"
#include "file/nml/NmlElement.h"
#include "frontend/ShopScreen.h"
#include "frontend/intermission/PartyOrganize.h"
#include "support/HaltCatcher.h"

namespace {

using namespace ScreenTest;

class ShopScreenTest : public ScreenFixture {
protected:
  // A shop command's element from its children's text.
  ShopList shopOf(const std::string& children) {
    NmlElement root;
    EXPECT_TRUE(root.parseText(("shop{" + children + "}").c_str()));
    ShopList list;
    list.read(*root.child("shop"), "arc/data/script/shop.txt");
    return list;
  }
  std::unique_ptr<ShopScreen> open(const ShopList& list) {
    return std::make_unique<ShopScreen>(list, campaign(), campaign().flags(), std::make_unique<RecordingGuide>(played));
  }
  // Puts the cursor on a line (by shop position) and decides it.
  int buy(ShopScreen& shop, int position) {
    const_cast<Window*>(shop.list())->selectById(position);
    return tapOn(shop, keyDecide);
  }
  // "   " and the name to column 23, the price in 5 columns, then the rest.
  static std::string line(const char* name, int price, const std::string& owned) {
    std::string text = std::string("   ") + name;
    text.resize(23, ' ');
    std::string digits = std::to_string(price);
    return text + std::string(5 - digits.size(), ' ') + digits + owned;
  }
  static std::string count(int n) {
    const std::string digits = std::to_string(n);
    return std::string(5 - digits.size(), ' ') + digits;
  }

  std::vector<std::string> played;
};

TEST_F(ShopScreenTest, TheShopListsItsArticlesInArticleListOrderWithTheirStates) {
  campaign().flags().findInteger("winCount") = 0;
  const ShopList list = shopOf(std::string("article{name ") + "工具箱"_sj + ";}" + "article{name " + "鉄壁モルタL1"_sj +
                               ";visible int(winCount)>=1;}" + "article{name " + "高速モルタL1"_sj + ";onSale 0;}" +
                               "article{name " + "沼の甲羅"_sj + ";}");
  // Read from the end, the order is that of the article list.
  std::vector<const Article*> byOrder;
  for (auto it = list.order().rbegin(); it != list.order().rend(); ++it) {
    byOrder.push_back(&list.article(*it));
  }
  EXPECT_EQ(byOrder, (std::vector<const Article*>{&article("高速モルタL1"_sj), &article("鉄壁モルタL1"_sj),
                                                  &article("沼の甲羅"_sj), &article("工具箱"_sj)}));

  campaign().moneyRef() = 100;
  std::unique_ptr<ShopScreen> shop = open(list);
  EXPECT_EQ(shop->list()->caption(), "雇う                   価格 所持"_sj);
  // 鉄壁モルタL1 is not visible: no line; 高速モルタL1 is sold out.
  EXPECT_EQ(itemTexts(*shop->list()),
            (std::vector<std::string>{"   品切れ"_sj, line("沼の甲羅"_sj, 50, count(0)), line("工具箱"_sj, 500, "")}));
  EXPECT_EQ(enabledIds(*shop->list()), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(textItem(*shop->list(), 0).color(), Window::disabledColor);
  EXPECT_EQ(textItem(*shop->list(), 1).color(), Window::itemColor);
  EXPECT_EQ(textItem(*shop->list(), 2).color(), 0xffff8080u); // more than the money
  EXPECT_EQ(played, (std::vector<std::string>{"ready", "buy"}));

  // The money line of the status panel alone, the list under it.
  const Window& panel = shop->statusPanel().window();
  EXPECT_EQ(panel.itemCount(), 2);
  EXPECT_EQ(shop->list()->left(0.f), -320.f);
  EXPECT_FLOAT_EQ(shop->list()->top(0.f), panel.top(1.f) - 4.f);

  // A sold-out line cannot be bought.
  openWindow(*shop);
  EXPECT_EQ(buy(*shop, 0), 0);
  EXPECT_EQ(campaign().money(), 100);
  EXPECT_EQ(played.size(), 2u);
}

TEST_F(ShopScreenTest, BuyingTakesThePriceOnceAndPutsOneArticleInTheBag) {
  const Article& fast = article("高速モルタL1"_sj);
  campaign().moneyRef() = 320;
  const ShopList list = shopOf(std::string("article{name ") + "高速モルタL1"_sj + ";}");
  std::unique_ptr<ShopScreen> shop = open(list);
  EXPECT_EQ(itemTexts(*shop->list()), (std::vector<std::string>{line("高速モルタL1"_sj, 150, count(1))}));
  openWindow(*shop);
  buy(*shop, 0);
  EXPECT_EQ(campaign().money(), 170);
  EXPECT_EQ(campaign().bag().count(fast), 2);
  EXPECT_EQ(itemTexts(*shop->list()), (std::vector<std::string>{line("高速モルタL1"_sj, 150, count(2))}));
  EXPECT_EQ(played.back(), "doBuy");
  EXPECT_TRUE(QmTest::takeSound("買いもの"_sj));
  // The money line follows on the next frame.
  frame(*shop);
  EXPECT_EQ(textItem(shop->statusPanel().window(), 1).text(), "     170");

  buy(*shop, 0);
  EXPECT_EQ(campaign().money(), 20);
  EXPECT_EQ(campaign().bag().count(fast), 3);
  EXPECT_EQ(textItem(*shop->list(), 0).color(), 0xffff8080u);
  // Short of money: the guide says so and nothing changes.
  buy(*shop, 0);
  EXPECT_EQ(played.back(), "invalid");
  EXPECT_EQ(campaign().money(), 20);
  EXPECT_EQ(campaign().bag().count(fast), 3);

  EXPECT_EQ(tapOn(*shop, keyCancel), 1);
  EXPECT_EQ(shop->list(), nullptr);
}

TEST_F(ShopScreenTest, AHiredCreatureJoinsTheParty) {
  const Article& wall = article("鉄壁モルタL1"_sj);
  campaign().party().remove(2);
  campaign().bag().remove(wall);
  campaign().moneyRef() = 200;
  const ShopList list = shopOf(std::string("article{name ") + "鉄壁モルタL1"_sj + ";}");
  {
    std::unique_ptr<ShopScreen> shop = open(list);
    openWindow(*shop);
    buy(*shop, 0);
  }
  EXPECT_EQ(campaign().money(), 0);
  EXPECT_EQ(campaign().bag().count(wall), 1);

  IntermissionStuff::PartyOrganize party(campaign());
  const auto frame = [&] { return party.update(campaign()); };
  opening(frame);
  tap(keyUp, frame); // "追加"
  tap(keyDecide, frame);
  ASSERT_NE(party.candidates(), nullptr);
  EXPECT_EQ(itemTexts(*party.candidates()),
            (std::vector<std::string>{IntermissionStuff::PartyOrganize::statLine(wall)}));
  opening(frame);
  tap(keyDecide, frame);
  ASSERT_EQ(campaign().party().count(), 3);
  EXPECT_EQ(&campaign().party().at(2), &wall);
}

TEST_F(ShopScreenTest, AUniqueArticleOwnedInTheBagOrEquippedIsNotSoldTwice) {
  const Article& tools = article("工具箱"_sj);
  const Article& strongNeedle = article("強化ニードル"_sj);
  campaign().moneyRef() = 2000;
  campaign().slots().findByKind(1)->weapon = &strongNeedle;
  const ShopList list = shopOf(std::string("article{name ") + "工具箱"_sj + ";} article{name " + "強化ニードル"_sj +
                               ";} article{name " + "レーザー"_sj + ";}");
  std::unique_ptr<ShopScreen> shop = open(list);
  // レーザー (equipped in slot 0) counts as owned too.
  EXPECT_EQ(itemTexts(*shop->list()),
            (std::vector<std::string>{line("レーザー"_sj, 0, count(1)), line("強化ニードル"_sj, 800, "  済 "_sj),
                                      line("工具箱"_sj, 500, "")}));
  openWindow(*shop);
  buy(*shop, 1);
  EXPECT_EQ(played.back(), "重複"_sj);
  EXPECT_EQ(campaign().money(), 2000);

  buy(*shop, 2);
  EXPECT_EQ(campaign().money(), 1500);
  EXPECT_EQ(campaign().bag().count(tools), 1);
  EXPECT_TRUE(campaign().bag().isCollected(tools));
  EXPECT_EQ(textItem(*shop->list(), 2).text(), line("工具箱"_sj, 500, "  済 "_sj));
  buy(*shop, 2);
  EXPECT_EQ(played.back(), "重複"_sj);
  EXPECT_EQ(campaign().money(), 1500);
  EXPECT_EQ(campaign().bag().count(tools), 1);
}

// The sample game's own keeper, as the shop plays it (it never waits for
// its guide): each line stands whole long enough to be read (here a
// second or more), from the greeting to the answers to a purchase, a short
// purse and a second unique article, each of which comes at once.
TEST_F(ShopScreenTest, TheKeepersLinesAreSeen) {
  startTalk();
  campaign().moneyRef() = 600;
  const ShopList list =
      shopOf(std::string("article{name ") + "高速モルタL1"_sj + ";} article{name " + "工具箱"_sj + ";}");
  ShopScreen shop(list, campaign(), campaign().flags(), ScreenGuide::load(ShopScreen::guidePath));
  const auto frame = [&] { return shop.update(campaign()); };
  const std::string welcome = "いらっしゃい。"_sj;
  const std::string question = "今日はどの子を連れていく？"_sj;
  const std::string thanks = "毎度あり！大事にしておくれ。"_sj;
  const std::string short_ = "お金が足りないよ。"_sj;
  const std::string owned = "それはもう持っているだろう。"_sj;

  // The greeting stands until the player's first press, then the
  // question, which stays.
  std::map<std::string, int> shown = balloonsDuring(200, frame);
  EXPECT_GE(shown[welcome], 150);
  tap(keyDown, frame);
  shown = balloonsDuring(200, frame);
  EXPECT_LE(shown[welcome], 1);
  EXPECT_GE(shown[question], 150);

  // Each answer comes at once (the line before it is drawn once more, in the
  // frame that queues it) and stays until the next one.
  const auto decideOn = [&](int position) {
    const_cast<Window*>(shop.list())->selectById(position);
    tap(keyDecide, frame);
  };
  decideOn(1); // 工具箱, 500 of 600
  ASSERT_EQ(campaign().money(), 100);
  shown = balloonsDuring(90, frame);
  EXPECT_GE(shown[thanks], 60);
  EXPECT_LE(shown[question], 1);
  decideOn(0); // 高速モルタL1, 150
  shown = balloonsDuring(90, frame);
  EXPECT_GE(shown[short_], 60);
  EXPECT_LE(shown[thanks], 1);
  decideOn(1); // 工具箱 again
  shown = balloonsDuring(90, frame);
  EXPECT_GE(shown[owned], 60);
  EXPECT_LE(shown[short_], 1);
  EXPECT_EQ(campaign().money(), 100);
}

TEST_F(ShopScreenTest, ALongNameIsCutSoThatThePriceKeepsItsColumn) {
  // Has to come first: it replaces the campaign and clears the article list, so references taken
  // earlier would dangle.
  appendArticles(std::string("member{name ") + "とても長い名前のモルタです"_sj + ";help x;price 5;}");
  const ShopList list = shopOf(std::string("article{name ") + "とても長い名前のモルタです"_sj + ";}");
  std::unique_ptr<ShopScreen> shop = open(list);
  // Between the 3 leading blanks and column 23 there is room for 20 bytes, which is ten two-byte
  // characters; the last three of the name are dropped.
  EXPECT_EQ(textItem(*shop->list(), 0).text(), "   " + std::string("とても長い名前のモル"_sj) + "    5" + count(0));
}

// The lists that point at articles and Shells are read again with them, so
// none keeps a freed record.
TEST_F(ShopScreenTest, AppendingArticlesReadsAgainTheListsThatPointAtThem) {
  ASSERT_NE(data().drop.get("雑魚"_sj), nullptr);
  appendArticles("member{name extra;help x;}");
  const DropTable& common = *data().drop.get("雑魚"_sj);
  ASSERT_FALSE(common.rows[1].articles.empty());
  EXPECT_EQ(common.rows[1].articles[0], &article("沼の甲羅"_sj));
  const Weapon* bomb = article("ボム"_sj).weapon();
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->ranks[0].arts[0].members[0].shell, data().shell.get("ボム弾"_sj));
}

TEST_F(ShopScreenTest, AnArticleTheListLacksHaltsNamingTheScript) {
  const std::string message = QmTest::haltMessageOf([&] { shopOf("article{name nothing;}"); });
  EXPECT_EQ(message.substr(message.find(" : ") + 3),
            "arc/data/script/shop.txt, line 1, column 14: attribute \"name\" of article \"nothing\" (element "
            "\"root/shop/article\"): arc/data/article.txt has no article \"nothing\"");
}

} // namespace
