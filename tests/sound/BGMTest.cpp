#include "sound/BGM.h"
#include "util/text/Cp932.h"

#include "data/DataTestSupport.h"
#include "support/HaltCatcher.h"
#include "support/RecordingBGM.h"

#include "GameLib/Base/TextEncoding.h"

#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using QmTest::writeDiskFile;

class BGMTest : public QmTest::GameServicesTest {};

TEST_F(BGMTest, TheTableHasOneTrackPerElementInFileOrder) {
  writeDiskFile("bgm/bgm.txt",
                "// music\r\n"
                "タイトル{file title;loop 2.5;crossFade 0.05;volume 0.8;}\r\n"_sj
                "湿原{loop 3.2;file 沼/湿原;}\r\n"_sj
                "count 3;\r\n" // root attributes are not tracks
                "戦闘{file a;loop 1;}\r\n"_sj
                "戦闘{file b;loop 0;}\r\n"_sj);
  DummyBGM bgm;
  ASSERT_EQ(bgm.entryCount(), 4);
  const BGMEntry& title = bgm.entry(0);
  EXPECT_EQ(title.name, "タイトル"_sj);
  EXPECT_EQ(title.path, "bgm/title.ogg");
  EXPECT_DOUBLE_EQ(title.loop, 2.5);
  EXPECT_NEAR(title.crossFade, 0.05, 1e-6);
  EXPECT_FLOAT_EQ(title.volume, 0.8f);
  const BGMEntry* marsh = bgm.findEntry("湿原"_sj);
  ASSERT_EQ(marsh, &bgm.entry(1));
  EXPECT_EQ(marsh->path, "bgm/沼/湿原.ogg"_sj);
  EXPECT_NEAR(marsh->loop, 3.2, 1e-6);
  EXPECT_DOUBLE_EQ(marsh->crossFade, 0.01); // defaults
  EXPECT_FLOAT_EQ(marsh->volume, 1.f);
  EXPECT_EQ(bgm.findEntry("戦闘"_sj), &bgm.entry(3)); // the later of one name
  EXPECT_EQ(bgm.entry(2).path, "bgm/a.ogg");          // the earlier stays in the list
  EXPECT_EQ(bgm.findEntry("count"), nullptr);
  EXPECT_EQ(bgm.findEntry("無い"_sj), nullptr);
  EXPECT_FLOAT_EQ(bgm.volume(), 0.f);
}

TEST_F(BGMTest, AnEmptyTableHasNoTracks) {
  writeDiskFile("bgm/bgm.txt", "// none yet\r\n");
  DummyBGM bgm;
  EXPECT_EQ(bgm.entryCount(), 0);
  EXPECT_EQ(bgm.findEntry("タイトル"_sj), nullptr);
}

TEST_F(BGMTest, ABrokenTableHaltsNamingTheFileAndTheTrack) {
  struct Case {
    const char* text;
    const char* named; // besides the file
  } cases[] = {
      {"タイトル{loop 2;}"_sj, "file"},
      {"タイトル{file t;}"_sj, "loop"},
      {"タイトル{file t;loop;}"_sj, "loop"},
      {"タイトル{file;loop 2;}"_sj, "file"},
      {"タイトル{file t;loop 2;crossFade;}"_sj, "crossFade"},
      {"タイトル{file t;loop 2;"_sj, ""}, // syntax error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeDiskFile("bgm/bgm.txt", c.text);
    const std::string message = QmTest::haltMessageOf([] { DummyBGM bgm; });
    EXPECT_NE(message.find("bgm/bgm.txt"), std::string::npos) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
  }
}

// A table found nowhere halts in the file loader, naming it.
TEST_F(BGMTest, AMissingTableHalts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // the loader is a thread
  EXPECT_EXIT(DummyBGM bgm, ::testing::ExitedWithCode(3), "can't open file! \\( bgm/bgm.txt \\)");
}

