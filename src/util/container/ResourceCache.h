#ifndef QM_UTIL_CONTAINER_RESOURCECACHE_H
#define QM_UTIL_CONTAINER_RESOURCECACHE_H

// A name -> shared handle cache: a resource is loaded on its first acquire,
// shared and counted while in use, kept idle after its last release, and
// dropped when it is the oldest of more than idleLimit idle entries. Every
// acquire must be paired with one release of the handle it returned. Each
// cache has its own kit mutex, held for a whole acquire or release.
//
// ResourceTraits<T> says how a kind is held and loaded: the handle type, the
// loading call, and how to tell an empty handle and the same shared object.
// The default fits the kit's handle classes (T::create(name), copyable,
// operator== by identity, empty when false); a kind held otherwise (such as
// SharedPtr<ContainerImpl>) specialises it beside its own type.

#include "GameLib/Threading/Mutex.h"

#include <map>
#include <string>

template <class T>
struct ResourceTraits {
  using Handle = T;
  static Handle load(const char* name) { return T::create(name); }
  static bool isEmpty(const Handle& handle) { return !handle; }
  static bool isSame(const Handle& a, const Handle& b) { return a == b; }
};

template <class T>
class ResourceCache {
public:
  using Traits = ResourceTraits<T>;
  using Handle = typename Traits::Handle;
  static constexpr int idleLimit = 8;

  ResourceCache() : mLock(GameLib::Threading::Mutex::create()) {}
  ~ResourceCache() = default;
  ResourceCache(const ResourceCache&) = delete;
  ResourceCache& operator=(const ResourceCache&) = delete;

  Handle acquire(const char* name) {
    Locker locker(mLock);
    InUse& entry = mInUse[name];
    if (entry.useCount == 0) {
      auto idle = mIdle.find(name);
      if (idle != mIdle.end()) {
        entry.handle = idle->second.handle; // the idle entry stays
      } else {
        entry.handle = Traits::load(name);
      }
    }
    ++entry.useCount;
    return entry.handle;
  }

  void release(const Handle& handle) {
    if (Traits::isEmpty(handle)) {
      return;
    }
    Locker locker(mLock);
    for (auto it = mInUse.begin(); it != mInUse.end(); ++it) {
      if (!Traits::isSame(it->second.handle, handle)) {
        continue;
      }
      if (--it->second.useCount <= 0) {
        Idle& idle = mIdle[it->first];
        idle.handle = it->second.handle;
        idle.stamp = mNextStamp++;
        mInUse.erase(it);
      }
      break;
    }
    if (static_cast<int>(mIdle.size()) > idleLimit) {
      auto oldest = mIdle.begin();
      for (auto it = mIdle.begin(); it != mIdle.end(); ++it) {
        if (it->second.stamp < oldest->second.stamp) {
          oldest = it;
        }
      }
      mIdle.erase(oldest);
    }
  }

  // Inspection (tests, debug output).
  int useCount(const char* name) const {
    Locker locker(mLock);
    auto it = mInUse.find(name);
    return it == mInUse.end() ? 0 : it->second.useCount;
  }
  bool isIdle(const char* name) const {
    Locker locker(mLock);
    return mIdle.count(name) != 0;
  }
  // The stamp of a name's idle entry, -1 when it has none.
  int idleStamp(const char* name) const {
    Locker locker(mLock);
    auto it = mIdle.find(name);
    return it == mIdle.end() ? -1 : it->second.stamp;
  }
  int idleCount() const {
    Locker locker(mLock);
    return static_cast<int>(mIdle.size());
  }

private:
  struct InUse {
    Handle handle{};
    int useCount = 0;
  };
  struct Idle {
    Handle handle{};
    int stamp = 0;
  };
  struct Locker {
    explicit Locker(GameLib::Threading::Mutex& m) : mutex(m) { mutex.lock(); }
    ~Locker() { mutex.unlock(); }
    GameLib::Threading::Mutex& mutex;
  };

  // std::string orders byte-wise (as unsigned char), the cache's name order.
  std::map<std::string, InUse> mInUse;
  std::map<std::string, Idle> mIdle;
  mutable GameLib::Threading::Mutex mLock;
  int mNextStamp = 0;
};

#endif
