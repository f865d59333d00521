#include "internal/ThreadPool.h"

#include "GameLib/GameLib.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace GameLib::Internal {

// Jobs are queued and taken by waiting threads. A job queued while no
// thread waits for it gets a new thread, so long-lived jobs (the file
// loader, the music streamer) never wait behind one another.
class ThreadPool {
public:
  void start(int extraThreadNumber) {
    std::lock_guard<std::mutex> lock(mMutex);
    startLocked(extraThreadNumber);
  }

  void submit(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mThreads.empty()) {
      startLocked(0);
    }
    mQueue.push_back(std::move(job));
    if (static_cast<std::size_t>(mWaiting) < mQueue.size()) {
      spawnLocked();
    }
    mWake.notify_one();
  }

  void stop() {
    if (insidePoolThread) {
      HALT("the worker pool was stopped from one of its own threads");
    }
    std::unique_lock<std::mutex> lock(mMutex);
    mStopping = true;
    mWake.notify_all();
    // A job queued during the stop may add a thread; repeat until none is left.
    while (!mThreads.empty()) {
      std::vector<std::thread> joining;
      joining.swap(mThreads);
      lock.unlock();
      for (std::thread& t : joining) {
        t.join();
      }
      lock.lock();
    }
    mStopping = false;
  }

  int size() {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int>(mThreads.size());
  }

private:
  void startLocked(int extraThreadNumber) {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    const int target = (extraThreadNumber > 0 ? extraThreadNumber : 0) + (processors > 0 ? processors : 1) + 1;
    while (static_cast<int>(mThreads.size()) < target) {
      spawnLocked();
    }
  }

  void spawnLocked() {
    mThreads.emplace_back([this] { work(); });
  }

  void work() {
    insidePoolThread = true;
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      while (mQueue.empty() && !mStopping) {
        ++mWaiting;
        mWake.wait(lock);
        --mWaiting;
      }
      if (mQueue.empty()) {
        return; // stopping, and every queued job has been taken
      }
      std::function<void()> job = std::move(mQueue.front());
      mQueue.pop_front();
      lock.unlock();
      job();
      job = nullptr;
      lock.lock();
    }
  }

  static thread_local bool insidePoolThread;

  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<std::function<void()>> mQueue;
  std::vector<std::thread> mThreads;
  int mWaiting = 0;
  bool mStopping = false;
};

thread_local bool ThreadPool::insidePoolThread = false;

namespace {

// Never destroyed: a job still running at process exit must not meet a
// destroyed pool (std::thread's destructor would end the process).
ThreadPool& pool() {
  static ThreadPool* instance = new ThreadPool;
  return *instance;
}

} // namespace

void startThreadPool(int extraThreadNumber) { pool().start(extraThreadNumber); }

void stopThreadPool() { pool().stop(); }

int threadPoolSize() { return pool().size(); }

void submitToThreadPool(std::function<void()> job) { pool().submit(std::move(job)); }

} // namespace GameLib::Internal
