#ifndef GAMELIB_THREADING_EVENT_H
#define GAMELIB_THREADING_EVENT_H

// A wake-up signal between threads as a shared handle: copies refer to the
// same event, which lives until the last copy is released. Once set, the
// event stays set until a wait takes it, so a set that comes before the
// wait is never lost, and any number of sets before one wait wake it once.
// Meant for one waiting thread; any thread may set it. A default-constructed
// handle is empty; using an empty handle halts.

#include <memory>

namespace GameLib::Threading {

class Event {
public:
  Event() = default;
  static Event create();

  // Sets the event, waking the thread that waits for it.
  void set() const;
  // Blocks until the event is set, then clears it.
  void wait() const;
  // The same, for at most about this many milliseconds (0 or less: does not
  // block). True when the event was set (and is now cleared), false when
  // the time ran out.
  bool wait(int milliseconds) const;
  // Whether it is set now; clears nothing.
  bool isSet() const;

  // Drops this handle's reference; the handle becomes empty.
  void release();
  explicit operator bool() const { return mImpl != nullptr; }
  bool operator==(const Event& other) const { return mImpl == other.mImpl; }

  struct Impl;

private:
  std::shared_ptr<Impl> mImpl;
};

} // namespace GameLib::Threading

#endif
