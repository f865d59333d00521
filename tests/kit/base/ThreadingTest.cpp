#include "GameLib/Threading.h"
#include "support/HaltCatcher.h"

#include "../kit/src/internal/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using GameLib::Threading::Mutex;
using GameLib::Threading::Thread;

namespace {

// Waits (bounded, so a fault fails instead of hanging) until flag is set.
bool waitFor(const std::atomic<bool>& flag) {
  for (int i = 0; i < 20000 && !flag.load(); ++i) {
    GameLib::Threading::sleep(1);
  }
  return flag.load();
}

class CountingJob : public Thread {
public:
  CountingJob(Mutex mutex, int* counter, int times) : mMutex(mutex), mCounter(counter), mTimes(times) {}
  ~CountingJob() override { wait(); }
  void run() override {
    for (int i = 0; i < mTimes; ++i) {
      mMutex.lock();
      const int value = *mCounter;
      if ((i & 63) == 0) {
        std::this_thread::yield(); // invite a lost update if the lock did not hold
      }
      *mCounter = value + 1;
      mMutex.unlock();
    }
  }

private:
  Mutex mMutex;
  int* mCounter;
  int mTimes;
};

// A long-lived job: it announces that it runs and stays until all of its
// group run at the same time (or gives up, recording the failure).
class RendezvousJob : public Thread {
public:
  RendezvousJob(std::atomic<int>* running, int groupSize) : mRunning(running), mGroupSize(groupSize) {}
  ~RendezvousJob() override { wait(); }
  void run() override {
    mRunning->fetch_add(1);
    for (int i = 0; i < 20000 && mRunning->load() < mGroupSize; ++i) {
      GameLib::Threading::sleep(1);
    }
    metAll = mRunning->load() >= mGroupSize;
  }
  std::atomic<bool> metAll{false};

private:
  std::atomic<int>* mRunning;
  int mGroupSize;
};

class GateJob : public Thread {
public:
  ~GateJob() override {
    open.store(true);
    wait();
  }
  void run() override {
    runs.fetch_add(1);
    waitFor(open);
  }
  std::atomic<bool> open{false};
  std::atomic<int> runs{0};
};

} // namespace

TEST(Threading, MutexKeepsACounterExactAcrossThreads) {
  Mutex mutex = Mutex::create();
  int counter = 0;
  std::vector<std::unique_ptr<CountingJob>> jobs;
  for (int i = 0; i < 4; ++i) {
    jobs.push_back(std::make_unique<CountingJob>(mutex, &counter, 20000));
  }
  for (auto& job : jobs) {
    job->start();
  }
  for (auto& job : jobs) {
    job->wait();
    EXPECT_TRUE(job->isFinished());
  }
  EXPECT_EQ(counter, 80000);
}

TEST(Threading, PoolHasExtraPlusProcessorsPlusOneThreads) {
  GameLib::Internal::stopThreadPool();
  EXPECT_EQ(GameLib::Internal::threadPoolSize(), 0);
  GameLib::Internal::startThreadPool(1);
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  EXPECT_EQ(GameLib::Internal::threadPoolSize(), 1 + (processors > 0 ? processors : 1) + 1);
  GameLib::Internal::stopThreadPool();
}

TEST(Threading, PoolRunsLongLivedJobsSideBySide) {
  GameLib::Internal::stopThreadPool();
  GameLib::Internal::startThreadPool(1);
  // More long-lived jobs than the pool has threads: each still gets a thread
  // of its own, so all of them run at once and none waits behind another.
  const int count = GameLib::Internal::threadPoolSize() + 2;
  std::atomic<int> running{0};
  std::vector<std::unique_ptr<RendezvousJob>> jobs;
  for (int i = 0; i < count; ++i) {
    jobs.push_back(std::make_unique<RendezvousJob>(&running, count));
    jobs.back()->start();
  }
  for (auto& job : jobs) {
    job->wait();
    EXPECT_TRUE(job->metAll);
  }
  EXPECT_GE(GameLib::Internal::threadPoolSize(), count);
  GameLib::Internal::stopThreadPool();
}

TEST(Threading, ThreadStartedBeforeThePoolStillRuns) {
  GameLib::Internal::stopThreadPool();
  std::atomic<int> running{0};
  RendezvousJob job(&running, 1);
  EXPECT_FALSE(job.isFinished());
  job.start();
  job.wait();
  EXPECT_TRUE(job.isFinished());
  EXPECT_TRUE(job.metAll);
  EXPECT_GT(GameLib::Internal::threadPoolSize(), 0);
}

TEST(Threading, StartingARunningJobHaltsAndAFinishedOneRunsAgain) {
  GateJob job;
  job.start();
  EXPECT_NE(QmTest::haltMessageOf([&] { job.start(); }).find("still running"), std::string::npos);
  job.open.store(true);
  job.wait();
  EXPECT_EQ(job.runs.load(), 1);
  job.start();
  job.wait();
  EXPECT_EQ(job.runs.load(), 2);
}