// Requests by name, by index and stops reach the player's play; a name the
// table lacks plays no track (the music fades out), with a line naming the
// table and the name.
TEST_F(BGMTest, RequestsByNameIndexOrNoneReachThePlayer) {
  writeDiskFile("bgm/bgm.txt", "タイトル{file t;loop 2;}\r\n湿原{file m;loop 3;}\r\n"_sj);
  QmTest::RecordingBGM bgm;
  QmTest::DebugLines lines;
  bgm.playByName("湿原"_sj);
  bgm.playIndex(0);
  bgm.stop();
  EXPECT_TRUE(lines.lines().empty());
  bgm.playIndex(1);
  bgm.playByName("無い曲"_sj);
  EXPECT_EQ(bgm.plays,
            (std::vector<const BGMEntry*>{bgm.findEntry("湿原"_sj), &bgm.entry(0), nullptr, &bgm.entry(1), nullptr}));
  EXPECT_TRUE(lines.contains("bgm/bgm.txt: no track \"無い曲\""_sj));
}

TEST_F(BGMTest, TheSilentPlayerKeepsTheVolumeAndTakesOnlyTracksOfItsTable) {
  writeDiskFile("bgm/bgm.txt", "タイトル{file t;loop 2;}\r\n湿原{file m;loop 3;}\r\n"_sj);
  DummyBGM bgm;
  bgm.playByName("湿原"_sj);
  EXPECT_DOUBLE_EQ(bgm.getTime(), 0.0);
  bgm.setVolume(0.7f);
  EXPECT_FLOAT_EQ(bgm.volume(), 0.7f);

  // An index outside the table, or a track of another table, halts.
  for (int index : {-1, 2}) {
    const std::string message = QmTest::haltMessageOf([&] { bgm.playIndex(index); });
    EXPECT_NE(message.find("bgm/bgm.txt: track " + std::to_string(index)), std::string::npos) << message;
  }
  const BGMEntry foreign;
  EXPECT_NE(QmTest::haltMessageOf([&] { bgm.play(&foreign); }).find("not in the table"), std::string::npos);
}

TEST_F(BGMTest, CreateReadsTheTableWhateverTheSetting) {
  writeDiskFile("bgm/bgm.txt", "タイトル{file t;loop 2;}\r\n"_sj);
  EXPECT_EQ(services.find<BGM>(), nullptr);
  EXPECT_NE(QmTest::haltMessageOf([] { Services::require<BGM>(); }).find("BGM"), std::string::npos);
  for (bool musicOn : {false, true}) {
    services.adopt<BGM>(BGM::create(musicOn));
    EXPECT_EQ(Services::require<BGM>().entryCount(), 1);
    // One player at a time.
    EXPECT_NE(QmTest::haltMessageOf([&] { services.adopt<BGM>(BGM::create(musicOn)); }), "");
    services.destroy<BGM>();
    EXPECT_EQ(services.find<BGM>(), nullptr);
  }
}

// The shipped table: the tracks the code names, each loop point inside its
// generated track (a loop at or past the end would halt when the track
// opens) and a seam blend of at least 0.01 s.
TEST_F(BGMTest, TheSampleTableMatchesTheGeneratedTracks) {
  const std::filesystem::path game(QM_GAME_DIR);
  std::filesystem::create_directories("bgm");
  std::filesystem::copy_file(std::filesystem::path(QM_SOURCE_DIR) / "data/game/bgm/bgm.txt", "bgm/bgm.txt");
  DummyBGM bgm;
  struct Track {
    const char* name;
    double seconds, loop;
  } tracks[] = {
      {"タイトル"_sj, 18.0, 2.0}, {"インターミッション"_sj, 12.0, 2.4}, {"湿原"_sj, 16.0, 3.2}, {"会話"_sj, 15.0, 3.0}};
  EXPECT_EQ(bgm.entryCount(), 4);
  for (const Track& t : tracks) {
    const BGMEntry* entry = bgm.findEntry(t.name);
    ASSERT_NE(entry, nullptr) << t.name;
    EXPECT_NEAR(entry->loop, t.loop, 1e-6);
    EXPECT_GE(entry->crossFade, 0.01 - 1e-9);
    std::string name; // the table's names are cp932, the generated files' UTF-8
    ASSERT_TRUE(GameLib::cp932ToUtf8(entry->path, &name));
    const std::filesystem::path ogg = game / std::filesystem::path(std::u8string(name.begin(), name.end()));
    SCOPED_TRACE(ogg.string());
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen(ogg.c_str(), &vf), 0);
    const double length = ov_time_total(&vf, -1);
    EXPECT_NEAR(length, t.seconds, 0.01);
    EXPECT_LT(entry->loop + entry->crossFade, length);
    ov_clear(&vf);
  }
}

} // namespace
