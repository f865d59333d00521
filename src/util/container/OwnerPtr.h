#ifndef QM_UTIL_CONTAINER_OWNERPTR_H
#define QM_UTIL_CONTAINER_OWNERPTR_H

// OwnerPtr<T>: the single owner of a heap object; reset or assignment of a
// new pointer deletes the held object (through its virtual destructor when T
// has one). Plain records own the same way: their destructor does nothing.

template <class T>
class OwnerPtr {
public:
  OwnerPtr() = default;
  explicit OwnerPtr(T* object) : mObject(object) {}
  OwnerPtr(const OwnerPtr&) = delete;
  OwnerPtr& operator=(const OwnerPtr&) = delete;
  ~OwnerPtr() { delete mObject; }

  // Deletes the held object and stores null.
  void reset() {
    T* old = mObject;
    mObject = nullptr;
    delete old;
  }
  // Deletes the held object, then stores the new one.
  OwnerPtr& operator=(T* object) {
    if (object != mObject) {
      T* old = mObject;
      mObject = object;
      delete old;
    }
    return *this;
  }

  T* get() const { return mObject; }
  T* operator->() const { return mObject; }
  T& operator*() const { return *mObject; }
  explicit operator bool() const { return mObject != nullptr; }

private:
  T* mObject = nullptr;
};

#endif
