#include "GameLib/GameLib.h"
#include "sound/SoundInternal.h"

#include <utility>

namespace GameLib::Sound {

Wave::Impl::Impl(const char* fileName) : fileName_(fileName), file_(FileIO::InFile::create(fileName)) {}

bool Wave::Impl::poll() {
  if (ready_.load(std::memory_order_acquire)) {
    return true;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (ready_.load(std::memory_order_relaxed)) {
    return true;
  }
  if (!file_.isFinished()) {
    return false;
  }
  std::string reason;
  if (file_.isError()) {
    reason = "the file could not be read";
  } else {
    const auto* bytes = reinterpret_cast<const unsigned char*>(file_.data());
    const auto size = static_cast<std::size_t>(file_.size());
    if (decodeWave(bytes, size, &decoded_, &reason)) {
      reason.clear();
    } else if (reason.empty()) {
      reason = "undecodable";
    }
  }
  if (!reason.empty()) {
    error_ = true;
    decoded_ = DecodedWave();
    GameLib::cout << "Sound: can't use wave " << fileName_ << ": " << reason << GameLib::endl;
  }
  file_.release();
  ready_.store(true, std::memory_order_release);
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
Wave::Wave(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

bool Wave::isReady() const {
  STRONG_ASSERT(impl_ && "Wave::isReady on an empty wave");
  return impl_->poll();
}

bool Wave::isError() const {
  STRONG_ASSERT(impl_ && "Wave::isError on an empty wave");
  return impl_->poll() && impl_->failed();
}

void Wave::release() { impl_.reset(); }
Wave::operator bool() const { return static_cast<bool>(impl_); }
bool Wave::operator==(const Wave& other) const { return impl_ == other.impl_; }

} // namespace GameLib::Sound
