/*
 * Saves campaigns into slots, reads them back and checks the slot list, using real files in the
 * savedata folder. One filled campaign is the source for most checks: it is saved through
 * SaveMenu, or turned into plain save text that is edited and written straight into a slot.
 * Whether a load changed its target is judged by comparing bodyText before and after. The current
 * slot and the player's folder are static state, so the order of saves matters within a test, and
 * the folder is set back at the end.
 */
#include "support/CampaignFixture.h"
#include "support/HaltCatcher.h"
#include "support/PlayedSounds.h"
#include "util/text/Cp932.h"

#include "data/config/Config.h"
#include "file/PlayerFiles.h"
#include "file/codec/FileCodec.h"
#include "file/nml/NmlElement.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>

namespace {

class CampaignSaveTest : public QmTest::CampaignFixture {
protected:
  // The campaign body as saved (no head), for comparing campaigns.
  static MyString bodyText(const Campaign& campaign) {
    // The campaign writes itself into an element without a SaveFile around it. The head with the
    // date is left out, so two campaigns with the same content give the same text whenever they
    // were saved.
    NmlElement root;
    campaign.write(root);
    MyString text;
    NmlElement::write(text, root, false);
    return text;
  }
  // A campaign with something in every record.
  void fill(Campaign& campaign) {
    campaign.setNewGameDefaults();
    campaign.setPlayerNumber(2);
    campaign.setDifficulty(2);
    campaign.setLastStage(1);
    campaign.moneyRef() = 1234;
    campaign.flags().findInteger("donePrologue") = 1;
    campaign.flags().setString("BGM", "湿原"_sj);
    campaign.appendLog("ネロとマベが出発した。"_sj);
    campaign.appendLog("line2");
    campaign.playTime().low = 5000;
    campaign.playTime().high = 1;
    campaign.stageRecords().update(stage("1-1-4"), 1, 1, 3000, true);
    campaign.stageRecords().update(stage("1-2-4"), 2, 2, 4000, false);
    campaign.bag().add(3, article("沼の甲羅"_sj));
    // A new game starts with three creatures, so two are left in the party.
    campaign.party().remove(1);
    campaign.slots().findByKind(0)->level = 4;
    campaign.slots().findByKind(1)->weapon = &article("強化ニードル"_sj);
    campaign.flags().findInteger("winCount") = 1;
    // Comes last because it judges the campaign as filled so far. With winCount at 1 it grants one
    // achievement, which the round trip counts.
    campaign.achievements().check(campaign);
  }
  // The save text of a filled campaign, as the slot writer builds it.
  MyString filledSaveText() {
    Campaign campaign;
    fill(campaign);
    // Gives plain text and not the encoded form. The reader accepts both, so tests can edit this
    // text and write it into a slot as it is.
    SaveFile file;
    file.build(campaign);
    MyString text;
    NmlElement::write(text, file.document(), false);
    return text;
  }
  static void writeSlot(int slot, const std::string& bytes) { QmTest::writeDiskFile(SaveFile::path(slot), bytes); }
  static std::string slotBytes(int slot) { return QmTest::readDiskFile(SaveFile::path(slot)); }
  // Builds the lines of the whole list and returns one of them. The cursor is needed for the call
  // but not used, and at() throws for a slot outside the list.
  static std::string lineOf(int slot) {
    std::vector<SaveMenu::SlotLine> lines;
    int cursor = -1;
    SaveMenu::fillSlotLines(lines, &cursor);
    return lines.at(slot).text;
  }
};

TEST_F(CampaignSaveTest, NewGameHoldsTheStartingArticles) {
  Campaign campaign;
  campaign.setNewGameDefaults();
  const Bag& bag = campaign.bag();
  // The three bag entries are the creatures of the party. The library counts two more, which fits
  // the two weapons that sit in the slots and not in the bag.
  ASSERT_EQ(bag.size(), 3);
  const char* creatures[] = {"モルタリーL1"_sj, "高速モルタL1"_sj, "鉄壁モルタL1"_sj};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(&bag.articleAt(i), &article(creatures[i]));
    EXPECT_EQ(bag.countAt(i), 1);
    EXPECT_EQ(&campaign.party().at(i), &article(creatures[i]));
  }
  EXPECT_EQ(bag.libraryCount(), 5);
  EXPECT_TRUE(bag.isCollected(article("レーザー"_sj)));
  EXPECT_EQ(campaign.slots().findByKind(0)->weapon, &article("レーザー"_sj));
  EXPECT_EQ(campaign.slots().findByKind(1)->weapon, &article("ニードルガン"_sj));
  // The bag holds no such weapon, so the one that is counted is the one equipped in the slot.
  EXPECT_EQ(campaign.ownedCount(article("レーザー"_sj)), 1);
  int low = -1, high = -1;
  campaign.difficultyRange(&low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 2);
  // One lost battle lowers the easiest difficulty on offer from 1 to 0.
  campaign.flags().findInteger("loseCount") = 1;
  campaign.difficultyRange(&low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(campaign.money(), 0);
  EXPECT_EQ(campaign.makeHeadline(), "クリア数 0   ネロ HP150マベ HP150"_sj);
  // Two different stages are recorded, and the clear count in the headline goes from 0 to 2.
  campaign.stageRecords().update(stage("1-1-4"), 1, 1, 10, false);
  campaign.stageRecords().update(stage("1-2-4"), 1, 1, 10, false);
  campaign.slots().findByKind(0)->level = 2; // +10
  EXPECT_EQ(campaign.makeHeadline(), "クリア数 2   ネロ HP160マベ HP150"_sj);

  BattleSpoils spoils;
  // The same article is added twice and has to arrive as a count of 2.
  spoils.addArticle(article("葦の繊維"_sj));
  spoils.addArticle(article("葦の繊維"_sj));
  spoils.money = 70;
  spoils.levelPoints[1] = 3;
  campaign.applyBattleResult(spoils);
  EXPECT_EQ(campaign.bag().count(article("葦の繊維"_sj)), 2);
  EXPECT_TRUE(campaign.bag().isCollected(article("葦の繊維"_sj)));
  EXPECT_EQ(campaign.money(), 70);
  EXPECT_EQ(campaign.slots().findByKind(1)->level, 3);
}

TEST_F(CampaignSaveTest, ACampaignRoundTripsThroughASlot) {
  Campaign campaign;
  fill(campaign);
  ASSERT_EQ(campaign.achievements().achievedCount(), 1);
  ASSERT_TRUE(SaveMenu::saveSelected(7, campaign));
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"saved"});
  EXPECT_EQ(SaveFile::currentSlot(), 7);
  EXPECT_TRUE(SaveFile::exists(7));
  EXPECT_TRUE(SaveFile::anyExists());
  // Stored encoded: the text does not show.
  EXPECT_EQ(slotBytes(7).find("system"), std::string::npos);

  Campaign loaded;
  ASSERT_TRUE(SaveMenu::loadSelected(7, loaded));
  // Covers everything that the campaign writes. The single checks after it make sure that the
  // values are right and not just equally wrong on both sides.
  EXPECT_EQ(bodyText(loaded), bodyText(campaign));
  EXPECT_EQ(loaded.money(), 1234);
  EXPECT_EQ(loaded.flags().findString("BGM"), "湿原"_sj);
  EXPECT_EQ(loaded.log().count(), 2);
  EXPECT_EQ(loaded.difficulty(), 2);
  EXPECT_EQ(loaded.lastStage(), 1);
  EXPECT_EQ(loaded.playTime().high, 1);
  EXPECT_EQ(loaded.slots().findByKind(1)->weapon, &article("強化ニードル"_sj));
  EXPECT_EQ(loaded.stageRecords().get(stage("1-1-4"), 1), 2);
  // The achievement came with the save, so it must not be announced to the player a second time.
  EXPECT_EQ(loaded.achievements().notices().size(), 0u); // no notice on load

  const std::string line = lineOf(7);
  EXPECT_EQ(line.substr(0, 4), "7   ");
  // The line has fixed columns: the slot number takes the first 4 characters, the date is padded
  // up to 16, and the play time follows.
  EXPECT_EQ(line.substr(16, 5), "play ");
  EXPECT_NE(line.find(campaign.makeHeadline()), std::string::npos);
  EXPECT_EQ(line.find("★"_sj), std::string::npos); // clearCount 0
}

