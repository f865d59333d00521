#ifndef QM_UTIL_TIME_FRAMECOUNTER_H
#define QM_UTIL_TIME_FRAMECOUNTER_H

// Logic passes run since the game started (two per frame at double speed);
// sound-effect throttling, blinking and frame stamps read it. It wraps to
// INT_MIN after 2^31 passes (a little over a year at 60 passes a second):
// readers take differences wrapped the same way, or the time below.
extern int FrameCounter;

// FrameCounter += 1, wrapping at the int range.
void advanceFrameCounter();

// Passes since a stamp taken from FrameCounter, across a wrap too (the
// difference wrapped to an int).
int framesSince(int stamp);

// The counter as an animation time in passes: never negative and without a
// jump where the int wraps (read as unsigned, it starts again from 0 only
// after 2^32 passes).
float frameCounterTime();

#endif
