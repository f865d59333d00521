/*
 * Turns frame counts at 60 a second into display text. Battle times go through splitFrames, whose
 * integer divisions drop the remainders, and are then written digit by digit. Play time divides
 * the low counter itself and leaves the padding to formatInt.
 */
#include "util/time/TimeText.h"
#include "util/text/Cp932.h"

#include "util/text/StringUtil.h"
#include "util/time/PlayTime.h"

namespace StringUtil {

FrameSplit splitFrames(unsigned n) {
  FrameSplit split;
  split.hours = n / 216000u;
  split.minutes = (n / 3600u) % 60u;
  split.seconds = (n / 60u) % 60u;
  // Multiplied before dividing, or the fraction would be lost: 59 frames give 983.
  split.milliseconds = (n % 60u) * 1000u / 60u;
  return split;
}

MyString formatBattleTime(unsigned frames) {
  const FrameSplit split = splitFrames(frames);
  unsigned m = split.minutes + split.hours * 60u;
  unsigned s = split.seconds;
  unsigned ms = split.milliseconds;
  // Two digits hold at most 99 minutes, so 360000 frames show 99:59.99.
  if (m > 99u) {
    m = 99u;
    s = 59u;
    ms = 999u;
  }
  MyString text;
  text += static_cast<char>('0' + m / 10u);
  text += static_cast<char>('0' + m % 10u);
  text += ':';
  text += static_cast<char>('0' + s / 10u);
  text += static_cast<char>('0' + s % 10u);
  text += '.';
  text += static_cast<char>('0' + ms / 100u);
  text += static_cast<char>('0' + (ms % 100u) / 10u);
  return text;
}

MyString playTimeText(const PlayTime& counter) {
  // The high word does not enter the text.
  const int n = counter.low < 0 ? 0 : counter.low;
  MyString text;
  MyString part;
  formatInt(false, 4, part, n / 216000);
  text += part;
  text += "時間"_sj;
  formatInt(true, 2, part, (n % 216000) / 3600);
  text += part;
  text += "分"_sj;
  return text;
}

} // namespace StringUtil