TEST_F(CampaignSaveTest, AClearedSaveStartsANewRoundEveryTimeItIsRead) {
  Campaign campaign;
  fill(campaign);
  // These two flags mark the save as one of a finished game, which loading turns into the start of
  // the next round.
  campaign.flags().findInteger("clear") = 1;
  campaign.flags().findInteger("clearCount") = 1;
  ASSERT_TRUE(SaveMenu::saveSelected(2, campaign));
  EXPECT_NE(lineOf(2).find("★"_sj), std::string::npos);
  // The second round reads the same slot again and still gets a clearCount of 2. The conversion
  // therefore happens in the loaded campaign and is not written back, or the count would climb
  // with each load.
  for (int round = 0; round < 2; ++round) {
    Campaign loaded;
    ASSERT_TRUE(SaveMenu::loadSelected(2, loaded));
    EXPECT_EQ(loaded.log().count(), 0);
    EXPECT_EQ(loaded.money(), 0);
    EXPECT_EQ(loaded.flags().findInteger("clear"), 0);
    EXPECT_EQ(loaded.flags().findStringOrNull("BGM"), nullptr);
    EXPECT_EQ(loaded.clearCount(), 2);
    // The bag is carried over into the new round, while log, money and the BGM flag are not.
    EXPECT_EQ(loaded.bag().count(article("沼の甲羅"_sj)), 3);
  }
}

