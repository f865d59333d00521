/*
 * Creates the handles through which callers follow file requests. A request's state is filled in,
 * queued for the loader thread and shared with the returned handle. The loader publishes its
 * result by a release store to status, which the accessors load with acquire before they touch the
 * rest. Callers therefore wait for isFinished, check isError, and only then use data and size.
 */
#include "FileIOInternal.h"

#include "GameLib/GameLib.h"

namespace GameLib::FileIO {

struct InFileAccess {
  static InFile make(std::shared_ptr<InFile::State> state) { return InFile(std::move(state)); }
};

struct OutFileAccess {
  static OutFile make(std::shared_ptr<OutFile::State> state) { return OutFile(std::move(state)); }
};

namespace {

// Top of a per-thread stack linked through mOuter. The origins must be destroyed in the reverse
// order of their creation, as scoped locals are.
thread_local const RequestOrigin* innermostOrigin = nullptr;

InFile createRead(const char* name, bool haltOnError, Internal::LoadedFileDecoder decoder,
                  std::size_t sizeLimit = static_cast<std::size_t>(-1)) {
  STRONG_ASSERT(name != nullptr);
  auto state = std::make_shared<InFile::State>();
  state->name = name;
  // Copied here on the calling thread, because the loader thread cannot see this thread's origins.
  state->origin = RequestOrigin::current();
  state->haltOnError = haltOnError;
  state->sizeLimit = sizeLimit;
  state->decoder = std::move(decoder);
  // Each field must be set by now: the loader may take the request at once. The queue shares
  // ownership, so a released handle does not cancel the read.
  submitRead(state);
  return InFileAccess::make(std::move(state));
}

// Halts on an empty handle or a pending read. Its acquire load makes buffer and size visible,
// which is why callers can reload status relaxed.
const InFile::State& loadedState(const std::shared_ptr<InFile::State>& state, const char* what) {
  STRONG_ASSERT(state && "FileIO : empty InFile");
  if (state->status.load(std::memory_order_acquire) == requestPending) {
    const std::string message = std::string("FileIO : ") + what + " of a file still loading ( " + state->name + " )";
    HALT(message.c_str());
  }
  return *state;
}

} // namespace

RequestOrigin::RequestOrigin(std::string text) : mText(std::move(text)), mOuter(innermostOrigin) {
  innermostOrigin = this;
}

RequestOrigin::~RequestOrigin() { innermostOrigin = mOuter; }

// The reference lasts only as long as the innermost origin, so keep a copy, as createRead does.
const std::string& RequestOrigin::current() {
  static const std::string none;
  return innermostOrigin ? innermostOrigin->mText : none;
}

InFile InFile::create(const char* name) { return createRead(name, true, nullptr); }

InFile InFile::createOptional(const char* name) { return createRead(name, false, nullptr); }

InFile InFile::createOptional(const char* name, std::size_t sizeLimit) {
  return createRead(name, false, nullptr, sizeLimit);
}

const std::string& InFile::origin() const {
  STRONG_ASSERT(mState && "FileIO : empty InFile");
  return mState->origin;
}

bool InFile::isFinished() const {
  STRONG_ASSERT(mState && "FileIO : empty InFile");
  return mState->status.load(std::memory_order_acquire) != requestPending;
}

bool InFile::isError() const {
  STRONG_ASSERT(mState && "FileIO : empty InFile");
  return mState->status.load(std::memory_order_acquire) == requestFailed;
}

const char* InFile::data() const {
  const State& state = loadedState(mState, "data");
  if (state.status.load(std::memory_order_relaxed) == requestFailed) {
    // A failed read looks like an empty file here, in step with the 0 from size.
    return "";
  }
  return reinterpret_cast<const char*>(state.buffer.data());
}

int InFile::size() const {
  const State& state = loadedState(mState, "size");
  if (state.status.load(std::memory_order_relaxed) == requestFailed) {
    return 0;
  }
  // The cast cannot overflow, since the loader refuses files of 2 GiB or more.
  return static_cast<int>(state.size);
}

void InFile::release() { mState.reset(); }

OutFile OutFile::create(const char* name, const char* data, std::size_t size) {
  STRONG_ASSERT(name != nullptr);
  STRONG_ASSERT(data != nullptr || size == 0);
  auto state = std::make_shared<OutFile::State>();
  state->name = name;
  // Copied, so the caller may free its data as soon as create returns.
  state->bytes.assign(data, data + size);
  submitWrite(state);
  return OutFileAccess::make(std::move(state));
}

bool OutFile::isFinished() const {
  STRONG_ASSERT(mState && "FileIO : empty OutFile");
  return mState->status.load(std::memory_order_acquire) != requestPending;
}

bool OutFile::isError() const {
  STRONG_ASSERT(mState && "FileIO : empty OutFile");
  return mState->status.load(std::memory_order_acquire) == requestFailed;
}

void OutFile::release() { mState.reset(); }

} // namespace GameLib::FileIO

namespace GameLib::Internal {

// The decoder runs on the loader thread, before isFinished turns true.
FileIO::InFile createDecodedInFile(const char* name, LoadedFileDecoder decoder) {
  return FileIO::createRead(name, true, std::move(decoder));
}

} // namespace GameLib::Internal
