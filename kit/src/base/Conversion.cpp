#include "GameLib/Base/Conversion.h"

namespace GameLib {

std::string toString(int value) {
  // Digits of the magnitude in unsigned arithmetic, so INT_MIN needs no case.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  char digits[16];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0u);
  std::string text;
  text.reserve(static_cast<std::size_t>(count) + 1);
  if (value < 0) {
    text += '-';
  }
  while (count > 0) {
    text += digits[--count];
  }
  return text;
}

} // namespace GameLib
