/*
 * Checks which slot serves a name that several of them have, how the load mode arranges the slots,
 * and what is said when none has the file. The slots are fakes whose files contain the slot's own
 * label, so the bytes read tell which slot answered. Some tests restart the shared manager and
 * read through InFile; others build a ManagerImpl of their own and question it directly. Either
 * way the factory has to be set before the manager is built, because that is when the slots are
 * made.
 */
#include "FileIOTestSupport.h"

#include "GameLib/FileIO/Slot.h"
#include "GameLib/GameLib.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

using GameLib::FileIO::InFile;
using GameLib::FileIO::ManagerImpl;
using GameLib::FileIO::Slot;
using GameLib::FileIO::SlotFile;
using QmTest::contentsOf;
using QmTest::waitFor;

namespace {

// A slot holding a few named files whose contents name the slot.
class FakeSlot : public Slot {
public:
  // Names must be distinct: open looks through the whole list, and a second match would replace a
  // stream that is already open.
  FakeSlot(std::string label, std::vector<std::string> names) : mLabel(std::move(label)), mNames(std::move(names)) {}

  SlotFile open(const char* name) override {
    SlotFile file;
    for (std::size_t i = 0; i < mNames.size(); ++i) {
      if (mNames[i] == name) {
        file.stream = std::fopen("/dev/null", "rb");
        file.entryIndex = static_cast<int>(i);
      }
    }
    return file;
  }
  void getFileSize(const SlotFile&, std::size_t* storedSize, std::size_t* fullSize) override {
    *storedSize = *fullSize = mLabel.size();
  }
  std::vector<unsigned char> allocate(std::size_t fullSize, int) override {
    return std::vector<unsigned char>(fullSize + 1, 0xAA); // not zeroed: the kit puts the NUL
  }
  bool read(std::vector<unsigned char>& buffer, std::size_t storedSize, const SlotFile&) override {
    std::memcpy(buffer.data(), mLabel.data(), storedSize);
    // False means the read succeeded.
    return false;
  }
  void close(const SlotFile& file) override { std::fclose(file.stream); }
  std::string problem() const override { return mProblem; }

  // Public so that the factory can set it once the slot is built.
  std::string mProblem;

private:
  std::string mLabel;
  std::vector<std::string> mNames;
};

// Every slot has "common.txt"; each has one file of its own.
std::unique_ptr<Slot> fakeFactory(const char* archiveName) {
  // No archive name means the direct slot, which stands in for the loose files here.
  if (!archiveName) {
    return std::make_unique<FakeSlot>("direct", std::vector<std::string>{"common.txt", "direct.txt", "ab.txt"});
  }
  const std::string name(archiveName);
  if (name == "broken.dat") {
    return nullptr; // a reader that could not open its archive
  }
  // The own file is named after the archive: "b.dat" holds "b.dat.txt".
  auto slot = std::make_unique<FakeSlot>(name, std::vector<std::string>{"common.txt", name + ".txt", "ab.txt"});
  // Archives that could not be opened: they find nothing and say why.
  if (name.rfind("gone", 0) == 0 || name.rfind("bad", 0) == 0) {
    slot = std::make_unique<FakeSlot>(name, std::vector<std::string>{});
    // rfind with position 0 tests for a prefix, so "gone1.dat" counts as gone. The manager words
    // the two differently: "missing" becomes "there is no gone1.dat", other text follows "bad.dat
    // is".
    slot->mProblem = name.rfind("gone", 0) == 0 ? "missing" : "damaged (archive size is illegal ( too small ))";
  }
  return slot;
}

class SlotOrderTest : public QmTest::GameFolderTest {
protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // Takes effect at the next manager built, so each test restarts the manager or makes its own.
    GameLib::FileIO::setArchiveFactory(&fakeFactory);
  }
  static std::string load(const char* name) {
    // Optional, so that a name found nowhere gives a value to compare instead of a halt.
    InFile file = InFile::createOptional(name);
    waitFor(file);
    return file.isError() ? std::string("(missing)") : contentsOf(file);
  }
};

