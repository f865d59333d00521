#ifndef QM_UTIL_TIME_FRAMECOUNTER_H
#define QM_UTIL_TIME_FRAMECOUNTER_H

// Logic passes run since the game started (two per frame at double speed);
// sound-effect throttling, blinking and frame stamps read it.
extern int FrameCounter;

#endif
