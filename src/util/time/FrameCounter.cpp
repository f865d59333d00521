#include "util/time/FrameCounter.h"

int FrameCounter = 0;

// Unsigned arithmetic wraps; converting back to int is modular (C++20).
void advanceFrameCounter() { FrameCounter = static_cast<int>(static_cast<unsigned>(FrameCounter) + 1u); }

int framesSince(int stamp) {
  return static_cast<int>(static_cast<unsigned>(FrameCounter) - static_cast<unsigned>(stamp));
}

float frameCounterTime() { return static_cast<float>(static_cast<unsigned>(FrameCounter)); }
