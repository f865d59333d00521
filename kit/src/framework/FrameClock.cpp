#include "framework/FrameClock.h"

#include <SDL.h>

namespace GameLib::Internal {

FrameClock::FrameClock(int framesPerSecond, bool paced, Clock clock, Sleep sleep)
    : interval_(1000 / static_cast<std::uint64_t>(framesPerSecond)), paced_(paced), clock_(clock ? std::move(clock) : Clock([] { return SDL_GetTicks64(); })),
      sleep_(sleep ? std::move(sleep) : Sleep([](std::uint32_t ms) { SDL_Delay(ms); })),
      rate_(framesPerSecond) {}

void FrameClock::startFrame() {
  if (!paced_) {
    return;
  }
  std::uint64_t now = clock_();
  if (started_) {
    while (now - lastStart_ < interval_) {
      sleep_(static_cast<std::uint32_t>(interval_ - (now - lastStart_)));
      now = clock_();
    }
  } else {
    started_ = true;
    firstStart_ = now;
  }
  lastStart_ = now;
  recentStarts_.push_back(now);
  while (now - recentStarts_.front() >= 1000) {
    recentStarts_.pop_front();
  }
  if (now - firstStart_ >= 1000) {
    rate_ = static_cast<int>(recentStarts_.size());
  }
}

} // namespace GameLib::Internal
