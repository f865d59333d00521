#ifndef QM_UTIL_CONTAINER_SHAREDPTR_H
#define QM_UTIL_CONTAINER_SHAREDPTR_H

// SharedPtr<T>: a reference-counted pointer. The count lives in a holder
// {object, count} allocated apart from the object. Not thread-safe: shared
// objects are used on the main thread only.

template <class T>
class SharedPtr {
public:
  SharedPtr() = default;
  explicit SharedPtr(T* object) { reset(object); }
  SharedPtr(const SharedPtr& other) : mHolder(other.mHolder) {
    if (mHolder) {
      ++mHolder->count;
    }
  }
  SharedPtr& operator=(const SharedPtr& other) {
    if (mHolder != other.mHolder) {
      Holder* holder = other.mHolder;
      if (holder) {
        ++holder->count; // before the release, in case it frees other
      }
      release();
      mHolder = holder;
    }
    return *this;
  }
  ~SharedPtr() { release(); }

  // Drops this reference; the last one deletes the object and the holder.
  void release() {
    if (mHolder == nullptr) {
      return;
    }
    Holder* holder = mHolder;
    mHolder = nullptr;
    if (--holder->count == 0) {
      delete holder->object;
      delete holder;
    }
  }

  // Releases the held reference and holds object (null: stays empty). When
  // the released reference was the last, its holder is reused.
  void reset(T* object = nullptr) {
    if (mHolder && object == mHolder->object) {
      return;
    }
    if (mHolder && mHolder->count == 1 && object) {
      T* old = mHolder->object;
      mHolder->object = object;
      delete old;
      return;
    }
    release();
    if (object) {
      mHolder = new Holder{object, 1};
    }
  }

  T* get() const { return mHolder ? mHolder->object : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // References to the held object (0 when empty).
  int useCount() const { return mHolder ? mHolder->count : 0; }
  // The holder's identity, for tests that the holder was reused.
  const void* holder() const { return mHolder; }

private:
  struct Holder {
    T* object;
    int count;
  };
  Holder* mHolder = nullptr;
};

#endif
