/*
 * Checks the intermission's sub-screens for the bag, weapons, party and achievements. A test
 * builds one on the fixture's campaign, lets its window open, taps keys, and compares both the
 * listed texts and the campaign. A frame or tap gives 0 while the sub-screen goes on and 1 when it
 * is done. Bag, slots and party belong to the campaign, so a choice made in a list is checked
 * there.
 */
#include "frontend/ScreenTestSupport.h"
#include "util/text/Cp932.h"

#include "data/record/Achievements.h"
#include "frontend/IntermissionStuff.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace ScreenTest;
using IntermissionStuff::ArticleListWindow;

class SubScreenTest : public ScreenFixture {
protected:
  // A name padded to column 24, then a count.
  static std::string counted(const char* name, int count) {
    // Padding is in bytes: 沼の甲羅 takes 8, so 16 blanks come before the count.
    std::string line = name;
    line.resize(24, ' ');
    return line + std::to_string(count);
  }
  // Gives the campaign's own slot, so assigning its weapon changes the campaign. The kind must
  // exist, as the pointer found is dereferenced.
  PlayerSlot& slotOf(int kind) { return *campaign().slots().findByKind(kind); }
};

TEST_F(SubScreenTest, TheBagListsGoodsWithTheirCountsButNotTheCreatures) {
  {
    // A new game's bag holds only the party's creatures.
    IntermissionStuff::BagManager bag(campaign());
    // The creatures are skipped, which leaves a placeholder row. It has no cursor, so decide does
    // not end the screen, while cancel still does.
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
  // The list row carries a count after the name, so an exact match on the bare name is the panel's
  // text. Its x must lie within 1 of the list's far edge plus 8.
  for (const DrawnText& text : drawnTexts()) {
    if (text.text == "沼の甲羅"_sj && std::abs(text.x - (bag.list().left(1.f) + 8.f)) < 1.f) {
      panel = true;
    }
  }
  EXPECT_TRUE(panel) << "the info panel of the article under the cursor, beside the list";
}

TEST_F(SubScreenTest, EquippingAWeaponSwapsItWithTheCurrentOneThroughTheBag) {
  const Article& needleGun = article("ニードルガン"_sj);
  const Article& strongNeedle = article("強化ニードル"_sj);
  campaign().bag().add(1, strongNeedle);
  // With one player the character is chosen first; down moves from ネロ to マベ, whose slot is kind 1.
  IntermissionStuff::WeaponSelect select(campaign(), 1);
  EXPECT_EQ(select.charaWindow().caption(), "キャラ選択"_sj);
  EXPECT_EQ(itemTexts(select.charaWindow()), (std::vector<std::string>{"ネロ"_sj, "マベ"_sj}));
  openWindow(select);
  tapOn(select, keyDown);
  tapOn(select, keyDecide);
  // This pointer is not used past the first cancel below, after which list(1) is null.
  ArticleListWindow* list = select.list(1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->player, -1);
  EXPECT_EQ(list->left(0.f), -320.f);
  EXPECT_EQ(list->top(0.f), 80.f);
  EXPECT_EQ(itemTexts(*list), (std::vector<std::string>{counted("強化ニードル"_sj, 1)}));

  openWindow(select);
  tapOn(select, keyDecide);
  EXPECT_EQ(slotOf(1).weapon, &strongNeedle);
  EXPECT_EQ(campaign().bag().count(strongNeedle), 0);
  EXPECT_EQ(campaign().bag().count(needleGun), 1);
  EXPECT_EQ(itemTexts(*list), (std::vector<std::string>{counted("ニードルガン"_sj, 1)}));
  // ownedCount() includes the equipped piece: 0 in the bag + 1 equipped for the strong needle, 1 +
  // 0 for the needle gun.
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
  // The weapon's entry leaves the bag with its last copy and no old weapon takes its place, so the
  // size falls by exactly one.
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
    // Ids here index articles(), not the bag: the needle gun is 0 and the strong needle 1. The
    // slot holds the needle gun, so the cursor starts on the row after it.
    EXPECT_EQ(list.selectedId(), 1);
    EXPECT_EQ(list.articles()[1], &strongNeedle);
  }
  slotOf(1).weapon = &strongNeedle; // the last in the bag's order
  ArticleListWindow list(1, -1, campaign());
  // No weapon follows the current one, so the cursor falls back to the first row.
  EXPECT_EQ(list.selectedId(), 0);
  // Player two's list stands at the right.
  ArticleListWindow right(1, 1, campaign());
  EXPECT_EQ(right.left(0.f), 0.f);
  EXPECT_EQ(right.player, 1);
}