TEST_F(SlotOrderTest, LoadModeOrdersDirectSlotAndArchives) {
  const struct {
    int mode;
    const char* common; // which slot serves "common.txt"
    const char* ab;     // the first archive wins over the second
    const char* direct; // the direct slot's own file
  } cases[] = {
      {0, "a.dat", "a.dat", "direct"},
      {1, "direct", "direct", "direct"},
      {2, "a.dat", "a.dat", "(missing)"},
      {7, "a.dat", "a.dat", "(missing)"},
  };
  for (const auto& c : cases) {
    GameLib::FileIO::restartManager({"a.dat", "b.dat"}, c.mode);
    EXPECT_EQ(load("common.txt"), c.common) << "mode " << c.mode;
    EXPECT_EQ(load("direct.txt"), c.direct) << "mode " << c.mode;
    // Just the second archive has this name, so the search must go on past the first in every
    // mode.
    EXPECT_EQ(load("b.dat.txt"), "b.dat") << "mode " << c.mode;
    EXPECT_EQ(load("nothing.txt"), "(missing)") << "mode " << c.mode;
  }
  // Swapping the list swaps the winner: the order given decides, not the names.
  GameLib::FileIO::restartManager({"b.dat", "a.dat"}, 2);
  EXPECT_EQ(load("ab.txt"), "b.dat");
}

TEST_F(SlotOrderTest, FindFileReportsTheFirstSlotThatOpens) {
  ManagerImpl manager({"a.dat", "broken.dat", "b.dat"}, 0);
  // Three archives and the direct slot. The factory returns null for "broken.dat", yet it keeps
  // its index, so "b.dat" is slot 2 and the direct slot 3.
  ASSERT_EQ(manager.slotCount(), 4);
  const struct {
    const char* name;
    int slot;
  } cases[] = {{"common.txt", 0}, {"b.dat.txt", 2}, {"direct.txt", 3}, {"nothing.txt", -1}};
  for (const auto& c : cases) {
    const GameLib::FileIO::FoundFile found = manager.findFile(c.name);
    EXPECT_EQ(found.slotIndex, c.slot) << c.name;
    EXPECT_EQ(found.file.stream != nullptr, c.slot >= 0) << c.name;
    if (found.slotIndex >= 0) {
      // The found file comes back open and the caller has to close it, through the slot that
      // opened it.
      manager.slot(found.slotIndex).close(found.file);
    }
  }
}

// A file found nowhere: where it was looked for, and which archives could
// not be looked in.
TEST_F(SlotOrderTest, SearchedPlacesNameTheFolderAndTheMissingArchives) {
  // Matches the folder in the message because the fixture runs the test inside its game folder.
  const std::string folder = std::filesystem::current_path().string();
  const struct {
    std::vector<std::string> archives;
    // The mode sets the order of the text too: the folder comes first in mode 1, last in mode 0
    // and not at all in mode 2. Archives with a problem move from the list to the end.
    int mode;
    std::string expected;
  } cases[] = {
      {{"gone1.dat", "a.dat", "gone2.dat"},
       1,
       "looked for it as a loose file in the game folder " + folder +
           " and in a.dat; there is no gone1.dat or "
           "gone2.dat"},
      {{"a.dat", "b.dat", "c.dat"},
       0,
       "looked for it in a.dat, b.dat and c.dat and as a loose file in the game "
       "folder " +
           folder},
      {{"gone.dat", "bad.dat"},
       1,
       "looked for it as a loose file in the game folder " + folder +
           "; there is no gone.dat; bad.dat is damaged (archive size is illegal ( too small ))"},
      {{"gone.dat"}, 2, "there is no archive to look in; there is no gone.dat"},
  };
  for (const auto& c : cases) {
    ManagerImpl manager(c.archives, c.mode);
    EXPECT_EQ(manager.searchedPlaces(), c.expected) << "mode " << c.mode;
  }
}

TEST_F(SlotOrderTest, WithoutFactoryArchivesAreEmptyAndSaySo) {
  GameLib::FileIO::setArchiveFactory(nullptr);
  std::vector<std::string> lines;
  GameLib::DebugSink previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });
  GameLib::FileIO::restartManager({"kpwpatch.dat", "kpw.dat"}, 0);
  // Put back before the check, as the sink writes to a local of this test.
  GameLib::setDebugSink(previous);
  EXPECT_EQ(lines, (std::vector<std::string>{"can't open archive: kpwpatch.dat", "can't open archive: kpw.dat"}));
  QmTest::writeDiskFile("loose.txt", "loose");
  // Mode 0 asks both archives first, so the empty ones must let the search pass on to the loose
  // file.
  EXPECT_EQ(load("loose.txt"), "loose");
  // The fake slots all had this name; its absence shows that they are gone.
  EXPECT_EQ(load("common.txt"), "(missing)");
}

} // namespace