TEST(Threading, HaltInAJobReachesTheWaitingThread) {
  class HaltingJob : public Thread {
  public:
    ~HaltingJob() override { wait(); }
    void run() override { HALT("bad track"); }
  };
  const std::string message = QmTest::haltMessageOf([] {
    HaltingJob job;
    job.start();
    job.wait();
  });
  EXPECT_NE(message.find("bad track"), std::string::npos);
}

// Left in the job, it would wait unseen until the job's owner waits, maybe
// at the end of the game: it halts on the pool thread at once instead.
TEST(Threading, AnExceptionInAJobHaltsWithItsText) {
  class ThrowingJob : public Thread {
  public:
    ~ThrowingJob() override { wait(); }
    void run() override { throw std::length_error("the ring cannot grow"); }
  };
  const std::string message = QmTest::haltMessageOf([] {
    ThrowingJob job;
    job.start();
    job.wait();
  });
  EXPECT_NE(message.find("Thread.cpp:"), std::string::npos) << message;
  EXPECT_NE(message.find(" : uncaught exception in a worker-pool job: the ring cannot grow"), std::string::npos)
      << message;
}

TEST(Threading, StopWaitsForRunningJobs) {
  GateJob job;
  job.start();
  // The gate opens only once the stop has begun: it hands the pool's
  // threads over to be joined, so the pool counts none while it waits.
  std::atomic<bool> stopped{false};
  std::atomic<bool> openedDuringTheStop{false};
  std::thread opener([&] {
    while (GameLib::Internal::threadPoolSize() > 0) {
      std::this_thread::yield();
    }
    openedDuringTheStop.store(!stopped.load());
    job.open.store(true);
  });
  GameLib::Internal::stopThreadPool(); // returns only once the job has returned
  stopped.store(true);
  EXPECT_TRUE(job.isFinished());
  opener.join();
  EXPECT_TRUE(openedDuringTheStop.load());
}

TEST(Threading, MutexHandlesShareOneLock) {
  Mutex a = Mutex::create();
  Mutex b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == Mutex::create());

  // Locked through one copy, the lock is held for the other copy too: the
  // holder can neither take it again through b nor is b's unlock refused.
  a.lock();
  EXPECT_NE(QmTest::haltMessageOf([&] { b.lock(); }).find("already holds"), std::string::npos);
  Mutex other = Mutex::create();
  other.lock(); // another lock is free
  other.unlock();
  b.unlock();

  // Across threads: what a thread wrote under a reaches the thread that
  // locks b after it (ThreadSanitizer sees a race if the copies were two
  // locks).
  int shared = 0;
  std::atomic<bool> ready{false};
  a.lock();
  std::thread reader([&] {
    ready.store(true);
    b.lock();
    EXPECT_EQ(shared, 1);
    b.unlock();
  });
  ASSERT_TRUE(waitFor(ready));
  shared = 1;
  a.unlock();
  reader.join();

  a.release();
  EXPECT_FALSE(a);
  b.lock(); // the lock lives while a copy remains
  b.unlock();
}

TEST(Threading, AnEventWakesItsWaiterOnceForEverySetBeforeTheWait) {
  using GameLib::Threading::Event;
  Event e = Event::create();
  Event copy = e;
  EXPECT_TRUE(copy == e);
  EXPECT_FALSE(e.isSet());
  EXPECT_FALSE(e.wait(0));
  EXPECT_FALSE(e.wait(1)); // nobody sets it: the time runs out
  copy.set();
  copy.set();
  EXPECT_TRUE(e.isSet());
  EXPECT_TRUE(e.wait(0)); // two sets, one wake
  EXPECT_FALSE(e.isSet());
  e.set();
  e.wait(); // set before the wait: not lost

  // A thread asleep in wait wakes at a set from another thread; the set
  // comes only once the waiter has said it is about to wait, and either
  // order of set and wait wakes it.
  std::atomic<bool> waiting{false};
  std::atomic<bool> woken{false};
  std::thread waiter([&] {
    waiting.store(true);
    e.wait();
    woken.store(true);
  });
  ASSERT_TRUE(waitFor(waiting));
  copy.set();
  EXPECT_TRUE(waitFor(woken));
  waiter.join();

  Event empty;
  EXPECT_FALSE(empty);
  EXPECT_NE(QmTest::haltMessageOf([&] { empty.set(); }).find("empty event"), std::string::npos);
  EXPECT_NE(QmTest::haltMessageOf([&] { empty.wait(); }).find("empty event"), std::string::npos);
}

TEST(Threading, MisusedMutexHalts) {
  Mutex empty;
  EXPECT_NE(QmTest::haltMessageOf([&] { empty.lock(); }).find("empty mutex"), std::string::npos);
  Mutex m = Mutex::create();
  EXPECT_NE(QmTest::haltMessageOf([&] { m.unlock(); }).find("does not hold"), std::string::npos);
  m.lock();
  EXPECT_NE(QmTest::haltMessageOf([&] { m.lock(); }).find("already holds"), std::string::npos);
  m.unlock();
}
