/*
 * Drives the party sub-screen with scripted keys and checks both its windows and the campaign's
 * party after each decision. The party table opens a candidates window, whose choice replaces,
 * removes or adds a member, so each step starts from the party the step before it left. The last
 * test reads the stat lines that both windows show, by byte column.
 */
#include "frontend/intermission/SubScreenTestSupport.h"
#include "util/text/Cp932.h"

#include "frontend/intermission/PartyOrganize.h"

#include <string>

namespace {

using namespace ScreenTest;

TEST_F(SubScreenTest, ThePartyTakesRemovesAndReplacesCreatures) {
  const Article& infantry = article("モルタリーL1"_sj);
  const Article& fast = article("高速モルタL1"_sj);
  const Article& wall = article("鉄壁モルタL1"_sj);
  const Article& ketta = article("ケッタ"_sj);
  using IntermissionStuff::PartyOrganize;
  IntermissionStuff::PartyOrganize party(campaign());
  // The headings stand over the columns of statLine: HP at 24, AT at 29, MV at 33, SP at 36 and NM
  // at 39.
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
  EXPECT_EQ(itemTexts(*party.candidates()), (std::vector<std::string>{"外す"_sj, PartyOrganize::statLine(ketta)}));
  EXPECT_EQ(party.candidates()->top(0.f), 0.f);
  openWindow(party);
  tapOn(party, keyDown);
  tapOn(party, keyDecide); // ケッタ replaces モルタリーL1
  EXPECT_EQ(party.candidates(), nullptr);
  // Addresses are compared, so the party has to refer to this very article and not to an equal
  // copy.
  EXPECT_EQ(&campaign().party().at(0), &ketta);

  // "外す" takes the decided member out; the table then offers "追加".
  tapOn(party, keyDecide);
  openWindow(party);
  tapOn(party, keyDecide);
  EXPECT_EQ(campaign().party().count(), 2);
  EXPECT_EQ(itemTexts(party.party()).back(), "追加"_sj);

  // "追加" offers no "外す"; the chosen creature joins at the end.
  tapOn(party, keyUp);
  ASSERT_EQ(party.party().selectedId(), PartyOrganize::addId);
  tapOn(party, keyDecide);
  // The replaced infantry and the removed ケッタ are both on offer again: leaving the party does not
  // take a creature out of the bag.
  EXPECT_EQ(itemTexts(*party.candidates()),
            (std::vector<std::string>{PartyOrganize::statLine(infantry), PartyOrganize::statLine(ketta)}));
  openWindow(party);
  tapOn(party, keyDecide);
  EXPECT_EQ(campaign().party().count(), 3);
  // The two members left keep indexes 0 and 1, so the new one is at 2.
  EXPECT_EQ(&campaign().party().at(2), &infantry);

  // Cancel closes the candidates, then the sub-screen.
  tapOn(party, keyDecide);
  openWindow(party);
  EXPECT_EQ(tapOn(party, keyCancel), 0);
  EXPECT_EQ(party.candidates(), nullptr);
  EXPECT_EQ(tapOn(party, keyCancel), 1);
}

TEST_F(SubScreenTest, WithOneMemberThereIsNothingToRemove) {
  // Index 2 goes first: removing 1 before it would leave two members and no index 2.
  campaign().party().remove(2);
  campaign().party().remove(1);
  IntermissionStuff::PartyOrganize party(campaign());
  openWindow(party);
  tapOn(party, keyDecide);
  ASSERT_NE(party.candidates(), nullptr);
  EXPECT_EQ(itemTexts(*party.candidates()).front(),
            IntermissionStuff::PartyOrganize::statLine(article("高速モルタL1"_sj)));
}

// The values sit on both sides of the grade limits: interval 160 gives Ｅ and 159 gives Ｄ, number
// 41 gives Ａ and 40 gives Ｂ.
TEST_F(SubScreenTest, StatLinesGradeSpeedIntervalAndNumber) {
  // Creatures of the sample's units with chosen generators.
  appendArticles(std::string("member{name t1;help x;slave{shell ") + "モルタ石垣"_sj +
                 ";generateInterval 160;generateNumber 41;unitNumberMax 1;}}\n" + "member{name t2;help x;slave{shell " +
                 "モルタ歩兵"_sj + ";generateInterval 159;generateNumber 10;unitNumberMax 1;}}\n" +
                 "member{name t3;help x;slave{shell " + "爆発小"_sj +
                 ";generateInterval 61;generateNumber 40;unitNumberMax 1;}}\n" +
                 "member{name t4;help x;slave{shell nobody;generateInterval 60;generateNumber 1;unitNumberMax 1;}}\n");
  const auto grades = [&](const char* name) {
    // A line too short for the NM column, which ends at byte 41, is returned whole, so a failed
    // comparison prints it and substr cannot throw.
    const std::string line = IntermissionStuff::PartyOrganize::statLine(article(name));
    // MV at column 33, SP at 36, NM at 39; two bytes each.
    return line.size() >= 41 ? line.substr(33, 2) + line.substr(36, 2) + line.substr(39, 2) : line;
  };
  EXPECT_EQ(grades("t1"), "Ｃ"_sj + std::string("Ｅ"_sj) + "Ａ"_sj);           // speed 1.0 x 1.5 is not above 1.5
  EXPECT_EQ(grades("t2"), "Ａ"_sj + std::string("Ｄ"_sj) + "Ｅ"_sj);           // speed 2.25
  EXPECT_EQ(grades("t3"), std::string("  ") + std::string("Ｂ"_sj) + "Ｂ"_sj); // no AI record: no speed grade
  // No shell has this name, so the line is the article's own name padded to 24 bytes, without any
  // stats.
  EXPECT_EQ(IntermissionStuff::PartyOrganize::statLine(article("t4")), "t4                      ");

  const std::string line = IntermissionStuff::PartyOrganize::statLine(article("t1"));
  // With a shell found, the line shows the shell's name, not the article's "t1".
  EXPECT_EQ(line.substr(0, 24), "モルタ石垣              "_sj);
  const Shell& wall = *data().shell.get("モルタ石垣"_sj);
  // stoi skips the blanks in front of a right-aligned number. The expected values are computed
  // from the shell, so they follow the sample data.
  EXPECT_EQ(std::stoi(line.substr(24, 4)), Shell::scaledHP(wall, 0, 1, 0));
  EXPECT_EQ(line.substr(28, 1), " ");
  EXPECT_EQ(std::stoi(line.substr(29, 3)), Shell::scaledChildAttackRank(wall, 0, 1));
}

} // namespace
