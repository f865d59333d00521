/*
 * Serves file requests on one loader thread, in the order they were queued. A read asks the slots
 * (archives and the loose files) in turn, and the first that opens the name supplies the bytes;
 * the status stored at the end tells the handle's holder that the result is ready. One global
 * manager owns the slots and the loader, is started by the first request if none runs, and is
 * replaced as a whole under a mutex. Stopping it still carries out the queued writes but fails the
 * queued reads.
 */
#include "FileIOInternal.h"

#include "internal/CaughtException.h"

#include "GameLib/FileIO/Manager.h"
#include "GameLib/GameLib.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

namespace GameLib::FileIO {
namespace {

// The largest file the loader accepts is below 2 GiB, so that its size fits
// the int of InFile::size and size + 1 never wraps.
constexpr std::size_t fileSizeLimit = std::size_t(1) << 31;

// Read only while a manager builds its slots, so a change takes effect with the next manager.
std::atomic<SlotFactory> archiveFactory{nullptr};

// An archive that could not be opened: it has no file.
class EmptySlot : public Slot {
public:
  SlotFile open(const char*) override { return SlotFile(); }
  void getFileSize(const SlotFile&, std::size_t* storedSize, std::size_t* fullSize) override {
    *storedSize = 0;
    *fullSize = 0;
  }
  std::vector<unsigned char> allocate(std::size_t fullSize, int) override {
    return std::vector<unsigned char>(fullSize + 1);
  }
  bool read(std::vector<unsigned char>&, std::size_t, const SlotFile&) override { return true; }
  void close(const SlotFile&) override {}
  std::string problem() const override { return "not opened (no archive reader)"; }
};

// A null name asks the factory for the slot that reads outside the archives; without a factory, or
// when it returns null, the plain loose-file slot serves.
std::unique_ptr<Slot> makeDirectSlot() {
  if (SlotFactory factory = archiveFactory.load()) {
    if (std::unique_ptr<Slot> slot = factory(nullptr)) {
      return slot;
    }
  }
  return createLooseFileSlot();
}

// Never returns null: an archive that cannot be opened still gets a slot, so mSlots and mSlotNames
// keep matching indexes and searchedPlaces can report it.
std::unique_ptr<Slot> makeArchiveSlot(const std::string& name) {
  if (SlotFactory factory = archiveFactory.load()) {
    if (std::unique_ptr<Slot> slot = factory(name.c_str())) {
      return slot;
    }
    return std::make_unique<EmptySlot>();
  }
  cout << "can't open archive: " << name << endl;
  return std::make_unique<EmptySlot>();
}

// Closes a slot's stream however the read ends (a halt hook may throw).
class SlotFileCloser {
public:
  SlotFileCloser(Slot& slot, const SlotFile& file) : mSlot(slot), mFile(file) {}
  ~SlotFileCloser() { mSlot.close(mFile); }
  SlotFileCloser(const SlotFileCloser&) = delete;
  SlotFileCloser& operator=(const SlotFileCloser&) = delete;

private:
  Slot& mSlot;
  SlotFile mFile;
};

// A read that cannot be served: halts naming the file, or, for an optional
// read, finishes it with the error flag.
void failRead(InFile::State& request, const char* what, const std::string& archiveName, bool report) {
  std::string message = std::string("FileIO : ") + what + " ( " + request.name;
  if (!archiveName.empty()) {
    message += " in " + archiveName;
  }
  message += " )";
  if (!request.origin.empty()) {
    message += ", asked for by " + request.origin;
  }
  if (request.haltOnError) {
    // What a halt hook throws here passes up to serveRead, whose catch marks the request failed.
    HALT(message.c_str());
  }
  if (report) {
    cout << message << endl;
  }
  request.status.store(requestFailed, std::memory_order_release);
}

} // namespace

void setArchiveFactory(SlotFactory factory) { archiveFactory.store(factory); }

// Exactly one of the two is set: run tests write first and otherwise dereferences read unchecked.
struct Request {
  std::shared_ptr<InFile::State> read;
  std::shared_ptr<OutFile::State> write;
};

// The thread and its queue. The mutex guards queue and stopping only; the manager's slots are used
// without a lock, because they do not change once the thread has started.
struct ManagerImpl::Loader {
  explicit Loader(ManagerImpl& owner) : manager(owner) {}

