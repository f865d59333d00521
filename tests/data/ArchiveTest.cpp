/*
 * Builds small archives in memory, damages chosen bytes or fields of some, writes them to disk and
 * checks what Archive and the FileIO manager make of them. Damage to the frame (size, table place,
 * entry count, stored name length) leaves the archive closed and empty with a debug line. A name
 * that does not decode halts in the constructor, while broken entry data halts when that entry is
 * read. The last two tests go through the manager, so they call Archive::installFactory before
 * restartManager.
 */
#include "data/archive/Archive.h"

#include "data/DataTestSupport.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using QmTest::ArchiveEntry;
using QmTest::buildArchive;
using QmTest::makeEntry;
using QmTest::writeDiskFile;

class ArchiveTest : public QmTest::GameServicesTest {};

// The file descriptors this process holds open.
int openDescriptorCount() {
  // The iterator holds a descriptor of its own while it walks the folder, so the count includes
  // it. That does no harm as long as two counts are compared with each other, as the halt test
  // below does.
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// Takes one entry through the slot calls in the order they depend on each other: getFileSize needs
// the opened slot, allocate needs the full size and the entry index, and read needs the buffer and
// the stored size. A name that is not found fails the expectation and gives an empty string, so
// the null stream is not used further.
std::string readThroughSlot(Archive& archive, const char* name) {
  GameLib::FileIO::SlotFile file = archive.open(name);
  EXPECT_NE(file.stream, nullptr) << name;
  if (!file.stream) {
    return {};
  }
  std::size_t stored = 0;
  std::size_t full = 0;
  archive.getFileSize(file, &stored, &full);
  std::vector<unsigned char> buffer = archive.allocate(full, file.entryIndex);
  EXPECT_FALSE(archive.read(buffer, stored, file));
  archive.close(file);
  // The buffer can be longer than the file, since it also has room for a NUL or for decoding in
  // place, so just the first full bytes are the content.
  return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(full));
}

TEST_F(ArchiveTest, ReadsPlainAndCompressedEntriesByTheirSlashName) {
  std::string text;
  // Each round adds 18 bytes, 9000 in all, with ten different names that keep repeating. The text
  // therefore shrinks well, which the assertion on storedSize below depends on.
  for (int i = 0; i < 500; ++i) {
    text += "member{name a" + std::to_string(i % 10) + ";}\r\n";
  }
  ArchiveEntry compressed = makeEntry("arc\\data\\shell.txt", text, true);
  ASSERT_LT(compressed.storedSize, compressed.fullSize);
  ArchiveEntry plain = makeEntry("arc\\plain.bin", "raw bytes", false);
  ArchiveEntry twice = makeEntry("arc\\plain.bin", "second copy", false);
  writeDiskFile("test.dat", buildArchive({compressed, plain, twice}));

  Archive archive("test.dat");
  ASSERT_TRUE(archive.isOpen());
  EXPECT_EQ(archive.entryCount(), 3);
  EXPECT_EQ(readThroughSlot(archive, "arc/data/shell.txt"), text);
  // A name listed twice keeps its first entry; plain bytes are not descrambled.
  EXPECT_EQ(readThroughSlot(archive, "arc/plain.bin"), "raw bytes");
  EXPECT_EQ(archive.open("arc/none.txt").stream, nullptr);
  EXPECT_EQ(archive.open("arc/none.txt").entryIndex, -1);

  // The buffer holds the decoded file and its NUL, or the in-place stream.
  GameLib::FileIO::SlotFile file = archive.open("arc/data/shell.txt");
  EXPECT_EQ(archive.allocate(compressed.fullSize, file.entryIndex).size(),
            std::max<std::size_t>(compressed.fullSize + 1, compressed.inPlaceSize));
}

