/*
 * Holds each paced frame back until the interval since the last start has passed, and derives the
 * frame rate from the starts of the last second.
 */
#include "framework/FrameClock.h"

#include <SDL.h>

namespace GameLib::Internal {

FrameClock::FrameClock(int framesPerSecond, bool paced, Clock clock, Sleep sleep)
  : mInterval(1000 / static_cast<std::uint64_t>(framesPerSecond)), mPaced(paced),
    mClock(clock ? std::move(clock) : Clock([] { return SDL_GetTicks64(); })),
    mSleep(sleep ? std::move(sleep) : Sleep([](std::uint32_t ms) { SDL_Delay(ms); })), mRate(framesPerSecond) {}

void FrameClock::startFrame() {
  if (!mPaced) {
    return;
  }
  std::uint64_t now = mClock();
  if (mStarted) {
    // A sleep may end early, so the clock is read again. At 60 frames the interval is 16; after 10
    // ms it sleeps 6.
    while (now - mLastStart < mInterval) {
      mSleep(static_cast<std::uint32_t>(mInterval - (now - mLastStart)));
      now = mClock();
    }
  } else {
    mStarted = true;
    mFirstStart = now;
  }
  mLastStart = now;
  mRecentStarts.push_back(now);
  // The start just pushed has age 0, so the queue can't run empty.
  while (now - mRecentStarts.front() >= 1000) {
    mRecentStarts.pop_front();
  }
  if (now - mFirstStart >= 1000) {
    mRate = static_cast<int>(mRecentStarts.size());
  }
}

} // namespace GameLib::Internal
