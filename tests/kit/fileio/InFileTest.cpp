/*
 * Reads files through InFile and checks bytes, shared handles, concurrent use and each kind of
 * failure. Plain tests read real files from the test's own folder. The others put a fake slot
 * behind an archive name: one blocks inside read until the test opens a gate, one fails according
 * to the file name. Their fixtures install a factory and then restart the manager, which builds
 * its slots from that factory. The test thread and the blocked read meet through the global gate
 * pointer, so it has to stay set while a read may run.
 */
#include "FileIOTestSupport.h"

#include "support/HaltCatcher.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

using GameLib::FileIO::InFile;
using QmTest::contentsOf;
using QmTest::waitFor;
using QmTest::writeDiskFile;

namespace {

class InFileTest : public QmTest::GameFolderTest {};

TEST_F(InFileTest, ReadsBytesWithNulAfterThem) {
  // The third case passes its length, 5, because a plain literal would end at the first NUL and
  // leave just "a". The empty case checks that data() still points at a NUL when size() is 0.
  const std::string cases[] = {
      std::string("hello, nml"),
      std::string(),
      std::string("a\0b\0\xff", 5),
      std::string(100000, 'x') + "end",
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "file" + std::to_string(i) + ".txt";
    writeDiskFile(name, cases[i]);
    InFile file = InFile::create(name.c_str());
    waitFor(file);
    ASSERT_FALSE(file.isError()) << name;
    EXPECT_EQ(file.size(), static_cast<int>(cases[i].size())) << name;
    EXPECT_EQ(contentsOf(file), cases[i]) << name;
    EXPECT_EQ(file.data()[file.size()], '\0') << name;
  }
}

TEST_F(InFileTest, HandlesShareOneRequest) {
  writeDiskFile("shared.txt", "same");
  InFile first = InFile::create("shared.txt");
  InFile copy = first;
  EXPECT_TRUE(copy == first);
  // A second create of the same name is a request of its own; handles compare equal by request,
  // not by file name.
  EXPECT_FALSE(InFile::create("shared.txt") == first);
  waitFor(copy);
  // Equal pointers show that both handles see one buffer, so releasing the copy below must not
  // free it.
  EXPECT_EQ(first.data(), copy.data());
  copy.release();
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_EQ(contentsOf(first), "same");
}

TEST_F(InFileTest, ManyThreadsCreateAndPollAtOnce) {
  constexpr int fileCount = 16;
  // Length and letter both depend on i, so a mixed-up buffer shows: f3 holds 1111 times 'd', f4
  // holds 1148 times 'e'.
  for (int i = 0; i < fileCount; ++i) {
    writeDiskFile("f" + std::to_string(i), std::string(1000 + i * 37, static_cast<char>('a' + i)));
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong] {
      std::vector<std::pair<int, InFile>> files;
      for (int k = 0; k < 40; ++k) {
        // The factor 7 starts the threads at different files (f0, f7, f14, f5 and so on), and 40
        // requests over 16 files make every thread ask for each file at least twice.
        const int i = (t * 7 + k) % fileCount;
        files.emplace_back(i, InFile::create(("f" + std::to_string(i)).c_str()));
      }
      // Waiting begins after all 40 requests are made, so many are pending at once. Mismatches are
      // counted in an atomic and checked after the joins.
      for (auto& [i, file] : files) {
        waitFor(file);
        if (contentsOf(file) != std::string(1000 + i * 37, static_cast<char>('a' + i))) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(wrong.load(), 0);
}

// A slot whose reads wait until the test lets them go, so that a request is
// certainly still loading.
struct Gate {
  // Guards open and readsStarted; changed announces a change of either one.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int readsStarted = 0;
};
// The factory receives nothing but an archive name, so the slot finds the fixture's gate through
// this pointer. read uses it without a null check.
Gate* gate = nullptr;

class GatedSlot : public GameLib::FileIO::Slot {
public:
  GameLib::FileIO::SlotFile open(const char* name) override {
    GameLib::FileIO::SlotFile file;
    if (std::string(name) == "gated.txt") {
      // A null stream means "not here". The stream is a real one, though read takes no bytes from
      // it, because close hands it to fclose.
      file.stream = std::fopen("/dev/null", "rb");
      file.entryIndex = 0;
    }
    return file;
  }
  void getFileSize(const GameLib::FileIO::SlotFile&, std::size_t* storedSize, std::size_t* fullSize) override {
    *storedSize = *fullSize = 5;
  }
  std::vector<unsigned char> allocate(std::size_t fullSize, int) override {
    // One byte more than the file, leaving room for the NUL that follows the contents.
    return std::vector<unsigned char>(fullSize + 1);
  }
  // Returns false for success. The count goes up before the wait, so waitUntilReading can return
  // while this call is still held; waiting releases the mutex, which lets openGate in. Once the
  // gate is open, later reads pass straight through.
  bool read(std::vector<unsigned char>& buffer, std::size_t, const GameLib::FileIO::SlotFile&) override {
    std::unique_lock<std::mutex> lock(gate->mutex);
    ++gate->readsStarted;
    gate->changed.notify_all();
    gate->changed.wait(lock, [] { return gate->open; });
    std::memcpy(buffer.data(), "gated", 5);
    return false;
  }
  void close(const GameLib::FileIO::SlotFile& file) override { std::fclose(file.stream); }
};

std::unique_ptr<GameLib::FileIO::Slot> gatedFactory(const char* archiveName) {
  // A null name asks for the loose-file slot. It stays the real one, so files written to disk by a
  // test are found beside the gated one.
  if (archiveName) {
    return std::make_unique<GatedSlot>();
  }
  return GameLib::FileIO::createLooseFileSlot();
}

class GatedInFileTest : public QmTest::GameFolderTest {
protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // Both the pointer and the factory must be in place before the restart that creates the slots.
    gate = &mGate;
    GameLib::FileIO::setArchiveFactory(&gatedFactory);
    GameLib::FileIO::restartManager({"gate.dat"}, 1);
  }
  void TearDown() override {
    // Comes first because a read still held at the gate could not return otherwise. The pointer is
    // cleared last, as that read uses it until it is done.
    openGate();
    GameFolderTest::TearDown();
    gate = nullptr;
  }
  void waitUntilReading() {
    std::unique_lock<std::mutex> lock(mGate.mutex);
    // readsStarted is not reset, so this waits for the first read of the test and returns at once
    // after that.
    mGate.changed.wait(lock, [this] { return mGate.readsStarted > 0; });
  }
  void openGate() {
    std::lock_guard<std::mutex> lock(mGate.mutex);
    mGate.open = true;
    mGate.changed.notify_all();
  }
  Gate mGate;
};

TEST_F(GatedInFileTest, HandleDroppedWhileLoadingLeavesLoaderWorking) {
  InFile dropped = InFile::create("gated.txt");
  waitUntilReading();
  EXPECT_FALSE(dropped.isFinished());
  // Dropped here on another thread, while the loader writes into its buffer.
  std::thread([file = std::move(dropped)]() mutable { file.release(); }).join();
  openGate();
  writeDiskFile("after.txt", "next");
  // If the loader had been stuck or broken by the dropped request, this one would not finish.
  InFile after = InFile::create("after.txt");
  waitFor(after);
  EXPECT_EQ(contentsOf(after), "next");
  // A new request for the same name reads again, and the gate is still open for it.
  InFile again = InFile::create("gated.txt");
  waitFor(again);
  EXPECT_EQ(contentsOf(again), "gated");
}

TEST_F(GatedInFileTest, DataBeforeFinishedOrOfEmptyHandleHalts) {
  // The gate stays shut for the whole body, so the request cannot finish before data() is called;
  // TearDown lets the read go.
  InFile loading = InFile::create("gated.txt");
  waitUntilReading();
  const std::string early = QmTest::haltMessageOf([&] { (void)loading.data(); });
  EXPECT_NE(early.find("still loading ( gated.txt )"), std::string::npos) << early;
  const InFile empty;
  const std::string none = QmTest::haltMessageOf([&] { (void)empty.isFinished(); });
  EXPECT_NE(none.find("empty InFile"), std::string::npos) << none;
}

// A slot that has every name but fails in the way its name says.
class FailingSlot : public GameLib::FileIO::Slot {
public:
  // Names other than the three below come back without a stream, which makes "nowhere.txt" a
  // missing file. entryIndex carries the choice on to getFileSize: 1 stands for the huge file.
  GameLib::FileIO::SlotFile open(const char* name) override {
    GameLib::FileIO::SlotFile file;
    const std::string n(name);
    if (n == "throws.txt") {
      throw std::out_of_range("the slot's table has no entry 12");
    }
    if (n == "broken.txt" || n == "huge.txt") {
      file.stream = std::fopen("/dev/null", "rb");
      file.entryIndex = n == "huge.txt" ? 1 : 0;
    }
    return file;
  }
  void getFileSize(const GameLib::FileIO::SlotFile& file, std::size_t* storedSize, std::size_t* fullSize) override {
    *storedSize = *fullSize = file.entryIndex == 1 ? (std::size_t(1) << 31) : 10;
  }
  std::vector<unsigned char> allocate(std::size_t fullSize, int) override {
    return std::vector<unsigned char>(fullSize + 1);
  }
  // True reports a failed read, the case "broken.txt" stands for.
  bool read(std::vector<unsigned char>&, std::size_t, const GameLib::FileIO::SlotFile&) override { return true; }
  void close(const GameLib::FileIO::SlotFile& file) override { std::fclose(file.stream); }
};

std::unique_ptr<GameLib::FileIO::Slot> failingFactory(const char* archiveName) {
  if (archiveName) {
    return std::make_unique<FailingSlot>();
  }
  return GameLib::FileIO::createLooseFileSlot();
}

class FailingReadTest : public QmTest::GameFolderTest {
protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // A plain fork copies just the calling thread, so the child would have no loader to halt. This
    // style runs the test binary anew for the child, with threads of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameLib::FileIO::setArchiveFactory(&failingFactory);
    GameLib::FileIO::restartManager({"failing.dat"}, 1);
  }
};

void loadAndWait(const char* name) {
  InFile file = InFile::create(name);
  // Keeps the child alive until the loader halts and ends it with code 3. Returning from here
  // would fail the EXPECT_EXIT.
  waitFor(file);
}

TEST_F(FailingReadTest, MissingFileHaltsFromTheLoaderThread) {
  // The pattern is matched against stderr. Literal parentheses are escaped, and "[^ ]+" stands for
  // the test folder, whose path differs from run to run.
  EXPECT_EXIT(loadAndWait("nowhere.txt"), ::testing::ExitedWithCode(3),
              "Critical Error!.* : FileIO : can't open file! \\( nowhere.txt \\): looked for it as a loose file in "
              "the game folder /[^ ]+ and in failing.dat \\(check: \"FileIO : can't open file!\"\\) Installing the "
              "game again restores its files.");
}

void loadAndWaitFor(const char* name, const char* origin) {
  // Must outlive the create call inside loadAndWait, which is where the request picks up its
  // origin.
  GameLib::FileIO::RequestOrigin scope(origin);
  loadAndWait(name);
}

// Each failure names who asked for the file: the scope around the request.
TEST_F(FailingReadTest, FailuresNameWhoAskedForTheFile) {
  EXPECT_EXIT(loadAndWaitFor("nowhere.txt", "list.txt, line 3, column 1: include"), ::testing::ExitedWithCode(3),
              "Critical Error!.* : FileIO : can't open file! \\( nowhere.txt \\): looked for it as a loose file in "
              "the game folder /[^ ]+ and in failing.dat, asked for by list.txt, line 3, column 1: include \\(check: "
              "\"FileIO : can't open file!\"\\)");
  EXPECT_EXIT(loadAndWaitFor("broken.txt", "list.txt"), ::testing::ExitedWithCode(3),
              "Critical Error!.*can't read file! \\( broken.txt in failing.dat \\), asked for by list.txt");
  {
    GameLib::FileIO::RequestOrigin outer("outer");
    {
      GameLib::FileIO::RequestOrigin inner("inner");
      // The innermost scope wins, and its end brings the outer one back. Optional requests are
      // used because a required one would halt on this missing name.
      EXPECT_EQ(InFile::createOptional("nowhere.txt").origin(), "inner");
    }
    EXPECT_EQ(InFile::createOptional("nowhere.txt").origin(), "outer");
  }
  EXPECT_EQ(InFile::createOptional("nowhere.txt").origin(), "");
}

TEST_F(FailingReadTest, ReadErrorAndHugeFileHaltNamingTheFile) {
  EXPECT_EXIT(loadAndWait("broken.txt"), ::testing::ExitedWithCode(3),
              "Critical Error!.*can't read file! \\( broken.txt in failing.dat \\)");
  EXPECT_EXIT(loadAndWait("huge.txt"), ::testing::ExitedWithCode(3),
              "Critical Error!.*2 GiB or more! \\( huge.txt in failing.dat \\)");
}

// An exception out of a slot would otherwise leave the request failed with
// nothing said, and a required file empty.
TEST_F(FailingReadTest, AnExceptionWhileReadingHaltsNamingTheFileAndTheException) {
  EXPECT_EXIT(loadAndWait("throws.txt"), ::testing::ExitedWithCode(3),
              "Critical Error!.* : uncaught exception in the file loader, reading throws.txt: the slot's table has no "
              "entry 12");
}

TEST_F(FailingReadTest, OptionalReadsReportTheSameFailures) {
  for (const char* name : {"nowhere.txt", "broken.txt", "huge.txt"}) {
    InFile file = InFile::createOptional(name);
    waitFor(file);
    EXPECT_TRUE(file.isError()) << name;
    EXPECT_EQ(file.size(), 0) << name;
    // Even a failed read gives a readable empty text: EXPECT_STREQ would tell a null pointer from
    // "".
    EXPECT_STREQ(file.data(), "") << name;
  }
  writeDiskFile("present.txt", "here");
  InFile present = InFile::createOptional("present.txt");
  waitFor(present);
  EXPECT_FALSE(present.isError());
  EXPECT_EQ(contentsOf(present), "here");
}

TEST_F(FailingReadTest, HaltHookThatThrowsFailsTheRequestInsteadOfTheProcess) {
  std::mutex mutex;
  std::vector<std::string> messages;
  GameLib::HaltHook previous = GameLib::setHaltHook([&](const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    // Stored before the throw, under a lock because the halt comes from the loader and not from
    // the test's thread.
    messages.push_back(message);
    throw std::runtime_error(message);
  });
  InFile file = InFile::create("broken.txt");
  waitFor(file);
  // Restored before the assertions, since the hook refers to locals of this test and a failing
  // ASSERT returns early.
  GameLib::setHaltHook(previous);
  EXPECT_TRUE(file.isError());
  // Exactly one message: the exception thrown by the hook is not reported as a second halt.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("can't read file! ( broken.txt in failing.dat )"), std::string::npos) << messages[0];
}

} // namespace

namespace {

// No fixture: the first request of the process starts the manager itself.
TEST(InFileWithoutFramework, FirstRequestStartsLooseFileLoader) {
  QmTest::writeDiskFile("lazy-start.txt", "lazy");
  InFile file = InFile::create("lazy-start.txt");
  waitFor(file);
  EXPECT_EQ(contentsOf(file), "lazy");
  // With no fixture folder around it, the file lies in the process's current folder and the test
  // has to delete it.
  std::remove("lazy-start.txt");
}

} // namespace
