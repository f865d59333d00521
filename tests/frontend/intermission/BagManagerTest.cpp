#include "frontend/intermission/SubScreenTestSupport.h"
#include "util/text/Cp932.h"

#include "frontend/intermission/BagManager.h"

#include <cmath>

namespace {

using namespace ScreenTest;

TEST_F(SubScreenTest, TheBagListsGoodsWithTheirCountsButNotTheCreatures) {
  {
    // A new game's bag holds only the party's creatures.
    IntermissionStuff::BagManager bag(campaign());
    EXPECT_EQ(itemTexts(bag.list()), (std::vector<std::string>{"no item"}));
    EXPECT_FALSE(bag.list().hasCursor());
    openWindow(bag);
    EXPECT_EQ(tapOn(bag, keyDecide), 0);
    EXPECT_EQ(tapOn(bag, keyCancel), 1);
  }
  campaign().bag().add(2, article("沼の甲羅"_sj));
  campaign().bag().add(1, article("工具箱"_sj)); // unique: no count
  IntermissionStuff::BagManager bag(campaign());
  EXPECT_EQ(itemTexts(bag.list()), (std::vector<std::string>{counted("沼の甲羅"_sj, 2), "工具箱"_sj}));
  // Ids are bag indexes: the three creatures come before them in the list.
  EXPECT_EQ(enabledIds(bag.list()), (std::vector<int>{3, 4}));

  forgetDrawn();
  openWindow(bag);
  frame(bag);
  bool panel = false;
  for (const DrawnText& text : drawnTexts()) {
    if (text.text == "沼の甲羅"_sj && std::abs(text.x - (bag.list().left(1.f) + 8.f)) < 1.f) {
      panel = true;
    }
  }
  EXPECT_TRUE(panel) << "the info panel of the article under the cursor, beside the list";
}

} // namespace
