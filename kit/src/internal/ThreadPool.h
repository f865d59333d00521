#ifndef GAMELIB_INTERNAL_THREADPOOL_H
#define GAMELIB_INTERNAL_THREADPOOL_H

// The kit's worker pool, behind GameLib::Threading::Thread. The framework
// starts it before the first Framework::update and stops it at shutdown;
// a Thread started earlier starts the pool itself with no extra threads.

#include <functional>

namespace GameLib::Internal {

// Starts (or grows) the pool to extraThreadNumber + processors + 1 threads.
// Negative counts count as 0.
void startThreadPool(int extraThreadNumber);
// Waits for every queued and running job to return, then joins the pool's
// threads. Owners of long-lived jobs must have asked them to end first.
// A later Thread::start starts the pool again.
void stopThreadPool();
// Threads the pool has now (0 when stopped).
int threadPoolSize();

// Runs job once on a pool thread (what Threading::Thread::start uses).
void submitToThreadPool(std::function<void()> job);

} // namespace GameLib::Internal

#endif