  void submit(Request request) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      queue.push_back(std::move(request));
    }
    wake.notify_one();
  }

  void start() {
    thread = std::thread([this] { run(); });
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Set under the lock, or the loader could test the condition, miss the change and then sleep
      // through the notification.
      stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) {
      thread.join();
    }
  }

  void run() {
    for (;;) {
      Request request;
      bool ending = false;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        // Waking with nothing queued means stopping is set. As long as requests remain the loop
        // goes on, so the queue is drained before the thread ends.
        if (queue.empty()) {
          return;
        }
        request = std::move(queue.front());
        queue.pop_front();
        // Taken under the same lock as the request. With read A, write B and read C queued when
        // stop is called, A and C fail and B is written; a read already being served is finished
        // normally.
        ending = stopping;
      }
      // Served with the lock released, so submitting a request never waits for the disk.
      if (request.write) {
        serveWrite(*request.write);
      } else if (ending) {
        // Nobody waits for reads at the end; writes still happen.
        request.read->status.store(requestFailed, std::memory_order_release);
      } else {
        serveRead(*request.read);
      }
    }
  }

  void serveRead(InFile::State& request) {
    try {
      const FoundFile found = manager.findFile(request.name.c_str());
      if (found.slotIndex < 0) {
        if (!request.haltOnError) {
          request.status.store(requestFailed, std::memory_order_release);
          return;
        }
        const std::string asked = request.origin.empty() ? std::string() : ", asked for by " + request.origin;
        const std::string line = "FileIO : can't open file! ( " + request.name + " )" + asked;
        cout << line << endl;
        // The halt names the file too (the debug line is not shown by
        // default), where it was looked for, and what asked for it.
        const std::string message = "FileIO : can't open file! ( " + request.name + " ): " +
                                    manager.searchedPlaces() + asked + " (check: \"FileIO : can't open file!\")";
        // Does not return: it ends the process or a halt hook throws. The negative index therefore
        // never reaches the slot lookup below.
        halt(__FILE__, __LINE__, message.c_str(), "Installing the game again restores its files.");
      }
      Slot& slot = manager.slot(found.slotIndex);
      std::size_t storedSize = 0;
      std::size_t fullSize = 0;
      {
        // The inner block ends the closer's life, so after a good read the file is closed before
        // the decoder runs.
        SlotFileCloser closer(slot, found.file);
        slot.getFileSize(found.file, &storedSize, &fullSize);
        // An archive may store a file in a different size from its full one, so both are tested.
        // 2147483647 bytes, the largest int where int has 32 bits, still passes; one more is
        // refused.
        if (fullSize >= fileSizeLimit || storedSize >= fileSizeLimit) {
          failRead(request, "file is 2 GiB or more!", manager.mSlotNames[static_cast<std::size_t>(found.slotIndex)],
                   true);
          return;
        }
        // The limit itself is allowed: with a limit of 100, a file of 100 bytes loads and one of
        // 101 fails. The default limit is the largest size_t, which no size exceeds.
        if (fullSize > request.sizeLimit || storedSize > request.sizeLimit) {
          const std::string what = "file is over " + std::to_string(request.sizeLimit) + " bytes!";
          failRead(request, what.c_str(), manager.mSlotNames[static_cast<std::size_t>(found.slotIndex)], true);
          return;
        }
        request.buffer = slot.allocate(fullSize, found.file.entryIndex);
        // The buffer must have room for one byte past the content: 10 bytes need at least 11. Note
        // that read returns true on failure.
        if (request.buffer.size() <= fullSize || slot.read(request.buffer, storedSize, found.file)) {
          request.buffer.clear();
          failRead(request, "can't read file!", manager.mSlotNames[static_cast<std::size_t>(found.slotIndex)], true);
          return;
        }
      }
      // Lets the data be used as a C string, and gives an empty file a valid pointer to "".
      request.buffer[fullSize] = '\0';
      request.size = fullSize;
      if (request.decoder) {
        // An exception from the decoder lands in the catch below, so a file that was read well can
        // still end in a halt.
        request.decoder(reinterpret_cast<const char*>(request.buffer.data()), fullSize);
      }
      // Must stay the last write to the request: from here on other threads may read the buffer
      // and size without a lock.
      request.status.store(requestDone, std::memory_order_release);
    } catch (...) {
      request.buffer.clear();
      try {
        const std::string where = "the file loader, reading " + request.name;
        // Halts for optional reads too, since an exception is not the same as a missing file. It
        // rethrows what a halt hook threw; the inner catch keeps that from leaving the thread
        // function, which would terminate the process.
        Internal::haltOnCaughtException(__FILE__, __LINE__, where.c_str());
      } catch (...) {
        // A test's halt hook threw: the request counts as failed.
      }
      // Without this the request would stay pending and a caller polling isFinished would wait
      // forever.
      request.status.store(requestFailed, std::memory_order_release);
    }
  }

  // A failed write never halts here; the caller learns of it only through isError.
  void serveWrite(OutFile::State& request) {
    bool ok = false;
    try {
      ok = writeFileSafely(request.name, request.bytes.data(), request.bytes.size());
    } catch (...) {
      ok = false;
    }
    // Frees the memory now, since a handle may keep the state alive long after the write. It comes
    // before the status store, while the loader still owns the bytes.
    request.bytes.clear();
    request.bytes.shrink_to_fit();
    request.status.store(ok ? requestDone : requestFailed, std::memory_order_release);
  }

  ManagerImpl& manager;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Request> queue;
  bool stopping = false;
  std::thread thread;
};

