#include "FileIOTestSupport.h"

#include "GameLib/FileIO/Slot.h"

#include <sys/stat.h>

using GameLib::FileIO::InFile;
using QmTest::contentsOf;
using QmTest::utf8;
using QmTest::waitFor;
using QmTest::writeDiskFile;

namespace {

class LooseFileTest : public QmTest::GameFolderTest {};

TEST_F(LooseFileTest, NamesLeavingTheGameFolderBehaveAsMissing) {
  // Each of these would open a real file if it were not refused.
  std::filesystem::create_directories("a");
  writeDiskFile("../x", "outside");
  writeDiskFile("../b", "outside");
  writeDiskFile("a\\..\\b", "odd name");
  for (const char* name : {"../x", "/etc/passwd", "a/../../b", "a\\..\\b", "a/..", "..", "\\etc\\passwd"}) {
    EXPECT_EQ(GameLib::FileIO::openLooseFile(name), nullptr) << name;
    InFile file = InFile::createOptional(name);
    waitFor(file);
    EXPECT_TRUE(file.isError()) << name;
  }
}

TEST_F(LooseFileTest, OrdinaryNamesAreFound) {
  std::filesystem::create_directories("arc/data");
  std::filesystem::create_directories("..a");
  writeDiskFile("arc/data/shell.txt", "shell");
  writeDiskFile("..a/...", "dots");
  // "ソ" is 0x83 0x5C in cp932: its trail byte is no separator, so "ソ.." is
  // an ordinary name (on disk in UTF-8).
  writeDiskFile(utf8(u8"ソ.."), "so");
  const struct {
    const char* name;
    const char* contents;
  } cases[] = {
      {"arc/data/shell.txt", "shell"},
      {"./arc/./data/shell.txt", "shell"},
      {"..a/...", "dots"},
      {"ソ..", "so"},
  };
  for (const auto& c : cases) {
    InFile file = InFile::createOptional(c.name);
    waitFor(file);
    ASSERT_FALSE(file.isError()) << c.name;
    EXPECT_EQ(contentsOf(file), c.contents) << c.name;
  }
}

TEST_F(LooseFileTest, Cp932NameFindsUtf8FileThenRawBytesFile) {
  std::filesystem::create_directories(utf8(u8"顔"));
  writeDiskFile(utf8(u8"顔/ネロ.txt"), "utf-8 on disk");
  // A name that is not valid cp932 can still be a file named by its bytes.
  writeDiskFile("\x81\x20raw.txt", "raw bytes on disk");
  InFile converted = InFile::create("顔/ネロ.txt");
  InFile raw = InFile::create("\x81\x20raw.txt");
  waitFor(converted);
  waitFor(raw);
  EXPECT_EQ(contentsOf(converted), "utf-8 on disk");
  EXPECT_EQ(contentsOf(raw), "raw bytes on disk");
}

// Only regular files are files. Opening a FIFO for reading would wait for a
// writer, and the loader would serve nothing after it.
TEST_F(LooseFileTest, FoldersFifosAndDevicesAreNotFiles) {
  std::filesystem::create_directories("arc/data");
  ASSERT_EQ(mkfifo("arc/fifo.txt", 0644), 0);
  std::filesystem::create_symlink("/dev/zero", "arc/zero.txt");
  for (const char* name : {"arc/data", "", "arc/fifo.txt", "arc/zero.txt"}) {
    EXPECT_EQ(GameLib::FileIO::openLooseFile(name), nullptr) << name;
  }
  InFile fifo = InFile::createOptional("arc/fifo.txt");
  waitFor(fifo);
  EXPECT_TRUE(fifo.isError());
}

// A read of a file from outside names the most it takes: a longer file fails
// like a missing one and is not read.
TEST_F(LooseFileTest, OptionalReadsTakeASizeLimit) {
  writeDiskFile("slot.sav", "0123456789");
  InFile within = InFile::createOptional("slot.sav", 10);
  InFile over = InFile::createOptional("slot.sav", 9);
  waitFor(within);
  waitFor(over);
  EXPECT_EQ(contentsOf(within), "0123456789");
  EXPECT_TRUE(over.isError());
  EXPECT_EQ(over.size(), 0);
}

} // namespace