TEST_F(SubScreenTest, WithTwoPlayersBothListsOpenAndCancellingEitherFinishes) {
  // With two players there is no character to choose: both lists are there once the constructor
  // returns, at x -320 and 0.
  IntermissionStuff::WeaponSelect select(campaign(), 2);
  ASSERT_NE(select.list(0), nullptr);
  ASSERT_NE(select.list(1), nullptr);
  EXPECT_EQ(select.list(0)->player, 0);
  EXPECT_EQ(select.list(1)->player, 1);
  EXPECT_EQ(select.list(0)->left(0.f), -320.f);
  EXPECT_EQ(select.list(1)->left(0.f), 0.f);
  openWindow(select);
  // The cancel closes the list of player 0 and the tap still returns 0; the next frame reports the
  // finish, although the other list was not cancelled.
  EXPECT_EQ(tapOn(select, keyCancel), 0);
  EXPECT_EQ(select.list(0), nullptr);
  EXPECT_EQ(frame(select), 1);
}

TEST_F(SubScreenTest, ThePartyTakesRemovesAndReplacesCreatures) {
  const Article& infantry = article("モルタリーL1"_sj);
  const Article& fast = article("高速モルタL1"_sj);
  const Article& wall = article("鉄壁モルタL1"_sj);
  const Article& ketta = article("ケッタ"_sj);
  using IntermissionStuff::PartyOrganize;
  IntermissionStuff::PartyOrganize party(campaign());
  EXPECT_EQ(party.party().caption(), "name                    HP   AT  MV SP NM");
  // Three members: no "追加".
  EXPECT_EQ(itemTexts(party.party()),
            (std::vector<std::string>{PartyOrganize::statLine(infantry), PartyOrganize::statLine(fast),
                                      PartyOrganize::statLine(wall)}));

  // A member decided: "外す" and the creatures of the bag outside the party.
  campaign().bag().add(1, ketta);
  openWindow(party);
  tapOn(party, keyDecide);
  ASSERT_NE(party.candidates(), nullptr);
  // The three members are in the bag too but are left out, which leaves ケッタ.
  EXPECT_EQ(itemTexts(*party.candidates()), (std::vector<std::string>{"外す"_sj, PartyOrganize::statLine(ketta)}));
  EXPECT_EQ(party.candidates()->top(0.f), 0.f);
  openWindow(party);
  tapOn(party, keyDown);
  tapOn(party, keyDecide); // ケッタ replaces モルタリーL1
  EXPECT_EQ(party.candidates(), nullptr);
  EXPECT_EQ(&campaign().party().at(0), &ketta);

  // "外す" takes the decided member out; the table then offers "追加".
  tapOn(party, keyDecide);
  openWindow(party);
  // The cursor of the new list is on "外す", so ケッタ leaves; 高速モルタL1 and 鉄壁モルタL1 remain.
  tapOn(party, keyDecide);
  EXPECT_EQ(campaign().party().count(), 2);
  EXPECT_EQ(itemTexts(party.party()).back(), "追加"_sj);

  // "追加" offers no "外す"; the chosen creature joins at the end.
  tapOn(party, keyUp);
  // Up from the first row wraps to the last, "追加", which has the id addId.
  ASSERT_EQ(party.party().selectedId(), PartyOrganize::addId);
  tapOn(party, keyDecide);
  // Leaving the party does not take a creature out of the bag, so both former members are offered,
  // in the bag's order.
  EXPECT_EQ(itemTexts(*party.candidates()),
            (std::vector<std::string>{PartyOrganize::statLine(infantry), PartyOrganize::statLine(ketta)}));
  openWindow(party);
  tapOn(party, keyDecide);
  EXPECT_EQ(campaign().party().count(), 3);
  EXPECT_EQ(&campaign().party().at(2), &infantry);

  // Cancel closes the candidates, then the sub-screen.
  tapOn(party, keyDecide);
  openWindow(party);
  EXPECT_EQ(tapOn(party, keyCancel), 0);
  EXPECT_EQ(party.candidates(), nullptr);
  EXPECT_EQ(tapOn(party, keyCancel), 1);
}

TEST_F(SubScreenTest, WithOneMemberThereIsNothingToRemove) {
  // Removing from the back keeps index 1 valid for the second call; モルタリーL1 is left.
  campaign().party().remove(2);
  campaign().party().remove(1);
  IntermissionStuff::PartyOrganize party(campaign());
  openWindow(party);
  tapOn(party, keyDecide);
  ASSERT_NE(party.candidates(), nullptr);
  EXPECT_EQ(itemTexts(*party.candidates()).front(),
            IntermissionStuff::PartyOrganize::statLine(article("高速モルタL1"_sj)));
}