// Slot order is search order. With archives a and b, mode 1 gives loose, a, b, so a loose file
// hides an archived one; mode 0 gives a, b, loose; any other mode has no loose slot. An empty name
// marks the loose slot for searchedPlaces.
ManagerImpl::ManagerImpl(const std::vector<std::string>& archiveNames, int loadMode) {
  if (loadMode == 1) {
    mSlots.push_back(makeDirectSlot());
    mSlotNames.emplace_back();
  }
  for (const std::string& name : archiveNames) {
    mSlots.push_back(makeArchiveSlot(name));
    mSlotNames.push_back(name);
  }
  if (loadMode == 0) {
    mSlots.push_back(makeDirectSlot());
    mSlotNames.emplace_back();
  }
  // Started last, because the thread reads the slots without a lock.
  mLoader = std::make_unique<Loader>(*this);
  mLoader->start();
}

// Joins the thread while the slots it may be reading from still exist.
ManagerImpl::~ManagerImpl() { mLoader->stop(); }

// Hands back an open file, which the caller must close through the same slot. A null stream from a
// slot means it lacks the name, and the search goes on.
FoundFile ManagerImpl::findFile(const char* name) {
  FoundFile found;
  for (std::size_t i = 0; i < mSlots.size(); ++i) {
    const SlotFile file = mSlots[i]->open(name);
    if (file.stream) {
      found.slotIndex = static_cast<int>(i);
      found.file = file;
      return found;
    }
  }
  return found;
}

namespace {

// "a", "a and b", "a, b and c" (or "or" in place of "and").
std::string listed(const std::vector<std::string>& names, const char* last = " and ") {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
  }
  return text;
}

} // namespace

