#ifndef GAMELIB_THREADING_THREAD_H
#define GAMELIB_THREADING_THREAD_H

// A job for the kit's worker pool. Derive from Thread and define run; start
// hands the job to a pool thread of its own (the pool grows when every
// thread is busy, so a long-lived job never waits behind another), wait
// blocks until run has returned. The pool starts on first use if the
// framework has not started it yet.
//
// The owner must call wait before the derived object's members are
// destroyed (the base destructor waits too, but by then the derived part
// is already gone).

#include <memory>

namespace GameLib::Threading {

class Thread {
public:
  // The job's work, run once per start on a pool thread.
  virtual void run() = 0;
  virtual ~Thread();

  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Queues run on the pool. Starting a job that has not finished halts; a
  // job may be started again after it has finished.
  void start();
  // Blocks until run has returned. Returns at once when never started.
  // When run left by an exception that a test's halt hook threw, wait
  // rethrows it on the waiting thread; any other exception out of run halts
  // at once, on the pool thread, with its text.
  void wait();
  // True when started and run has returned (false when never started).
  bool isFinished() const;

  struct State;

protected:
  Thread();

private:
  std::shared_ptr<State> mState;
};

// Puts the calling thread to sleep for about this many milliseconds (0 or
// less yields the processor).
void sleep(int milliseconds);

} // namespace GameLib::Threading

#endif