TEST_F(ArchiveTest, DamagedArchivesStayEmptyWithTheirMessage) {
  const ArchiveEntry good = makeEntry("a.txt", "hello", true);
  const std::vector<unsigned char> valid = buildArchive({good});

  std::vector<unsigned char> wrongTable = valid;
  // The last eight bytes of an archive are blockSize and then tableBlock, each four bytes with the
  // lowest first. Setting the lowest byte of tableBlock makes it at least 255.
  wrongTable[wrongTable.size() - 4] = 0xFF; // tableBlock far beyond the end
  std::vector<unsigned char> wrapTable = valid;
  // blockSize × tableBlock wraps to a small number in 32 bits.
  for (int i = 0; i < 4; ++i) {
    // Only the top byte of blockSize is set, which gives 0x80000000, and tableBlock becomes 2.
    // Their product is 0x100000000, which is 0 in 32 bits, so a check on the wrapped product would
    // take the table for one inside the file.
    wrapTable[wrapTable.size() - 8 + i] = i == 3 ? 0x80 : 0;
    wrapTable[wrapTable.size() - 4 + i] = i == 0 ? 2 : 0;
  }
  ArchiveEntry longName = good;
  // The length of the stored name is itself out of bounds here, so the archive is refused with a
  // message. A stored name of acceptable length that decodes badly halts instead, as the next test
  // shows.
  longName.storedName.assign(1032, 0x11);

  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* message;
  };
  // The second argument of buildArchive forges the entry count. With one real entry, 1000 is too
  // many for the size of the file, while 2 is off by just one and has to be caught as well.
  const Case cases[] = {
      {"7 bytes", std::vector<unsigned char>(7, 0), "archive size is illegal ( too small ): damaged.dat"},
      {"table past the end", wrongTable, "archive size is illegal ( wrong table ): damaged.dat"},
      {"table product wraps", wrapTable, "archive size is illegal ( wrong table ): damaged.dat"},
      {"count above 1/16 of the size", buildArchive({good}, 1000), "( wrong file number ): damaged.dat"},
      {"count just above the entries", buildArchive({good}, 2), "( wrong file number ): damaged.dat"},
      {"stored name too long", buildArchive({longName}), "( name too long ): damaged.dat"},
  };
  for (const Case& c : cases) {
    writeDiskFile("damaged.dat", c.bytes);
    // Has to exist before the archive does, because the constructor writes the message.
    QmTest::DebugLines lines;
    Archive archive("damaged.dat");
    EXPECT_FALSE(archive.isOpen()) << c.what;
    EXPECT_EQ(archive.entryCount(), 0) << c.what;
    EXPECT_EQ(archive.open("a.txt").stream, nullptr) << c.what;
    EXPECT_TRUE(lines.contains(c.message)) << c.what;
    // rfind with position 0 finds the text only at the very start, so this checks the beginning of
    // the problem text. The rest differs from case to case.
    EXPECT_EQ(archive.problem().rfind("damaged (archive size is illegal ( ", 0), 0u) << archive.problem();
  }
  QmTest::DebugLines lines;
  Archive missing("missing.dat");
  EXPECT_FALSE(missing.isOpen());
  EXPECT_TRUE(lines.contains("can't open archive: missing.dat"));
  EXPECT_EQ(missing.problem(), "missing");
  // An archive made from a null name stands for loose files, so there is no archive file that
  // could be missing or damaged.
  EXPECT_EQ(Archive(nullptr).problem(), "");
}

TEST_F(ArchiveTest, UndecodableNamesAndBrokenEntriesHalt) {
  ArchiveEntry badName = makeEntry("a.txt", "hello", false);
  // The name starts as a valid compressed "x", and the extra byte then spoils it. Its stored
  // length stays small, so it gets past the length check and fails while it is decoded.
  badName.storedName = Compressor::compress(reinterpret_cast<const unsigned char*>("x"), 1);
  badName.storedName.push_back(0x55); // now cut off or nonsense after descrambling
  ArchiveEntry hugeName = makeEntry("a.txt", "hello", false);
  const std::string name1024(1024, 'n');
  // This name decodes without trouble but is 1024 bytes long, one more than the longest name that
  // the end of this test accepts.
  hugeName.storedName = Compressor::compress(reinterpret_cast<const unsigned char*>(name1024.data()), 1024);
  // Counted before the first halt, so a file left open by either of the two halts would show as a
  // higher number afterwards.
  const int descriptors = openDescriptorCount();
  for (const ArchiveEntry& e : {badName, hugeName}) {
    writeDiskFile("names.dat", buildArchive({e}));
    const std::string message = QmTest::haltMessageOf([] { Archive archive("names.dat"); });
    EXPECT_NE(message.find("nameMax > nameLength"), std::string::npos) << message;
  }
  // A halt that leaves the constructor (an exception under the halt hook of
  // the tests and the fuzz targets) closes the file it opened.
  EXPECT_EQ(openDescriptorCount(), descriptors);
  // A 1023-byte name is fine.
  writeDiskFile("names.dat", buildArchive({makeEntry(std::string(1023, 'n'), "x", false)}));
  EXPECT_EQ(Archive("names.dat").entryCount(), 1);

  // Damaged entry data halts naming the archive and the entry.
  ArchiveEntry smallInPlace = makeEntry("arc\\x.txt", std::string(300, 'z'), true);
  // One byte less than the stored data itself takes, so the compressed stream cannot fit in the
  // space the entry claims for it.
  smallInPlace.inPlaceSize = smallInPlace.storedSize - 1;
  ArchiveEntry wrongFull = makeEntry("arc\\x.txt", std::string(300, 'z'), true);
  // The data decodes to 300 bytes, so the full size is wrong by one.
  wrongFull.fullSize = 299;
  ArchiveEntry garbage = makeEntry("arc\\x.txt", std::string(300, 'z'), true);
  // The length stays as it was and only the content is lost, so the sizes in the table still agree
  // with the data.
  garbage.data.assign(garbage.data.size(), 0x00);
  for (const ArchiveEntry& e : {smallInPlace, wrongFull, garbage}) {
    writeDiskFile("entry.dat", buildArchive({e}));
    Archive archive("entry.dat");
    // The constructor does not decode entry data, so all three archives open and the halt has to
    // come from readEntry.
    ASSERT_TRUE(archive.isOpen());
    const std::string message = QmTest::haltMessageOf([&] { archive.readEntry(0); });
    EXPECT_NE(message.find("entry.dat : arc\\x.txt"), std::string::npos) << message;
  }
}

