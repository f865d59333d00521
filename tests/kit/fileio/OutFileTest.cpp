#include "FileIOTestSupport.h"

#include "GameLib/FileIO/Manager.h"
#include "GameLib/FileIO/SafeWrite.h"
#include "GameLib/GameLib.h"

#include <sys/stat.h>

#include <ios>
#include <set>
#include <vector>

using GameLib::FileIO::InFile;
using GameLib::FileIO::OutFile;
using QmTest::contentsOf;
using QmTest::readDiskFile;
using QmTest::waitFor;
using QmTest::writeDiskFile;

namespace {

class OutFileTest : public QmTest::GameFolderTest {
protected:
  // Names in a folder, to see that no temporary file is left behind.
  static std::set<std::string> entriesOf(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  static OutFile write(const char* name, const std::string& bytes) {
    OutFile file = OutFile::create(name, bytes.data(), bytes.size());
    waitFor(file);
    return file;
  }
};

TEST_F(OutFileTest, WrittenBytesReadBackExactly) {
  const std::string first("text\0with NUL\xfe", 14);
  ASSERT_FALSE(write("config.ini", first).isError());
  InFile file = InFile::create("config.ini");
  waitFor(file);
  EXPECT_EQ(contentsOf(file), first);

  // A shorter text replaces the old one whole.
  ASSERT_FALSE(write("config.ini", "short").isError());
  EXPECT_EQ(readDiskFile("config.ini"), "short");
  EXPECT_EQ(entriesOf("."), std::set<std::string>{"config.ini"});
}

// A rewritten file keeps its permissions: one its owner made private is not
// readable by others after the next save. A new file is made as any other.
TEST_F(OutFileTest, ARewrittenFileKeepsItsModeAndANewOneFollowsTheUmask) {
  const auto modeOf = [](const char* name) {
    struct stat info;
    EXPECT_EQ(stat(name, &info), 0) << name;
    return info.st_mode & 07777;
  };
  const mode_t previousMask = umask(027);
  ASSERT_FALSE(write("config.ini", "first").isError());
  EXPECT_EQ(modeOf("config.ini"), 0640u);
  for (const mode_t mode : {0600u, 0604u, 0400u}) {
    ASSERT_EQ(chmod("config.ini", mode), 0);
    ASSERT_FALSE(write("config.ini", "again").isError()) << std::oct << mode;
    EXPECT_EQ(modeOf("config.ini"), mode);
    EXPECT_EQ(readDiskFile("config.ini"), "again");
  }
  umask(previousMask);
}

TEST_F(OutFileTest, MissingFoldersAreCreated) {
  ASSERT_FALSE(write("savedata/deep/3.sav", "slot").isError());
  EXPECT_EQ(readDiskFile("savedata/deep/3.sav"), "slot");
  EXPECT_EQ(entriesOf("savedata/deep"), std::set<std::string>{"3.sav"});
}

TEST_F(OutFileTest, FailedWriteReportsAndKeepsTheOldFile) {
  std::vector<std::string> lines;
  GameLib::DebugSink previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });

  // The folder of the target is a regular file.
  writeDiskFile("savedata", "old bytes");
  EXPECT_TRUE(write("savedata/0.sav", "new").isError());
  EXPECT_EQ(readDiskFile("savedata"), "old bytes");

  // The temporary file is written, then the rename fails: the target is a
  // folder that holds a file.
  std::filesystem::create_directories("slots/1.sav");
  writeDiskFile("slots/1.sav/inner", "kept");
  EXPECT_TRUE(write("slots/1.sav", "new").isError());
  EXPECT_EQ(readDiskFile("slots/1.sav/inner"), "kept");
  EXPECT_EQ(entriesOf("slots"), std::set<std::string>{"1.sav"});

