#ifndef QM_UTIL_TIME_PLAYTIME_H
#define QM_UTIL_TIME_PLAYTIME_H

// The campaign's play-time counter in frames: high x 16,777,215 + low, low
// staying within 0 to 16,777,214.

struct PlayTime {
  static constexpr int lowLimit = 16777215;

  int low = 0;
  int high = 0;

  void reset() { low = high = 0; }
  // One logic pass.
  void increment();
};

#endif