// One damaged entry does not hide the others: the archive opens, its good
// entries read, and only reading the damaged one halts, naming both the
// archive and the entry.
TEST_F(ArchiveTest, ADamagedEntryHaltsOnlyWhenItIsRead) {
  ArchiveEntry pastTheEnd = makeEntry("arc\\far.txt", "far away", false);
  // The archive has two small entries, so block 1000 lies far behind its end.
  pastTheEnd.block = 1000;
  pastTheEnd.keepBlock = true;
  // Forged sizes of the kind that would make a buffer of gigabytes.
  ArchiveEntry hugeFull = makeEntry("arc\\huge.txt", std::string(300, 'z'), true);
  hugeFull.fullSize = 0x7FFFFFF0u;
  ArchiveEntry hugePlain = makeEntry("arc\\plain.txt", "plain", false);
  // Both sizes are forged to the same value, as they belong together in an uncompressed entry. The
  // one thing left to notice is that the file does not hold that much.
  hugePlain.storedSize = hugePlain.fullSize = 0x7FFFFFF0u;
  ArchiveEntry hugeInPlace = makeEntry("arc\\inplace.txt", std::string(300, 'z'), true);
  hugeInPlace.inPlaceSize = 0x7FFFFFF0u;
  const std::string goodText = "member{name good;}\r\n";
  for (const ArchiveEntry& damaged : {pastTheEnd, hugeFull, hugePlain, hugeInPlace}) {
    writeDiskFile("mixed.dat", buildArchive({makeEntry("arc\\good.txt", goodText, false), damaged}));
    QmTest::DebugLines lines;
    Archive archive("mixed.dat");
    ASSERT_TRUE(archive.isOpen()) << damaged.name;
    EXPECT_EQ(archive.entryCount(), 2);
    // The damage is not reported at opening either. The streamed front() is evaluated only when
    // the expectation fails, which means that there is a line to show.
    EXPECT_TRUE(lines.lines().empty()) << lines.lines().front();
    EXPECT_EQ(readThroughSlot(archive, "arc/good.txt"), goodText);
    // The name is passed with its backslash, so open has to accept that spelling as well as the
    // slash used for the good entry.
    const std::string message = QmTest::haltMessageOf([&] { readThroughSlot(archive, damaged.name.c_str()); });
    EXPECT_NE(message.find("archive read error"), std::string::npos) << message;
    EXPECT_NE(message.find("mixed.dat : " + damaged.name), std::string::npos) << message;
    EXPECT_EQ(readThroughSlot(archive, "arc/good.txt"), goodText); // still readable afterwards
  }
}

TEST_F(ArchiveTest, DirectSlotReadsLooseFiles) {
  writeDiskFile("arc/loose.txt", "loose");
  // A null name makes the direct slot, which opens paths relative to the current folder, where the
  // loose file was just written.
  Archive direct(nullptr);
  EXPECT_TRUE(direct.isDirect());
  EXPECT_EQ(readThroughSlot(direct, "arc/loose.txt"), "loose");
  EXPECT_EQ(direct.open("arc/absent.txt").stream, nullptr);
}

