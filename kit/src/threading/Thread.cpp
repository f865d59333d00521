#include "GameLib/Threading/Thread.h"

#include "internal/CaughtException.h"
#include "internal/ThreadPool.h"
#include "GameLib/GameLib.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace GameLib::Threading {

struct Thread::State {
  enum class Phase { idle, queued, running, finished };
  std::mutex mutex;
  std::condition_variable changed;
  Phase phase = Phase::idle;
  // What left run by an exception (a halt turned into one by a test hook),
  // handed to the next wait on the owner's thread.
  std::exception_ptr failure;
};

namespace {

void waitUntilDone(Thread::State& state, std::unique_lock<std::mutex>& lock) {
  state.changed.wait(lock, [&state] {
    return state.phase != Thread::State::Phase::queued && state.phase != Thread::State::Phase::running;
  });
}

} // namespace

Thread::Thread() : mState(std::make_shared<State>()) {}

Thread::~Thread() {
  std::unique_lock<std::mutex> lock(mState->mutex);
  waitUntilDone(*mState, lock);
}

void Thread::start() {
  {
    std::lock_guard<std::mutex> lock(mState->mutex);
    if (mState->phase == State::Phase::queued || mState->phase == State::Phase::running) {
      HALT("Thread::start on a job that is still running");
    }
    mState->phase = State::Phase::queued;
  }
  // The pool keeps the state alive; the job object itself is only touched
  // while run executes, and wait (or the destructor) outlasts that.
  std::shared_ptr<State> state = mState;
  Internal::submitToThreadPool([this, state] {
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->phase = State::Phase::running;
    }
    std::exception_ptr failure;
    try {
      try {
        run();
      } catch (...) {
        // Any other exception halts here and now: nothing may wait for
        // this job until the game ends.
        Internal::haltOnCaughtException(__FILE__, __LINE__, "a worker-pool job");
      }
    } catch (...) {
      failure = std::current_exception();
    }
    {
      // Handed over, not copied: once the waiter has it, the exception is
      // the waiter's alone, and it is never destroyed on this thread while
      // the waiter reads it.
      std::lock_guard<std::mutex> lock(state->mutex);
      state->failure = std::move(failure);
      state->phase = State::Phase::finished;
    }
    state->changed.notify_all();
  });
}

void Thread::wait() {
  std::unique_lock<std::mutex> lock(mState->mutex);
  waitUntilDone(*mState, lock);
  if (mState->failure) {
    std::exception_ptr failure = mState->failure;
    mState->failure = nullptr;
    lock.unlock();
    std::rethrow_exception(failure);
  }
}

bool Thread::isFinished() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->phase == State::Phase::finished;
}

void sleep(int milliseconds) {
  if (milliseconds <= 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

} // namespace GameLib::Threading
