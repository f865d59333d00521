#ifndef GAMELIB_FRAMEWORK_FRAMECLOCK_H
#define GAMELIB_FRAMEWORK_FRAMECLOCK_H

// Frame pacing and the measured frame rate, on a monotonic millisecond clock.

#include <cstdint>
#include <deque>
#include <functional>

namespace GameLib::Internal {

class FrameClock {
public:
  using Clock = std::function<std::uint64_t()>;     // milliseconds, monotonic
  using Sleep = std::function<void(std::uint32_t)>; // milliseconds

  // paced: frames start at least 1000 / framesPerSecond whole milliseconds
  // apart. Unpaced (headless) runs never wait and report the nominal rate,
  // so that they behave the same on every machine.
  FrameClock(int framesPerSecond, bool paced, Clock clock = {}, Sleep sleep = {});

  // Waits until the next frame may start, then records its start.
  void startFrame();
  // Frames started during the last second; the nominal rate until a whole
  // second has been measured.
  int frameRate() const { return mRate; }

private:
  std::uint64_t mInterval;
  bool mPaced;
  Clock mClock;
  Sleep mSleep;
  bool mStarted = false;
  std::uint64_t mFirstStart = 0;
  std::uint64_t mLastStart = 0;
  std::deque<std::uint64_t> mRecentStarts;
  int mRate;
};

} // namespace GameLib::Internal

#endif