TEST_F(CampaignSaveTest, DamagedSlotsReadInvalidAndNeverHalfLoad) {
  const MyString text = filledSaveText();
  const std::vector<unsigned char> encoded = encodeFile(text);
  const std::string stored(encoded.begin(), encoded.end());
  auto without = [&](const std::string& pattern) { return std::regex_replace(text, std::regex(pattern), ""); };
  auto flipped = [&](std::size_t at) {
    // Works on a copy and changes a single bit, so the length stays the same and only the content
    // can give the damage away.
    std::string s = stored;
    s[at] = static_cast<char>(s[at] ^ 0x20);
    return s;
  };
  // The first cases spoil the stored bytes. Those made from the plain text stay readable as text
  // but lack a record, hold a value out of range or have too few values. Strings with a NUL inside
  // are built so that the bytes after it are kept.
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"empty", ""},
      {"truncated", stored.substr(0, stored.size() / 2)},
      {"tampered", flipped(stored.size() / 2)},
      {"last byte", flipped(stored.size() - 1)},
      {"random", std::string("\x93\x01\xff\x00garbage{;;}", 16)},
      {"foreign", "windowSize 1;fullScreen 0;key1{decide 1;}"},
      {"not nml", "system{count 1,2;"},
      {"no bag", without("bag\\{.*\\}$")},
      {"difficulty 9", std::regex_replace(text, std::regex("^difficulty 2;"), "difficulty 9;")},
      {"one count value", std::regex_replace(text, std::regex("count 5000,1;"), "count 5000;")},
      {"no level", std::regex_replace(text, std::regex("level 4;"), "")},
      {"bag count 0", std::regex_replace(text, std::regex("沼の甲羅 3;"_sj), "沼の甲羅 0;"_sj)},
      {"NUL inside", text.substr(0, 40) + std::string(1, '\0') + text.substr(40)},
  };
  // Index 7 is the "no bag" case. Were its pattern to match nothing, the text would stay a valid
  // save and the case would prove nothing.
  ASSERT_NE(damaged[7].second, text);
  Campaign target;
  target.setNewGameDefaults();
  // Taken once before the loop, so a change made by any of the failed loads shows in the
  // comparisons.
  const MyString before = bodyText(target);
  for (const auto& [what, bytes] : damaged) {
    writeSlot(4, bytes);
    SaveFile slot;
    EXPECT_FALSE(slot.read(4)) << what;
    EXPECT_TRUE(slot.isInvalid()) << what;
    EXPECT_EQ(lineOf(4), "4   無効なファイル"_sj) << what;
    EXPECT_FALSE(SaveMenu::canLoad(4)) << what;
    EXPECT_FALSE(SaveMenu::loadSelected(4, target)) << what;
    EXPECT_EQ(bodyText(target), before) << what;
  }
  // Nothing was written to slot 5. An empty slot shows dashes, unlike a damaged one, and cannot be
  // loaded either.
  EXPECT_EQ(lineOf(5), "5   ------");
  EXPECT_FALSE(SaveMenu::loadSelected(5, target));

  // A plain-text save still reads, and names the lists lack are skipped.
  writeSlot(4, std::regex_replace(text, std::regex("party\\{"), "party{消えた生き物;"_sj));
  ASSERT_TRUE(SaveMenu::loadSelected(4, target));
  // The filled campaign has two creatures left, and the unknown name added in front of them is
  // dropped without failing the load.
  EXPECT_EQ(target.party().count(), 2);
}

