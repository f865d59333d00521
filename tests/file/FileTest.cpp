#include "file/File.h"

#include "data/DataTestSupport.h"
#include "file/FileCache.h"
#include "file/codec/FileCodec.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

class FileTest : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    QmTest::GameServicesTest::SetUp();
    services.provide<FileCache>(cache);
  }
  void TearDown() override {
    services.destroy<FileCache>();
    QmTest::GameServicesTest::TearDown();
  }
  FileCache cache;
};

TEST_F(FileTest, WritesPlainAndEncodedAndReadsThemBack) {
  ASSERT_TRUE(writeFile(false, "plain;", "savedata/plain.txt"));
  EXPECT_EQ(QmTest::readDiskFile("savedata/plain.txt"), "plain;"); // no NUL, no trailer

  ASSERT_TRUE(writeFile(true, "head{slot 3;}", "savedata/3.sav"));
  File file;
  file.open("savedata/3.sav", File::Options{true, true, false});
  EXPECT_TRUE(file.isFinished());
  EXPECT_TRUE(file.isDecoded());
  EXPECT_EQ(file.size(), 14); // counts the NUL
  EXPECT_STREQ(file.data(), "head{slot 3;}");

  // A plain-text save is not decoded: its bytes stand as they are.
  File plainSave;
  plainSave.open("savedata/plain.txt", File::Options{true, true, false});
  EXPECT_FALSE(plainSave.isDecoded());
  EXPECT_EQ(std::string(plainSave.data(), static_cast<std::size_t>(plainSave.size())), "plain;");

  // A target whose folder is a file fails and reports it.
  QmTest::writeDiskFile("blocker", "x");
  EXPECT_FALSE(writeFile(false, "x", "blocker/config.ini"));
  // An encoded text too long to decode again is refused.
  EXPECT_FALSE(writeFile(true, std::string(maxDecodedFileSize, 'a'), "savedata/big.sav"));
  EXPECT_FALSE(fileExists("savedata/big.sav"));
}

TEST_F(FileTest, CachedRequestsAreSharedAndGivenBack) {
  QmTest::writeDiskFile("arc/data/map.bin", std::string("\x01\x02\x03\x84", 4));
  {
    File a;
    File b;
    a.open("arc/data/map.bin");
    b.open("arc/data/map.bin");
    EXPECT_EQ(cache.useCount("arc/data/map.bin"), 2);
    EXPECT_EQ(a.readIntLE(0, 4), 0x84030201u);
    EXPECT_EQ(a.readIntLE(1, 2), 0x0302u);
    EXPECT_EQ(a.byteAt(3), 0x84);
    const std::string message = QmTest::haltMessageOf([&] { a.byteAt(4); });
    EXPECT_NE(message.find("arc/data/map.bin"), std::string::npos) << message;
  }
  EXPECT_EQ(cache.useCount("arc/data/map.bin"), 0);
  EXPECT_TRUE(cache.isIdle("arc/data/map.bin"));
}

TEST_F(FileTest, ConfigIniAndFileExists) {
  std::string text;
  EXPECT_FALSE(fileExists("config.ini"));
  EXPECT_EQ(readConfigIni("config.ini", text), ConfigIniRead::absent);
  QmTest::writeDiskFile("config.ini", "windowSize 1;\r\nBGM 10;\r\n");
  EXPECT_TRUE(fileExists("config.ini"));
  ASSERT_EQ(readConfigIni("config.ini", text), ConfigIniRead::read);
  EXPECT_EQ(text, "windowSize 1;\r\nBGM 10;\r\n");
  EXPECT_STREQ(text.c_str(), "windowSize 1;\r\nBGM 10;\r\n");
}

// What stands in the settings file's place is read only when it is a
// regular file within the bound; none of these waits (a FIFO's open would
// block until a writer came).
TEST_F(FileTest, ConfigIniIsReadOnlyAsARegularFileWithinItsBound) {
  ASSERT_EQ(mkfifo("fifo.ini", 0644), 0);
  std::filesystem::create_directory("folder.ini");
  QmTest::writeDiskFile("full.ini", std::string(maxConfigIniSize, ';'));
  QmTest::writeDiskFile("over.ini", std::string(maxConfigIniSize + 1, ';'));
  struct Case {
    const char* name;
    ConfigIniRead expected;
  };
  const Case cases[] = {
      {"fifo.ini", ConfigIniRead::absent},
      {"folder.ini", ConfigIniRead::absent},
      {"/dev/zero", ConfigIniRead::absent},
      {"full.ini", ConfigIniRead::read},
      {"over.ini", ConfigIniRead::tooLarge},
  };
  for (const Case& c : cases) {
    std::string text = "kept";
    EXPECT_EQ(readConfigIni(c.name, text), c.expected) << c.name;
    EXPECT_EQ(text.size(), c.expected == ConfigIniRead::read ? maxConfigIniSize : 4u) << c.name;
  }
  // Something is there: a save slot in such a place exists, and reads invalid.
  EXPECT_TRUE(fileExists("fifo.ini"));
  EXPECT_TRUE(fileExists("folder.ini"));
}

} // namespace
