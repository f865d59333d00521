#ifndef QM_UTIL_TIME_TIMETEXT_H
#define QM_UTIL_TIME_TIMETEXT_H

// Texts made from frame counts (60 frames a second): the clear time of
// battles and best times, and the play time of the save-slot list.

#include "util/container/MyString.h"

struct PlayTime;

namespace StringUtil {

struct FrameSplit {
  unsigned hours;
  unsigned minutes;      // 0 to 59
  unsigned seconds;      // 0 to 59
  unsigned milliseconds; // 0 to 983, in steps of 1000 / 60
};
FrameSplit splitFrames(unsigned frames);

// "MM:SS.hh" (minutes, seconds, hundredths); 99:59.99 from 100 minutes on.
MyString formatBattleTime(unsigned frames);

// Hours right-aligned in 4 columns, "時間", minutes in 2 digits, "分", from
// the low word of the counter only.
MyString playTimeText(const PlayTime& counter);

} // namespace StringUtil

#endif
