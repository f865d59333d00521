#include "GameLib/Threading/Mutex.h"

#include "GameLib/GameLib.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace GameLib::Threading {

struct Mutex::Impl {
  std::mutex mutex;
  // The holder, so that an unlock by a thread that does not hold the lock
  // halts instead of corrupting the lock.
  std::atomic<std::thread::id> owner{};
};

Mutex Mutex::create() {
  Mutex m;
  m.mImpl = std::make_shared<Impl>();
  return m;
}

void Mutex::lock() const {
  if (!mImpl) {
    HALT("Mutex::lock on an empty mutex handle");
  }
  if (mImpl->owner.load() == std::this_thread::get_id()) {
    HALT("Mutex::lock by the thread that already holds it");
  }
  mImpl->mutex.lock();
  mImpl->owner.store(std::this_thread::get_id());
}

void Mutex::unlock() const {
  if (!mImpl) {
    HALT("Mutex::unlock on an empty mutex handle");
  }
  if (mImpl->owner.load() != std::this_thread::get_id()) {
    HALT("Mutex::unlock by a thread that does not hold it");
  }
  mImpl->owner.store(std::thread::id());
  mImpl->mutex.unlock();
}

void Mutex::release() { mImpl.reset(); }

} // namespace GameLib::Threading
