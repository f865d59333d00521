#include "data/DataTestSupport.h"
#include "data/archive/Archive.h"
#include "file/File.h"
#include "util/text/Cp932.h"

#include "GameLib/Base/TextEncoding.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using QmTest::readDiskFile;
using QmTest::writeDiskFile;

// A UTF-8 literal as bytes (the tests' own narrow literals are cp932).
std::string utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

ToolRun qmtool(const std::string& arguments) {
  const std::string command = std::string("'") + QM_BINARY_DIR "/qmtool' " + arguments + " > tool.out 2> tool.err";
  const int raw = std::system(command.c_str());
  ToolRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readDiskFile("tool.out");
  r.err = readDiskFile("tool.err");
  return r;
}

int lineCount(const std::string& text) {
  int n = 0;
  for (char c : text) {
    n += c == '\n';
  }
  return n;
}

class ArchiveToolTest : public QmTest::GameServicesTest {};

TEST_F(ArchiveToolTest, PackListUnpackRoundTrip) {
  std::string shell;
  for (int i = 0; i < 200; ++i) {
    shell += "member{name s" + std::to_string(i % 9) + "; HP 10;}\r\n";
  }
  std::string pixels;
  for (int i = 0; i < 4000; ++i) {
    pixels += static_cast<char>((i * 7919) >> 3);
  }
  writeDiskFile("src/arc/data/shell.txt", shell);
  writeDiskFile("src/arc/picture/" + utf8(u8"日本語.tga"), pixels);
  writeDiskFile("src/arc/empty.txt", "");

  ToolRun r = qmtool("pack out.dat src");
  ASSERT_EQ(r.status, 0) << r.err;
  Archive archive("out.dat");
  ASSERT_EQ(archive.entryCount(), 3);
  const int shellIndex = archive.findEntry("arc\\data\\shell.txt");
  ASSERT_GE(shellIndex, 0);
  EXPECT_LT(archive.entry(shellIndex).storedSize, archive.entry(shellIndex).fullSize); // compressed
  const int pictureIndex = archive.findEntry("arc\\picture\\日本語.tga"_sj);           // cp932 in the archive
  ASSERT_GE(pictureIndex, 0);
  EXPECT_EQ(archive.readEntry(pictureIndex), QmTest::bytesOf(pixels));

  r = qmtool("list out.dat");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("arc/data/shell.txt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("arc/picture/" + utf8(u8"日本語.tga")), std::string::npos) << r.out;

  r = qmtool("unpack out.dat back");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readDiskFile("back/arc/data/shell.txt"), shell);
  EXPECT_EQ(readDiskFile("back/arc/picture/" + utf8(u8"日本語.tga")), pixels);
  EXPECT_TRUE(fs::exists("back/arc/empty.txt"));
}

TEST_F(ArchiveToolTest, UnpackRefusesNamesThatLeaveTheFolder) {
  for (const char* name : {"..\\evil.txt", "arc\\..\\..\\evil.txt", "\\evil.txt", "arc\\\\x"}) {
    writeDiskFile("bad.dat", QmTest::buildArchive({QmTest::makeEntry("arc\\ok.txt", "ok", false),
                                                   QmTest::makeEntry(name, "evil", false)}));
    const ToolRun r = qmtool("unpack bad.dat inner/out");
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("leaves the folder"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists("evil.txt"));
    EXPECT_FALSE(fs::exists("inner/evil.txt"));
    EXPECT_FALSE(fs::exists("inner/out/arc/ok.txt")); // nothing written at all
  }
}

TEST_F(ArchiveToolTest, SaveDecodeAndEncode) {
  const std::string text = "head{slot 1; time 2024,1,1;}\r\n" + std::string("campaign{money 120;}\r\n");
  writeDiskFile("in.txt", text);
  ToolRun r = qmtool("save encode in.txt 1.sav");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string stored = readDiskFile("1.sav");
  std::vector<char> decoded;
  EXPECT_EQ(decodeFile(reinterpret_cast<const unsigned char*>(stored.data()), stored.size(), decoded), text.size() + 1);

  r = qmtool("save decode 1.sav out.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readDiskFile("out.txt"), text);
}

TEST_F(ArchiveToolTest, BadInputIsOneLineAndStatusOne) {
  writeDiskFile("seven.dat", std::string(7, 'x'));
  writeDiskFile("garbage.sav", std::string("\x80\x00\x12", 3));
  writeDiskFile("empty/.keep", "");
  fs::remove("empty/.keep");
  const char* commands[] = {
      "list seven.dat",
      "list missing.dat",
      "unpack seven.dat out",
      "pack out.dat missing",
      "pack out.dat empty",
      "save decode garbage.sav out.txt",
      "save decode missing.sav out.txt",
      "save encode missing.txt out.sav",
  };
  for (const char* c : commands) {
    const ToolRun r = qmtool(c);
    EXPECT_EQ(r.status, 1) << c;
    EXPECT_EQ(lineCount(r.err), 1) << c << ": " << r.err;
  }
  EXPECT_EQ(qmtool("save frobnicate a b").status, 2);
}

// The game's own lookup with the loose files absent: a game folder holding
// only kpw.dat packed from the sample data finds every file in the archive.
TEST_F(ArchiveToolTest, GameFindsTheSampleDataInKpwDat) {
  const fs::path sample = fs::path(QM_SOURCE_DIR) / "data" / "game";
  fs::create_directories("stage");
  std::vector<std::string> names;
  if (fs::is_directory(sample / "arc")) {
    fs::copy(sample / "arc", "stage/arc", fs::copy_options::recursive);
  }
  writeDiskFile("stage/arc/data/fixture.txt", "member{name fixture;}\r\n");
  for (const auto& e : fs::recursive_directory_iterator("stage")) {
    if (e.is_regular_file()) {
      names.push_back(e.path().lexically_relative("stage").generic_string());
    }
  }
  const ToolRun r = qmtool("pack game/kpw.dat stage");
  ASSERT_EQ(r.status, 0) << r.err;
  fs::current_path("game");
  ASSERT_FALSE(fs::exists("arc"));

  Archive::installFactory();
  GameLib::FileIO::restartManager({"kpwpatch.dat", "kpw.dat", "kpwbgm.dat"}, 1);
  for (const std::string& name : names) {
    // Names on disk are UTF-8; the game asks for cp932 ones.
    std::string cp932Name;
    ASSERT_TRUE(GameLib::utf8ToCp932(name, &cp932Name)) << name;
    EXPECT_EQ(QmTest::loadThroughKit(cp932Name.c_str()), readDiskFile(fs::path("..") / "stage" / name)) << name;
  }
}

} // namespace
