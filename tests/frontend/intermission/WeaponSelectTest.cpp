/*
 * Equips weapons through the sub-screen and checks that the character's slot, the bag and the list
 * agree afterwards. With one player a character window comes first and opens that character's
 * weapon list; with two players both lists are there from the start. Some tests build a list
 * window directly, giving it the character, the player and the campaign.
 */
#include "frontend/intermission/SubScreenTestSupport.h"
#include "util/text/Cp932.h"

#include "frontend/intermission/WeaponSelect.h"

namespace {

using namespace ScreenTest;
using IntermissionStuff::ArticleListWindow;

TEST_F(SubScreenTest, EquippingAWeaponSwapsItWithTheCurrentOneThroughTheBag) {
  const Article& needleGun = article("ニードルガン"_sj);
  const Article& strongNeedle = article("強化ニードル"_sj);
  campaign().bag().add(1, strongNeedle);
  IntermissionStuff::WeaponSelect select(campaign(), 1);
  EXPECT_EQ(select.charaWindow().caption(), "キャラ選択"_sj);
  EXPECT_EQ(itemTexts(select.charaWindow()), (std::vector<std::string>{"ネロ"_sj, "マベ"_sj}));
  openWindow(select);
  tapOn(select, keyDown);
  tapOn(select, keyDecide);
  ArticleListWindow* list = select.list(1);
  ASSERT_NE(list, nullptr);
  // With one player the list belongs to no player number; the lists of two players carry 0 and 1.
  EXPECT_EQ(list->player, -1);
  EXPECT_EQ(list->left(0.f), -320.f);
  EXPECT_EQ(list->top(0.f), 80.f);
  EXPECT_EQ(itemTexts(*list), (std::vector<std::string>{counted("強化ニードル"_sj, 1)}));

  openWindow(select);
  tapOn(select, keyDecide);
  EXPECT_EQ(slotOf(1).weapon, &strongNeedle);
  EXPECT_EQ(campaign().bag().count(strongNeedle), 0);
  EXPECT_EQ(campaign().bag().count(needleGun), 1);
  // The same window is read again: it stays open after equipping and now lists the weapon that was
  // taken off.
  EXPECT_EQ(itemTexts(*list), (std::vector<std::string>{counted("ニードルガン"_sj, 1)}));
  // The owned count includes equipped weapons: the bag holds none of this one, yet 1 is owned.
  EXPECT_EQ(campaign().ownedCount(strongNeedle), 1);
  EXPECT_EQ(campaign().ownedCount(needleGun), 1);

  // Cancel goes back to the characters; cancel there finishes.
  EXPECT_EQ(tapOn(select, keyCancel), 0);
  EXPECT_EQ(select.list(1), nullptr);
  EXPECT_EQ(tapOn(select, keyCancel), 1);
}

TEST_F(SubScreenTest, WithoutACurrentWeaponNothingGoesBackToTheBag) {
  slotOf(1).weapon = nullptr;
  const Article& needleGun = article("ニードルガン"_sj);
  campaign().bag().add(1, needleGun);
  // Counted after the add, because equipping the single copy removes its whole entry and nothing
  // comes back to fill it.
  const int entries = campaign().bag().size();
  ArticleListWindow list(1, -1, campaign());
  openWindow(list);
  tapOn(list, keyDecide);
  EXPECT_EQ(slotOf(1).weapon, &needleGun);
  EXPECT_EQ(campaign().bag().size(), entries - 1);
  EXPECT_EQ(itemTexts(list), (std::vector<std::string>{"no item"}));
  EXPECT_EQ(tapOn(list, keyCancel), 1);
}

TEST_F(SubScreenTest, TheCursorOpensOnTheFirstWeaponAfterTheCurrentOne) {
  const Article& needleGun = article("ニードルガン"_sj);
  const Article& strongNeedle = article("強化ニードル"_sj);
  campaign().bag().add(1, needleGun);
  campaign().bag().add(1, strongNeedle);
  {
    ArticleListWindow list(1, -1, campaign()); // current: ニードルガン
    // The id is an index into articles(): the current weapon is at 0 because the bag holds another
    // copy, so the cursor opens on 1.
    EXPECT_EQ(list.selectedId(), 1);
    EXPECT_EQ(list.articles()[1], &strongNeedle);
  }
  slotOf(1).weapon = &strongNeedle; // the last in the bag's order
  ArticleListWindow list(1, -1, campaign());
  // The current weapon is now at 1 with nothing after it, so the cursor falls back to 0.
  EXPECT_EQ(list.selectedId(), 0);
  // Player two's list stands at the right.
  ArticleListWindow right(1, 1, campaign());
  EXPECT_EQ(right.left(0.f), 0.f);
  EXPECT_EQ(right.player, 1);
}

TEST_F(SubScreenTest, WithTwoPlayersBothListsOpenAndCancellingEitherFinishes) {
  IntermissionStuff::WeaponSelect select(campaign(), 2);
  ASSERT_NE(select.list(0), nullptr);
  ASSERT_NE(select.list(1), nullptr);
  EXPECT_EQ(select.list(0)->player, 0);
  EXPECT_EQ(select.list(1)->player, 1);
  EXPECT_EQ(select.list(0)->left(0.f), -320.f);
  EXPECT_EQ(select.list(1)->left(0.f), 0.f);
  openWindow(select);
  // The pass that takes the cancel closes the first list but still returns 0; the finish is
  // reported by the next pass, without a key.
  EXPECT_EQ(tapOn(select, keyCancel), 0);
  EXPECT_EQ(select.list(0), nullptr);
  EXPECT_EQ(frame(select), 1);
}

} // namespace
