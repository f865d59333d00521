#ifndef QM_UTIL_TIME_PLAYTIME_H
#define QM_UTIL_TIME_PLAYTIME_H

// The campaign's play-time counter in frames: high x 16,777,215 + low, low
// staying within 0 to 16,777,214.

class NmlAttribute;
class NmlElement;

struct PlayTime {
  static constexpr int lowLimit = 16777215;

  int low = 0;
  int high = 0;

  void reset() { low = high = 0; }
  // One logic pass.
  void increment();
  // Adds an attribute of that name with the values low and high.
  void write(NmlElement& element, const char* name) const;
  // Reads the two values of such an attribute.
  void read(const NmlAttribute& attribute);
};

#endif