  // Names that leave the game folder are refused.
  for (const char* name : {"../outside.txt", "/tmp/qm-fileio-absolute.txt", "a/../../b.txt"}) {
    EXPECT_TRUE(write(name, "x").isError()) << name;
  }
  EXPECT_FALSE(std::filesystem::exists("../outside.txt"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/qm-fileio-absolute.txt"));

  GameLib::setDebugSink(previous);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("FileIO : can't write file! ( savedata/0.sav )"), std::string::npos) << lines[0];
}

// The same writer for tools, on any path: it takes absolute paths, makes the
// folders, and keeps the old file when it fails.
TEST_F(OutFileTest, ToolsWriteAnyPathTheSameSafeWay) {
  const std::filesystem::path target = std::filesystem::absolute("tool/out/file.bin");
  ASSERT_TRUE(GameLib::FileIO::writeFileAtomically(target.string(), "abc", 3));
  EXPECT_EQ(readDiskFile(target), "abc");
  ASSERT_TRUE(GameLib::FileIO::writeFileAtomically(target.string(), "defg", 4));
  EXPECT_EQ(readDiskFile(target), "defg");
  EXPECT_EQ(entriesOf(target.parent_path()), std::set<std::string>{"file.bin"});

  writeDiskFile("blocker", "old bytes");
  std::string what;
  int error = 0;
  EXPECT_FALSE(GameLib::FileIO::writeFileAtomically("blocker/file.bin", "x", 1, &what, &error));
  EXPECT_EQ(what, "can't create folder");
  EXPECT_NE(error, 0);
  EXPECT_EQ(readDiskFile("blocker"), "old bytes");
}

TEST_F(OutFileTest, QueuedWritesFinishWhenTheManagerStops) {
  std::vector<OutFile> files;
  for (int i = 0; i < 5; ++i) {
    const std::string text = "slot " + std::to_string(i);
    files.push_back(OutFile::create(("w" + std::to_string(i)).c_str(), text.data(), text.size()));
  }
  files.back().release(); // dropped before it was written: still written
  GameLib::FileIO::restartManager({}, 1);
  for (int i = 0; i < 5; ++i) {
    if (i < 4) {
      EXPECT_TRUE(files[i].isFinished());
      EXPECT_FALSE(files[i].isError());
    }
    EXPECT_EQ(readDiskFile("w" + std::to_string(i)), "slot " + std::to_string(i));
  }
}

TEST_F(OutFileTest, ReadAfterWriteSeesTheNewBytes) {
  // Requests are served in order, so a read queued after a write sees it.
  writeDiskFile("order.txt", "before");
  OutFile written = OutFile::create("order.txt", "after", 5);
  InFile read = InFile::create("order.txt");
  waitFor(read);
  EXPECT_TRUE(written.isFinished());
  EXPECT_EQ(contentsOf(read), "after");
}

// The player folder takes the files a game folder that cannot be written
// would have held: names in it are written and read like names in the game
// folder, and no other absolute name is.
TEST_F(OutFileTest, NamesInThePlayerFolderAreWrittenAndRead) {
  const std::string player = std::filesystem::absolute("home/.local/share/quillmarsh").string();
  GameLib::FileIO::setPlayerFolder(player + "/");
  const std::string slot = player + "/savedata/3.sav";
  EXPECT_FALSE(write(slot.c_str(), "slot three").isError());
  EXPECT_EQ(readDiskFile(slot), "slot three");
  InFile read = InFile::createOptional(slot.c_str());
  waitFor(read);
  EXPECT_FALSE(read.isError());
  EXPECT_EQ(contentsOf(read), "slot three");

  for (const std::string& refused :
       {player + "/../escaped.txt", player + "-other/x.txt", std::filesystem::absolute("elsewhere.txt").string()}) {
    EXPECT_TRUE(write(refused.c_str(), "x").isError()) << refused;
    InFile missing = InFile::createOptional(refused.c_str());
    waitFor(missing);
    EXPECT_TRUE(missing.isError()) << refused;
  }
  EXPECT_FALSE(std::filesystem::exists("home/.local/share/escaped.txt"));

  GameLib::FileIO::setPlayerFolder("");
  EXPECT_TRUE(write(slot.c_str(), "again").isError());
  EXPECT_EQ(readDiskFile(slot), "slot three");
}

} // namespace
