/*
 * Event handle whose copies share one flag, guarded by a mutex and signalled through a condition
 * variable. A successful wait clears the flag, so each set lets at most one waiter through, and
 * several sets before a wait count as one.
 */
#include "GameLib/Threading/Event.h"

#include "GameLib/GameLib.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace GameLib::Threading {

struct Event::Impl {
  std::mutex mutex;
  std::condition_variable changed;
  bool set = false;
};

namespace {

Event::Impl& checked(const std::shared_ptr<Event::Impl>& impl, const char* operation) {
  if (!impl) {
    const std::string message = std::string("Event::") + operation + " on an empty event handle";
    HALT(message.c_str());
  }
  return *impl;
}

} // namespace

Event Event::create() {
  Event e;
  e.mImpl = std::make_shared<Impl>();
  return e;
}

void Event::set() const {
  Impl& impl = checked(mImpl, "set");
  {
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.set = true;
  }
  // Wakes every waiter, but the first to take the mutex clears the flag and the rest go back to
  // waiting.
  impl.changed.notify_all();
}

void Event::wait() const {
  Impl& impl = checked(mImpl, "wait");
  std::unique_lock<std::mutex> lock(impl.mutex);
  impl.changed.wait(lock, [&impl] { return impl.set; });
  impl.set = false;
}

bool Event::wait(int milliseconds) const {
  Impl& impl = checked(mImpl, "wait");
  std::unique_lock<std::mutex> lock(impl.mutex);
  // Zero or less doesn't block: it tests the flag and clears it.
  if (milliseconds > 0) {
    impl.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&impl] { return impl.set; });
  }
  const bool wasSet = impl.set;
  impl.set = false;
  return wasSet;
}

bool Event::isSet() const {
  Impl& impl = checked(mImpl, "isSet");
  std::lock_guard<std::mutex> lock(impl.mutex);
  // Leaves the flag as it is, so a later wait can still consume it.
  return impl.set;
}

void Event::release() { mImpl.reset(); }

} // namespace GameLib::Threading
