/*
 * Checks what a campaign remembers: stage results, owned articles, the party, the character slots
 * and achievements. Stages and articles come from the fixture by name and are then compared by
 * address. Achievements follow a path of their own: check reads variables from the flag tables and
 * queues a notice, and updateNotice, called once per frame, plays the sound and later lets the
 * notice go.
 */
#include "data/variable/FlagTable.h"
#include "support/CampaignFixture.h"
#include "support/HaltCatcher.h"
#include "support/PlayedSounds.h"
#include "util/text/Cp932.h"

#include "file/nml/NmlElement.h"

#include <gtest/gtest.h>

namespace {

class RecordsTest : public QmTest::CampaignFixture {};

TEST_F(RecordsTest, StageRecordsKeepStatesAndBestTimesPerCategory) {
  StageRecords records;
  const Stage& first = stage("1-1-4");
  records.update(first, 1, 1, 3000, false);
  // The last argument selects a separate best time, so 3000 and 3500 are kept side by side. It
  // also decides the state: 2 here, where false alone gives 1.
  records.update(first, 1, 1, 3500, true);
  EXPECT_EQ(records.get(first, 1), 2);
  EXPECT_EQ(records.bestTime(first, false, 1, 1), 3000u);
  EXPECT_EQ(records.bestTime(first, true, 1, 1), 3500u);
  // Equalling the best is not a new best; 2999 is. In category 2 even 9999 counts, because no time
  // is stored there yet.
  EXPECT_FALSE(records.isNewBest(first, false, 1, 1, 3000));
  EXPECT_TRUE(records.isNewBest(first, false, 1, 1, 2999));
  EXPECT_TRUE(records.isNewBest(first, false, 2, 1, 9999));
  records.update(first, 2, 1, 100, false);
  EXPECT_EQ(records.bestTime(first, false, 1, 1), 3000u);
  MyString text;
  EXPECT_EQ(records.bestTimeText(&text, first, false, 2, 0), 0u);
  EXPECT_EQ(text, "--:--.--");
  EXPECT_EQ(records.bestTimeText(&text, first, false, 3, 1), 0u);

  records.clear();
  records.update(stage("1-2-4"), 1, 2, 4000, false);
  NmlElement element;
  records.write(element);
  MyString written;
  NmlElement::write(written, element, false);
  // The third argument of update picks the place: 2 sets the third digit of the states and, for
  // category 1, the third of the times.
  EXPECT_EQ(written, "1-2-4 00100,0,0,4000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0;");

  NmlElement saved;
  ASSERT_TRUE(saved.parseText("1-1-4 1,5;1-2-4;どこにもない 22222;"_sj));
  StageRecords read;
  read.read(saved);
  // The unknown stage is dropped, while 1-2-4 counts without values. Missing state digits read as
  // 0, and index 5 is the first number after the digits.
  EXPECT_EQ(read.size(), 2);
  EXPECT_EQ(read.get(first, 0), 1);
  EXPECT_EQ(read.get(first, 1), 0);
  EXPECT_EQ(read.get(first, 5), 5);
  EXPECT_TRUE(read.contains(stage("1-2-4")));
}

TEST_F(RecordsTest, BagPartyAndSlotsFollowTheirRules) {
  Bag bag;
  const Article& laser = article("レーザー"_sj);
  const Article& shell = article("沼の甲羅"_sj);
  bag.add(2, shell);
  bag.add(1, laser);
  EXPECT_EQ(&bag.articleAt(0), &laser); // article-list order
  EXPECT_EQ(bag.countAt(1), 2);
  bag.addCount(laser, -1);
  // At zero the article leaves the bag but stays marked as collected, and adding 0 afterwards must
  // not bring the entry back.
  EXPECT_EQ(bag.count(laser), 0);
  EXPECT_EQ(bag.size(), 1);
  EXPECT_TRUE(bag.isCollected(laser));
  bag.addCount(laser, 0);
  EXPECT_EQ(bag.size(), 1);

  PartyList party;
  const char* names[] = {"モルタリーL1"_sj, "高速モルタL1"_sj, "鉄壁モルタL1"_sj,
                         "ケッタ"_sj,       "沼の甲羅"_sj,     "葦の繊維"_sj};
  for (const char* name : names) {
    party.add(article(name));
  }
  party.add(article("モルタリーL1"_sj));
  // Of six names the last is refused, and the repeated one adds nothing, which leaves five.
  EXPECT_EQ(party.count(), 5);
  EXPECT_FALSE(party.contains(article("葦の繊維"_sj)));
  party.remove(0);
  EXPECT_EQ(&party.at(0), &article("高速モルタL1"_sj));

  PlayerSlots slots;
  slots.setDefaults();
  EXPECT_EQ(slots.slot(0).weapon, nullptr);
  EXPECT_EQ(slots.slot(2).weapon, &article("夜行魂"_sj));
  // Kinds are not slot numbers: kind 4 sits in slot 3 and no slot has kind 2. findByKind answers a
  // miss with null, where ofKind halts.
  EXPECT_EQ(slots.findByKind(4), &slots.slot(3));
  EXPECT_EQ(slots.findByKind(2), nullptr);
  EXPECT_EQ(&slots.ofKind(1), &slots.slot(1));
  EXPECT_NE(QmTest::haltMessageOf([&] { slots.ofKind(2); }).find("kind 2"), std::string::npos);
  EXPECT_EQ(slots.slot(0).maxHP(), 150);
  slots.slot(1).level = 5; // マベ: coefficientHP 6
  // The argument looks one level ahead: 6 times (5 + 1) is 36. The maximum below uses the present
  // level: 150 plus 6 times 5 is 180.
  EXPECT_EQ(slots.slot(1).maxHPBonus(1), 36);
  EXPECT_EQ(slots.slot(1).maxHP(), 180);
}

TEST_F(RecordsTest, AchievementsRecordOnceAndNoticesWaitEightFrames) {
  Campaign campaign;
  campaign.setNewGameDefaults();
  Achievements& achievements = campaign.achievements();
  achievements.check(campaign);
  EXPECT_EQ(achievements.achievedCount(), 0);
  campaign.flags().findInteger("winCount") = 1;
  achievements.check(campaign);
  // A second check with the same variables must not queue the notice again.
  achievements.check(campaign);
  ASSERT_EQ(achievements.notices().size(), 1u);
  EXPECT_EQ(achievements.notices().front().lines[0], "実績解除！"_sj);
  EXPECT_EQ(achievements.notices().front().lines[1], "初勝利"_sj);
  EXPECT_EQ(achievements.notices().front().lines[2], "はじめての勝利。\n沼の渡しを取りもどした。"_sj);
  EXPECT_TRUE(achievements.isSoundPending());

  for (int frame = 1; frame <= 8; ++frame) {
    // Passing true would close the notice, but not during its first eight frames.
    EXPECT_EQ(achievements.updateNotice(true), 0) << frame;
  }
  EXPECT_TRUE(QmTest::takeSound("実績解除"_sj));
  EXPECT_FALSE(achievements.isSoundPending());
  EXPECT_EQ(achievements.notices().size(), 1u);
  EXPECT_EQ(achievements.updateNotice(false), 0);
  // The wait is over, so true now removes the notice. This call still returns 0; 1 comes with the
  // next one, when the queue is empty.
  EXPECT_EQ(achievements.updateNotice(true), 0);
  EXPECT_EQ(achievements.notices().size(), 0u);
  EXPECT_EQ(achievements.updateNotice(false), 1);

  // Battle achievements read the battle's variables.
  FlagTable battleFlags;
  battleFlags.declareInteger("battle.playerDamageCount");
  battleFlags.setParent(&campaign.flags());
  achievements.checkAfterBattle(campaign, battleFlags);
  // The battle's damage count was declared and left untouched, and that earns one more achievement
  // on top of the first win.
  EXPECT_EQ(achievements.achievedCount(), 2);
}

} // namespace
