/*
 * Runs the built qmtool program through the shell and checks what a user would see: exit status,
 * the text on its two output streams and the files it leaves behind. Each test writes its inputs
 * under relative paths, calls the tool, then judges the result with the game's own code (Archive,
 * decodeFile, the file manager) or by comparing bytes on disk. Success is status 0, refused input
 * is status 1 with one error line, and a wrong command is status 2. Many checks are about what
 * must not exist or change after a refusal.
 */
#include "data/DataTestSupport.h"
#include "data/archive/Archive.h"
#include "file/codec/FileCodec.h"
#include "util/text/Cp932.h"

#include "GameLib/Base/TextEncoding.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using QmTest::ArchiveEntry;
using QmTest::buildArchive;
using QmTest::makeEntry;
using QmTest::readDiskFile;
using QmTest::writeDiskFile;

// A UTF-8 literal as bytes (the tests' own narrow literals are cp932).
std::string utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

// What one run of the tool left: its exit status, or -1 if it did not exit normally, and
// everything it wrote to each stream.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Arguments go to the shell as they stand, so blanks split them and a name with special characters
// would need its own quotes. The outputs land in tool.out and tool.err in the current folder, and
// the next run overwrites them, which is why they are read back at once.
ToolRun qmtool(const std::string& arguments) {
  const std::string command = std::string("'") + QM_BINARY_DIR "/qmtool' " + arguments + " > tool.out 2> tool.err";
  const int raw = std::system(command.c_str());
  ToolRun r;
  // std::system gives a wait status, not an exit code: the code must be taken out with
  // WEXITSTATUS, and that is meaningful only after a normal exit. A tool killed by a signal must
  // not pass for one of the expected statuses.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readDiskFile("tool.out");
  r.err = readDiskFile("tool.err");
  return r;
}

// Counts line ends, not lines: "a\nb" gives 1 and a text without a final newline gives 0. An
// expected count of 1 therefore also asks that the message ends its line.
int lineCount(const std::string& text) {
  int n = 0;
  for (char c : text) {
    n += c == '\n';
  }
  return n;
}

class ArchiveToolTest : public QmTest::GameServicesTest {};

TEST_F(ArchiveToolTest, PackListUnpackRoundTrip) {
  // Two hundred nearly equal records, so that compression surely pays; the size check below
  // depends on it.
  std::string shell;
  for (int i = 0; i < 200; ++i) {
    shell += "member{name s" + std::to_string(i % 9) + "; HP 10;}\r\n";
  }
  std::string pixels;
  // Binary contents with many byte values: i = 0 gives a NUL and i = 1 gives 7919 >> 3 = 989, cut
  // to 0xDD. A step that treated the file as text would damage it. The largest product, 3999 *
  // 7919, still fits an int.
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
  // An empty file has no bytes to compare, so its existence is the check.
  EXPECT_TRUE(fs::exists("back/arc/empty.txt"));
}

