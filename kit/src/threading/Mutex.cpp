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
  m.impl_ = std::make_shared<Impl>();
  return m;
}

void Mutex::lock() const {
  if (!impl_) {
    HALT("Mutex::lock on an empty mutex handle");
  }
  if (impl_->owner.load() == std::this_thread::get_id()) {
    HALT("Mutex::lock by the thread that already holds it");
  }
  impl_->mutex.lock();
  impl_->owner.store(std::this_thread::get_id());
}

void Mutex::unlock() const {
  if (!impl_) {
    HALT("Mutex::unlock on an empty mutex handle");
  }
  if (impl_->owner.load() != std::this_thread::get_id()) {
    HALT("Mutex::unlock by a thread that does not hold it");
  }
  impl_->owner.store(std::thread::id());
  impl_->mutex.unlock();
}

void Mutex::release() {
  impl_.reset();
}

} // namespace GameLib::Threading
