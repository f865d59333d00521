#ifndef GAMELIB_THREADING_MUTEX_H
#define GAMELIB_THREADING_MUTEX_H

// A mutual-exclusion lock as a shared handle: copies refer to the same lock,
// which lives until the last copy is released. A default-constructed handle
// is empty; locking or unlocking an empty handle halts.

#include <memory>

namespace GameLib::Threading {

class Mutex {
public:
  Mutex() = default;
  static Mutex create();

  // Blocks until this thread holds the lock. Not recursive: the thread that
  // holds it must unlock before locking again.
  void lock() const;
  // Releases the lock held by this thread.
  void unlock() const;

  // Drops this handle's reference; the handle becomes empty.
  void release();
  explicit operator bool() const { return mImpl != nullptr; }
  bool operator==(const Mutex& other) const { return mImpl == other.mImpl; }

  struct Impl;

private:
  std::shared_ptr<Impl> mImpl;
};

} // namespace GameLib::Threading

#endif