TEST_F(ArchiveTest, KitLookupOrderWithTheGameFactory) {
  writeDiskFile("arc/a.txt", "loose a");
  // The three names overlap on purpose: a.txt is loose and in both archives, b.txt is in both
  // archives, and c.txt is in kpw.dat alone. The text that comes back tells which place was used.
  writeDiskFile("kpwpatch.dat",
                buildArchive({makeEntry("arc\\a.txt", "patch a", false), makeEntry("arc\\b.txt", "patch b", true)}));
  writeDiskFile("kpw.dat",
                buildArchive({makeEntry("arc\\a.txt", "main a", false), makeEntry("arc\\b.txt", "main b", false),
                              makeEntry("arc\\c.txt", "main c", true)}));
  writeDiskFile("kpwbgm.dat", std::vector<unsigned char>(7, 1)); // damaged: too small
  QmTest::DebugLines lines;
  Archive::installFactory();
  // The order of the list is the order of the search, and the last argument, 1 here, puts loose
  // files ahead of the archives. The damaged third archive is reported and the lookups below still
  // work.
  GameLib::FileIO::restartManager({"kpwpatch.dat", "kpw.dat", "kpwbgm.dat"}, 1);
  EXPECT_TRUE(lines.contains("archive size is illegal ( too small ): kpwbgm.dat"));
  EXPECT_EQ(QmTest::loadThroughKit("arc/a.txt"), "loose a"); // loose files first
  EXPECT_EQ(QmTest::loadThroughKit("arc/b.txt"), "patch b"); // first archive that holds it
  EXPECT_EQ(QmTest::loadThroughKit("arc/c.txt"), "main c");

  GameLib::FileIO::restartManager({"kpwpatch.dat", "kpw.dat", "kpwbgm.dat"}, 0);
  // With 0 the loose a.txt loses to the copy in kpwpatch.dat, the first archive in the list.
  EXPECT_EQ(QmTest::loadThroughKit("arc/a.txt"), "patch a"); // archives first
}

// A data file found nowhere halts saying where the game looked and which
// archives it could not look in.
TEST_F(ArchiveTest, AFileFoundNowhereNamesTheMissingAndDamagedArchives) {
  const std::string folder = std::filesystem::current_path().string();
  writeDiskFile("kpw.dat", buildArchive({makeEntry("arc\\a.txt", "main a", false)}));
  Archive::installFactory();
  struct Case {
    const char* what;
    std::vector<unsigned char> bgmArchive; // empty: no kpwbgm.dat
    // Put together at run time, because the message contains the full path of the folder the test
    // runs in.
    std::string places;
  };
  const Case cases[] = {
      {"the sample game without kpwbgm.dat",
       {},
       "looked for it as a loose file in the game folder " + folder +
           " and in kpw.dat; there is no kpwpatch.dat or "
           "kpwbgm.dat"},
      {"a damaged kpwbgm.dat", std::vector<unsigned char>(7, 1),
       "looked for it as a loose file in the game folder " + folder +
           " and in kpw.dat; there is no kpwpatch.dat; "
           "kpwbgm.dat is damaged (archive size is illegal ( too small ))"},
  };
  for (const Case& c : cases) {
    // The file from an earlier case has to go first, or a case without bytes would find the old
    // one.
    std::filesystem::remove("kpwbgm.dat");
    if (!c.bgmArchive.empty()) {
      writeDiskFile("kpwbgm.dat", c.bgmArchive);
    }
    GameLib::FileIO::restartManager({"kpwpatch.dat", "kpw.dat", "kpwbgm.dat"}, 1);
    std::string message;
    // The hook stores the text before it throws, because the loader catches the failure as a
    // failed request and the exception does not reach this test. The previous hook is put back
    // right after the load.
    const GameLib::HaltHook previous = GameLib::setHaltHook([&](const std::string& text) {
      message = text;
      throw QmTest::HaltError(text); // the loader fails the request
    });
    QmTest::loadThroughKit("bgm/bgm.txt");
    GameLib::setHaltHook(previous);
    EXPECT_NE(message.find(" : FileIO : can't open file! ( bgm/bgm.txt ): " + c.places +
                           " (check: \"FileIO : can't open file!\") Installing the game again restores its files."),
              std::string::npos)
        << c.what << ": " << message;
  }
}

} // namespace