// Something other than a save file in a slot's place shows invalid and is
// never read: a FIFO (whose read would wait for a writer forever), a folder,
// a device, and a plain-text save padded past the longest stored save.
TEST_F(CampaignSaveTest, ASlotThatIsNoRegularFileOrTooLongIsInvalidAndNeverRead) {
  const MyString text = filledSaveText();
  writeSlot(8, text);
  ASSERT_TRUE(SaveMenu::canLoad(8)); // the padding alone would keep it valid
  // Pads the text to exactly one byte more than the longest stored save. The same text without the
  // padding was accepted just above, so the length alone is what makes it invalid.
  writeSlot(8, text + std::string(maxStoredFileSize + 1 - text.size(), ' '));
  std::filesystem::create_directories(SaveFile::path(5).c_str());
  // mkfifo and create_symlink do not create parent folders. The savedata folder is there because
  // create_directories made it together with the folder for slot 5.
  ASSERT_EQ(mkfifo(SaveFile::path(4).c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", SaveFile::path(6).c_str());

  Campaign target;
  target.setNewGameDefaults();
  const MyString before = bodyText(target);
  for (int slot : {4, 5, 6, 8}) {
    // Something is there, so the slot counts as taken and shows as invalid, not as empty.
    EXPECT_TRUE(SaveFile::exists(slot)) << slot;
    SaveFile read;
    EXPECT_FALSE(read.read(slot)) << slot;
    EXPECT_EQ(lineOf(slot), std::to_string(slot) + "   " + "無効なファイル"_sj) << slot;
    EXPECT_FALSE(SaveMenu::canLoad(slot)) << slot;
    EXPECT_FALSE(SaveMenu::loadSelected(slot, target)) << slot;
  }
  EXPECT_EQ(bodyText(target), before);
}

TEST_F(CampaignSaveTest, ARefusedOrFailedSaveKeepsTheOldSlot) {
  Campaign campaign;
  fill(campaign);
  ASSERT_TRUE(SaveMenu::saveSelected(3, campaign));
  const std::string old = slotBytes(3);
  QmTest::forgetSystemSounds();
  // A closing brace in a log line would end the element early in the save text, so the whole save
  // is refused and the old bytes stay.
  campaign.appendLog("閉じ}る"_sj);
  EXPECT_FALSE(SaveMenu::saveSelected(3, campaign));
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"cursorCancel"});
  EXPECT_EQ(slotBytes(3), old);

  // Removes the line that caused the refusal, so the next failure can come only from the folder in
  // the way.
  campaign.clearLog();
  std::filesystem::create_directories(SaveFile::path(6)); // a folder where the file should go
  EXPECT_FALSE(SaveMenu::saveSelected(6, campaign));
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"cursorCancel"});
  // The failed save to slot 6 does not move the current slot, which stays at the last save that
  // worked.
  EXPECT_EQ(SaveFile::currentSlot(), 3);
}