TEST_F(SubScreenTest, StatLinesGradeSpeedIntervalAndNumber) {
  // Creatures of the sample's units with chosen generators.
  appendArticles(std::string("member{name t1;help x;slave{shell ") + "モルタ石垣"_sj +
                 ";generateInterval 160;generateNumber 41;unitNumberMax 1;}}\n" + "member{name t2;help x;slave{shell " +
                 "モルタ歩兵"_sj + ";generateInterval 159;generateNumber 10;unitNumberMax 1;}}\n" +
                 "member{name t3;help x;slave{shell " + "爆発小"_sj +
                 ";generateInterval 61;generateNumber 40;unitNumberMax 1;}}\n" +
                 "member{name t4;help x;slave{shell nobody;generateInterval 60;generateNumber 1;unitNumberMax 1;}}\n");
  // Cuts the three grades out of a line. A line shorter than 41 bytes is returned whole, as
  // substr() would throw when asked to start past its end.
  const auto grades = [&](const char* name) {
    const std::string line = IntermissionStuff::PartyOrganize::statLine(article(name));
    // MV at column 33, SP at 36, NM at 39; two bytes each.
    return line.size() >= 41 ? line.substr(33, 2) + line.substr(36, 2) + line.substr(39, 2) : line;
  };
  // The values sit on both sides of a limit: an interval of 160 gives Ｅ and 159 Ｄ; a number of 41
  // gives Ａ and 40 Ｂ.
  EXPECT_EQ(grades("t1"), "Ｃ"_sj + std::string("Ｅ"_sj) + "Ａ"_sj);           // speed 1.0 x 1.5 is not above 1.5
  EXPECT_EQ(grades("t2"), "Ａ"_sj + std::string("Ｄ"_sj) + "Ｅ"_sj);           // speed 2.25
  EXPECT_EQ(grades("t3"), std::string("  ") + std::string("Ｂ"_sj) + "Ｂ"_sj); // no AI record: no speed grade
  // The shell is unknown, so the line is the article's own name padded to 24, without numbers or
  // grades.
  EXPECT_EQ(IntermissionStuff::PartyOrganize::statLine(article("t4")), "t4                      ");

  const std::string line = IntermissionStuff::PartyOrganize::statLine(article("t1"));
  // With a known shell the line starts with the shell's name, not the article's: 10 bytes and 14
  // blanks. HP takes columns 24 to 27 and attack 29 to 31; stoi() skips leading blanks.
  EXPECT_EQ(line.substr(0, 24), "モルタ石垣              "_sj);
  const Shell& wall = *data().shell.get("モルタ石垣"_sj);
  EXPECT_EQ(std::stoi(line.substr(24, 4)), Shell::scaledHP(wall, 0, 1, 0));
  EXPECT_EQ(line.substr(28, 1), " ");
  EXPECT_EQ(std::stoi(line.substr(29, 3)), Shell::scaledChildAttackRank(wall, 0, 1));
}

TEST_F(SubScreenTest, TheAchievementListNamesOnlyReachedAchievements) {
  campaign().achievements().record(data().achievement.at(0));
  IntermissionStuff::AchievementList list(campaign());
  EXPECT_EQ(list.list().caption(), "実績"_sj);
  EXPECT_EQ(itemTexts(list.list()), (std::vector<std::string>{"初勝利"_sj, "？？？？"_sj, "？？？？"_sj}));
  // A hidden row has -1 in place of its index. It is drawn in the disabled color, yet the cursor
  // can stand on it.
  EXPECT_EQ(enabledIds(list.list()), (std::vector<int>{0, -1, -1}));
  EXPECT_EQ(textItem(list.list(), 1).color(), Window::disabledColor);

  forgetDrawn();
  openWindow(list);
  frame(list);
  const std::vector<std::string> drawn = texts();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), data().achievement.at(0).help), drawn.end());
  tapOn(list, keyDown);
  // Drops the texts of the first row's frames, so a help text found now would belong to the hidden
  // row.
  forgetDrawn();
  frame(list);
  const std::vector<std::string> hidden = texts();
  EXPECT_EQ(std::find(hidden.begin(), hidden.end(), data().achievement.at(0).help), hidden.end());
  EXPECT_EQ(tapOn(list, keyCancel), 1);
}

} // namespace