TEST_F(ArchiveToolTest, UnpackRefusesNamesThatLeaveTheFolder) {
  // Four ways out: a plain parent step, a climb that starts inside (arc, then up twice, ends one
  // above the target), a leading separator, and an empty part in the middle of the name.
  for (const char* name : {"..\\evil.txt", "arc\\..\\..\\evil.txt", "\\evil.txt", "arc\\\\x"}) {
    // The good entry comes first, so a tool that wrote entries while still checking names would
    // leave arc/ok.txt behind.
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

// The smallest text the game loads as a save.
const std::string wholeSave = "head{year 2024;month 3;day 5;hour 21;minute 7;version 0;}difficulty 1;lastStage 0;"
                              "system{count 10,0;headline x;}flag{integer{donePrologue 1;}string{}}log{}"
                              "achievement{}stageClear{}party{}player{}bag{item{}library{}}";

TEST_F(ArchiveToolTest, SaveDecodeAndEncode) {
  writeDiskFile("in.txt", wholeSave);
  ToolRun r = qmtool("save encode in.txt 1.sav");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string stored = readDiskFile("1.sav");
  std::vector<char> decoded;
  // The stored form holds one byte more than the text, and decode must leave it out again: out.txt
  // below equals wholeSave exactly.
  EXPECT_EQ(decodeFile(reinterpret_cast<const unsigned char*>(stored.data()), stored.size(), decoded),
            wholeSave.size() + 1);

  r = qmtool("save decode 1.sav out.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readDiskFile("out.txt"), wholeSave);
}

// encode writes only what the game would load back.
TEST_F(ArchiveToolTest, SaveEncodeRefusesATextTheGameWouldNotLoad) {
  struct Case {
    const char* what;
    // A std::string, because one case carries a NUL in the middle and a plain pointer would end
    // there.
    std::string text;
    const char* problem;
  };
  // The column in the expected message counts from 1: in "head{" the brace is the fifth character.
  const Case cases[] = {
      {"empty", "", "the text is empty"},
      {"not nml", "head{year 2024;", "line 1, column 5: the element that opens here has no '}'"},
      {"not a whole save", "head{slot 1;}campaign{money 120;}", "not a whole save"},
      {"a NUL inside", wholeSave + std::string(1, '\0') + "x", "holds a NUL byte"},
  };
  for (const Case& c : cases) {
    writeDiskFile("in.txt", c.text);
    // The target exists beforehand, so the last check of the loop shows that a refused encode
    // leaves an older save as it was.
    writeDiskFile("old.sav", "old");
    const ToolRun r = qmtool("save encode in.txt old.sav");
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(lineCount(r.err), 1) << c.what << ": " << r.err;
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(r.err.rfind("qmtool: the game would not load in.txt as a save: ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(readDiskFile("old.sav"), "old") << c.what;
  }
}

TEST_F(ArchiveToolTest, BadInputIsOneLineAndStatusOne) {
  writeDiskFile("seven.dat", std::string(7, 'x'));
  // The length is given because the literal holds a NUL, at which the string would otherwise end.
  writeDiskFile("garbage.sav", std::string("\x80\x00\x12", 3));
  // Writing a file and removing it leaves an empty folder.
  writeDiskFile("empty/.keep", "");
  fs::remove("empty/.keep");
  writeDiskFile("nodata/readme.txt", "not game data");
  writeDiskFile("whole.txt", wholeSave);
  writeDiskFile("blocked", "a file where a folder should be");
  fs::create_directories("folder");
  // Each command fails for its own reason. Note that --force does not help an empty folder, and
  // that a folder given as a save file must fail like a missing one.
  const char* commands[] = {
      "list seven.dat",
      "list missing.dat",
      "unpack seven.dat out",
      "pack out.dat missing",
      "pack --force out.dat empty",
      "pack out.dat nodata",
      "save decode garbage.sav out.txt",
      "save decode missing.sav out.txt",
      "save encode missing.txt out.sav",
      "save decode folder out.txt",
      "save encode folder out.sav",
      "save encode whole.txt blocked/out.sav",
  };
  for (const char* c : commands) {
    const ToolRun r = qmtool(c);
    EXPECT_EQ(r.status, 1) << c;
    EXPECT_EQ(lineCount(r.err), 1) << c << ": " << r.err;
    EXPECT_EQ(r.err.rfind("qmtool: ", 0), 0u) << c << ": " << r.err;
  }
  // Three of the commands name out.dat as output; none may leave one behind.
  EXPECT_FALSE(fs::exists("out.dat"));
  EXPECT_EQ(qmtool("save frobnicate a b").status, 2);
}

// pack takes the data of a folder, not what lies beside it: its own output,
// hidden files and folders, editor backups. A folder without arc/ or bgm/
// needs --force.
TEST_F(ArchiveToolTest, PackLeavesOutItsOutputAndHiddenFiles) {
  writeDiskFile("game/arc/data/shell.txt", "member{name a;}");
  writeDiskFile("game/bgm/bgm.txt", "track{}");
  // The output lies inside the folder being packed and already exists, so the tool meets its own
  // target while collecting files.
  writeDiskFile("game/kpw.dat", "the archive being replaced");
  writeDiskFile("game/.git/HEAD", "ref: refs/heads/main");
  writeDiskFile("game/arc/data/.shell.txt.swp", "vim");
  writeDiskFile("game/arc/data/shell.txt~", "backup");
  writeDiskFile("game/arc/data/#shell.txt#", "emacs");
  ToolRun r = qmtool("pack game/kpw.dat game");
  ASSERT_EQ(r.status, 0) << r.err;
  Archive archive("game/kpw.dat");
  // Seven files were written and five must be left out: the old archive, the one under .git, and
  // three editor leftovers beside shell.txt.
  ASSERT_EQ(archive.entryCount(), 2);
  EXPECT_GE(archive.findEntry("arc\\data\\shell.txt"), 0);
  EXPECT_GE(archive.findEntry("bgm\\bgm.txt"), 0);

  writeDiskFile("plain/notes.txt", "x");
  r = qmtool("pack plain.dat plain");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("holds no arc/ or bgm/ folder"), std::string::npos) << r.err;
  r = qmtool("pack --force plain.dat plain");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Archive("plain.dat").entryCount(), 1);
}

// What pack takes from beside arc/ and bgm/ is packed, with a warning line
// each (names as on disk); a failed pack is still its one line.
TEST_F(ArchiveToolTest, PackWarnsAboutEachFileOutsideArcAndBgm) {
  writeDiskFile("game/arc/data/shell.txt", "member{name a;}");
  writeDiskFile("game/bgm/bgm.txt", "track{}");
  writeDiskFile("game/notes.txt", "x");
  writeDiskFile("game/tools/" + utf8(u8"メモ.txt"), "y");
  ToolRun r = qmtool("pack out.dat game");
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole text is compared, which also fixes the order of the warnings: notes.txt before
  // tools/.
  EXPECT_EQ(r.err, "qmtool: warning: packed notes.txt, which is outside arc/ and bgm/ (the game reads its data only "
                   "from those)\n"
                   "qmtool: warning: packed tools/" +
                       utf8(u8"メモ.txt") +
                       ", which is outside arc/ and bgm/ (the game reads its data only from those)\n");
  EXPECT_EQ(Archive("out.dat").entryCount(), 4);

  writeDiskFile("plain/notes.txt", "x");
  r = qmtool("pack --force plain.dat plain");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lineCount(r.err), 1) << r.err;
  writeDiskFile("blocked", "a file where a folder should be");
  r = qmtool("pack --force blocked/plain.dat plain");
  EXPECT_EQ(r.status, 1);
  // The forced pack above printed a warning for notes.txt. Here the single line must be the error,
  // so the warning is not printed when the pack fails.
  EXPECT_EQ(lineCount(r.err), 1) << r.err;
}

// The usage text shows every command as it is typed.
TEST_F(ArchiveToolTest, UsageShowsEachCommandWithItsOptions) {
  const ToolRun r = qmtool("--help");
  EXPECT_EQ(r.status, 0);
  // The leading blanks and the newline pin each command to a whole line of its own. The usage goes
  // to the error stream even when asked for with --help.
  for (const char* line : {"  qmtool pack [--force] OUT.dat DIR\n", "  qmtool unpack ARCHIVE DIR\n"}) {
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  }
}

// unpack writes everything or nothing, bounds every entry by what the
// archive can hold, and names entries in UTF-8.
TEST_F(ArchiveToolTest, UnpackIsAllOrNothing) {
  ArchiveEntry pastTheEnd = makeEntry("arc\\日本語.txt"_sj, "far away", false);
  // Far beyond the end of an archive with three tiny entries.
  pastTheEnd.block = 1000;
  pastTheEnd.keepBlock = true;
  // Only the size the entry claims is forged: 0x7FFFFFF0 is 2147483632 bytes, against 300 real
  // ones.
  ArchiveEntry forged = makeEntry("arc\\big.txt", std::string(300, 'z'), true);
  forged.fullSize = 0x7FFFFFF0u; // would be a buffer of 2 GiB
  struct Case {
    const char* what;
    ArchiveEntry damaged;
    // The start of the expected line; whatever follows it, such as the limit in the forged case,
    // is left open.
    std::string message;
  };
  const Case cases[] = {
      {"data past the end", pastTheEnd,
       "qmtool: entry arc/" + utf8(u8"日本語.txt") + " of mixed.dat is damaged (data past the end)"},
      {"forged size", forged, "qmtool: entry arc/big.txt of mixed.dat is damaged (full size larger than"},
  };
  for (const Case& c : cases) {
    // The damaged entry stands between two good ones, so neither the entry before it nor the one
    // after it may be written.
    writeDiskFile("mixed.dat", buildArchive({makeEntry("arc\\a.txt", "good", false), c.damaged,
                                             makeEntry("arc\\z.txt", "also good", true)}));
    const ToolRun r = qmtool("unpack mixed.dat out/inner");
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(lineCount(r.err), 1) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.what << ": " << r.err;
    EXPECT_FALSE(fs::exists("out/inner")) << c.what;
    // is_empty throws for a missing path, so this also expects the parent folder out to exist
    // after the refusal.
    EXPECT_TRUE(fs::is_empty("out")) << c.what; // no staging folder left behind
  }
  // Into a folder that holds files: refused before anything is written.
  writeDiskFile("full/keep.txt", "mine");
  writeDiskFile("good.dat", buildArchive({makeEntry("arc\\a.txt", "good", false)}));
  ToolRun r = qmtool("unpack good.dat full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("full already exists"), std::string::npos) << r.err;
  EXPECT_EQ(readDiskFile("full/keep.txt"), "mine");
  // Into an empty folder: fine.
  fs::create_directories("fresh");
  r = qmtool("unpack good.dat fresh");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readDiskFile("fresh/arc/a.txt"), "good");
}

// The game's own lookup with the loose files absent: a game folder holding
// only kpw.dat packed from the sample data finds every file in the archive.
TEST_F(ArchiveToolTest, GameFindsTheSampleDataInKpwDat) {
  const fs::path sample = fs::path(QM_SOURCE_DIR) / "data" / "game";
  fs::create_directories("stage");
  std::vector<std::string> names;
  // The sample data may be absent; the fixture file written below then still gives the test one
  // name to look up.
  if (fs::is_directory(sample / "arc")) {
    fs::copy(sample / "arc", "stage/arc", fs::copy_options::recursive);
  }
  writeDiskFile("stage/arc/data/fixture.txt", "member{name fixture;}\r\n");
  for (const auto& e : fs::recursive_directory_iterator("stage")) {
    if (e.is_regular_file()) {
      // Names relative to stage with forward slashes, such as arc/data/fixture.txt, which is the
      // form the lookup below uses.
      names.push_back(e.path().lexically_relative("stage").generic_string());
    }
  }
  const ToolRun r = qmtool("pack game/kpw.dat stage");
  ASSERT_EQ(r.status, 0) << r.err;
  // From here relative paths start in game, where no loose arc folder can answer in place of the
  // archive. The originals are reached through "..".
  fs::current_path("game");
  ASSERT_FALSE(fs::exists("arc"));

  Archive::installFactory();
  // Of the three archives named, only kpw.dat was made here, so the lookup must also work with the
  // others absent.
  GameLib::FileIO::restartManager({"kpwpatch.dat", "kpw.dat", "kpwbgm.dat"}, 1);
  for (const std::string& name : names) {
    // Names on disk are UTF-8; the game asks for cp932 ones.
    std::string cp932Name;
    ASSERT_TRUE(GameLib::utf8ToCp932(name, &cp932Name)) << name;
    EXPECT_EQ(QmTest::loadThroughKit(cp932Name.c_str()), readDiskFile(fs::path("..") / "stage" / name)) << name;
  }
}

} // namespace