TEST_F(CampaignSaveTest, TheSlotListOpensOnTheNewestOrTheCurrentSlot) {
  Campaign campaign;
  fill(campaign);
  const MyString text = filledSaveText();
  // Replaces the head up to its first closing brace, which gives saves with a known date and the
  // same content.
  const auto dated = [&](const char* head) { return std::regex_replace(text, std::regex("head\\{[^}]*\\}"), head); };
  // Slots 5 and 3 get the same minute, and the later slot number is written first. The cursor then
  // has to land on 3, so equal dates go to the lower slot and not to the first one written.
  writeSlot(5, dated("head{year 2024;month 3;day 5;hour 21;minute 7;version 0;}"));
  writeSlot(3, dated("head{year 2024;month 3;day 5;hour 21;minute 7;version 0;}"));
  writeSlot(1, dated("head{year 2023;month 12;day 31;hour 23;minute 59;version 0;}"));
  std::vector<SaveMenu::SlotLine> lines;
  int cursor = -1;
  SaveMenu::fillSlotLines(lines, &cursor);
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(cursor, 3);
  MyString expected = "5   2024/3/5    play ";
  SaveFile five;
  ASSERT_TRUE(five.read(5));
  expected += five.playTimeText();
  // The headline starts at column 34, whatever the length of the play time before it.
  expected.resize(34, ' ');
  expected += campaign.makeHeadline();
  EXPECT_EQ(lines[5].text, expected);
  EXPECT_LT(SaveFile().ageInMinutes(), five.ageInMinutes());

  ASSERT_TRUE(SaveMenu::saveSelected(12, campaign)); // newer, and current
  SaveMenu::fillSlotLines(lines, &cursor);
  EXPECT_EQ(cursor, 12);
  // With no current slot the newest save decides, and that is slot 12 as well.
  SaveFile::setCurrentSlot(-1);
  SaveMenu::fillSlotLines(lines, &cursor);
  EXPECT_EQ(cursor, 12);
}

// With a game folder that cannot be written, saves and settings live in the
// player's data folder: written there, read back from there, and nothing
// lands in the game folder.
TEST_F(CampaignSaveTest, SavesAndSettingsLiveInThePlayersFolderWhenItIsSet) {
  const std::string player = std::filesystem::absolute("player data").string();
  PlayerFiles::setFolder(player);
  // The folder is static and would carry over into later tests. The destructor sets it back even
  // when an ASSERT leaves the test early.
  struct Reset {
    ~Reset() { PlayerFiles::setFolder(""); }
  } reset;
  Campaign campaign;
  fill(campaign);
  ASSERT_TRUE(SaveMenu::saveSelected(5, campaign));
  EXPECT_TRUE(std::filesystem::exists(player + "/savedata/5.sav"));
  EXPECT_FALSE(std::filesystem::exists("savedata"));
  EXPECT_TRUE(SaveMenu::canLoad(5));
  Campaign loaded;
  ASSERT_TRUE(SaveMenu::loadSelected(5, loaded));
  EXPECT_EQ(bodyText(loaded), bodyText(campaign));

  Config settings;
  settings.entry(Config::SeVolume).set(7);
  ASSERT_TRUE(settings.save());
  EXPECT_TRUE(std::filesystem::exists(player + "/config.ini"));
  EXPECT_FALSE(std::filesystem::exists("config.ini"));
  Config again;
  again.load();
  EXPECT_EQ(again.value(Config::SeVolume), 7);
}

} // namespace