// Builds the middle of the halt message. With a.dat usable, b.dat missing and the loose slot last,
// it gives "looked for it in a.dat and as a loose file in the game folder /g; there is no b.dat".
std::string ManagerImpl::searchedPlaces() const {
  std::string looseFolder;
  std::vector<std::string> usable;
  // The archives that find nothing, grouped by why, in slot order.
  std::vector<std::pair<std::string, std::vector<std::string>>> unusable;
  bool hasLooseSlot = false;
  bool looseSlotFirst = false;
  for (std::size_t i = 0; i < mSlots.size(); ++i) {
    if (mSlotNames[i].empty()) {
      hasLooseSlot = true;
      looseSlotFirst = i == 0;
      continue;
    }
    const std::string problem = mSlots[i]->problem();
    if (problem.empty()) {
      usable.push_back(mSlotNames[i]);
      continue;
    }
    auto group = std::find_if(unusable.begin(), unusable.end(), [&](const auto& g) { return g.first == problem; });
    if (group == unusable.end()) {
      unusable.push_back({problem, {}});
      // Adding a group may move the vector's storage, so the iterator is taken afresh.
      group = unusable.end() - 1;
    }
    group->second.push_back(mSlotNames[i]);
  }
  std::vector<std::string> places;
  if (!usable.empty()) {
    places.push_back("in " + listed(usable));
  }
  if (hasLooseSlot) {
    std::error_code error;
    // The error_code form does not throw; if the folder cannot be found out, the message just
    // leaves it off.
    const std::filesystem::path folder = std::filesystem::current_path(error);
    const std::string loose = "as a loose file in the game folder" + (error ? std::string() : " " + folder.string());
    places.insert(looseSlotFirst ? places.begin() : places.end(), loose);
  }
  std::string text = places.empty() ? "there is no archive to look in" : "looked for it " + listed(places);
  for (const auto& [problem, names] : unusable) {
    if (problem == "missing") {
      text += "; there is no " + listed(names, " or ");
    } else {
      text += "; " + listed(names) + (names.size() == 1 ? " is " : " are ") + problem;
    }
  }
  return text;
}

int ManagerImpl::slotCount() const { return static_cast<int>(mSlots.size()); }

Slot& ManagerImpl::slot(int index) {
  STRONG_ASSERT(index >= 0 && index < static_cast<int>(mSlots.size()));
  return *mSlots[static_cast<std::size_t>(index)];
}

struct ManagerAccess {
  static void submit(ManagerImpl& manager, Request request) { manager.mLoader->submit(std::move(request)); }
};

namespace {

// The running manager. Both are left alive at exit on purpose: another
// thread may still make a request while the process ends.
std::mutex& managerMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}
// Guarded by managerMutex, both the pointer and the manager's lifetime.
ManagerImpl* runningManager = nullptr;

void submit(Request request) {
  // Held until the request is queued, so the manager cannot be deleted in between. The loader's
  // own mutex is taken inside this one; keep that order.
  std::lock_guard<std::mutex> lock(managerMutex());
  if (!runningManager) {
    // Mode 1 without archives leaves a single slot, the direct one.
    runningManager = new ManagerImpl({}, 1);
  }
  ManagerAccess::submit(*runningManager, std::move(request));
}

// The old manager stops before the new one builds its slots; the lock is held
// throughout, so no request can reach a manager that is about to go.
void replaceManager(const std::vector<std::string>* archiveNames, int loadMode) {
  std::lock_guard<std::mutex> lock(managerMutex());
  // Blocks until the loader has finished its current request and written out the queued writes.
  delete runningManager;
  // Cleared before the new manager is built, so if its constructor throws no dangling pointer
  // remains.
  runningManager = nullptr;
  if (archiveNames) {
    runningManager = new ManagerImpl(*archiveNames, loadMode);
  }
}

} // namespace

void submitRead(std::shared_ptr<InFile::State> request) {
  Request r;
  r.read = std::move(request);
  submit(std::move(r));
}

void submitWrite(std::shared_ptr<OutFile::State> request) {
  Request r;
  r.write = std::move(request);
  submit(std::move(r));
}

void restartManager(const std::vector<std::string>& archiveNames, int loadMode) {
  replaceManager(&archiveNames, loadMode);
}

} // namespace GameLib::FileIO

namespace GameLib::Internal {

void startFileIO(const std::vector<std::string>& archiveNames, int loadMode) {
  FileIO::restartManager(archiveNames, loadMode);
}

// Returns once the queued writes are done. A request made later starts a new manager without
// archives.
void stopFileIO() { FileIO::replaceManager(nullptr, 0); }

} // namespace GameLib::Internal
