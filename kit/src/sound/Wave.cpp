/*
 * Loads a wave file in the background and decodes it on demand. Creating a Wave opens the file;
 * whichever thread first polls after the read has finished does the decoding. The result, good or
 * bad, is then published once through mReady and stays fixed.
 */
#include "sound/SoundInternal.h"
#include "GameLib/GameLib.h"

#include <utility>

namespace GameLib::Sound {

Wave::Impl::Impl(const char* fileName) : mFileName(fileName), mFile(FileIO::InFile::create(fileName)) {}

bool Wave::Impl::poll() {
  // Pairs with the release store below: a thread that sees true also sees the finished mError and
  // mDecoded, so it can read them without the lock.
  if (mReady.load(std::memory_order_acquire)) {
    return true;
  }
  std::lock_guard<std::mutex> lock(mMutex);
  // Another thread may have decoded while this one waited for the mutex.
  if (mReady.load(std::memory_order_relaxed)) {
    return true;
  }
  if (!mFile.isFinished()) {
    return false;
  }
  std::string reason;
  if (mFile.isError()) {
    reason = "the file could not be read";
  } else {
    const auto* bytes = reinterpret_cast<const unsigned char*>(mFile.data());
    const auto size = static_cast<std::size_t>(mFile.size());
    if (decodeWave(bytes, size, &mDecoded, &reason)) {
      reason.clear();
    } else if (reason.empty()) {
      // An empty reason means success below, so a failure must carry some text.
      reason = "undecodable";
    }
  }
  if (!reason.empty()) {
    mError = true;
    mDecoded = DecodedWave();
    const std::string& origin = mFile.origin();
    GameLib::cout << "Sound: can't use wave " << mFileName << ": " << reason
                  << (origin.empty() ? std::string() : ", asked for by " + origin) << GameLib::endl;
  }
  // The samples were converted into mDecoded, so the file's bytes are no longer needed.
  mFile.release();
  mReady.store(true, std::memory_order_release);
  return true;
}

Wave Wave::create(const char* fileName) {
  STRONG_ASSERT(fileName != nullptr);
  return Wave(std::make_shared<Impl>(fileName));
}

Wave::Wave() = default;
Wave::~Wave() = default;
Wave::Wave(const Wave&) = default;
Wave& Wave::operator=(const Wave&) = default;
Wave::Wave(Wave&&) noexcept = default;
Wave& Wave::operator=(Wave&&) noexcept = default;
Wave::Wave(std::shared_ptr<Impl> impl) : mImpl(std::move(impl)) {}

bool Wave::isReady() const {
  STRONG_ASSERT(mImpl && "Wave::isReady on an empty wave");
  return mImpl->poll();
}

bool Wave::isError() const {
  STRONG_ASSERT(mImpl && "Wave::isError on an empty wave");
  // False while still loading. A failed wave reports both isReady and isError as true.
  return mImpl->poll() && mImpl->failed();
}

void Wave::release() { mImpl.reset(); }
Wave::operator bool() const { return static_cast<bool>(mImpl); }
bool Wave::operator==(const Wave& other) const { return mImpl == other.mImpl; }

} // namespace GameLib::Sound
