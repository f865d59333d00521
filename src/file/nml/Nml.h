#ifndef QM_FILE_NML_NML_H
#define QM_FILE_NML_NML_H

// Conversions of one nml value text.
//
// Numbers are a small left-to-right calculator without precedence or
// parentheses: "1+2*3" is 9. Operators + - * / % > < = ! apply the pending
// operator to the accumulator; a number is decimal with an optional '.'
// fraction ("1.25"), hexadecimal after 'x' with lower-case digits ("0x1f"),
// or binary after 'b' ("0b101"). Every other byte is ignored, two-byte
// characters whole, so no text is rejected and "" is 0. Integer results wrap
// to 32 bits; '/' and '%' by 0 give 0.

#include <cstdint>
#include <string_view>

namespace Nml {

// Exactly one output is given: the integer result when intOut is not null,
// else the float result.
void toNumber(std::string_view text, int* intOut, float* floatOut);
int toInt(std::string_view text);
float toFloat(std::string_view text);
// True for "true", false for "false", else the integer result is not 0.
bool toBool(std::string_view text);
// Whether the text is an optional '-' and decimal digits, as the game writes
// integers: any other text still converts, but not as a person reads it
// ("banana" is 0, "3.5" is 3).
inline bool isWholeNumber(std::string_view text) {
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  if (start == text.size()) {
    return false;
  }
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  return true;
}
// The common case of a value read in place: an optional '-', then 1 to 18
// digits with at most one '.' among them, up to end or the first ','. Gives
// what toInt or toFloat give for those bytes (one output, as toNumber) and
// returns where they stop (end or the ','); null, with no output, for any
// other text. The calculator's own arithmetic: digits over a power of ten,
// then "+n" or "0 - n" from the empty first number (which, for a float,
// are exactly the quotient and 0 minus it).
inline const char* readPlainDecimal(const char* begin, const char* end, int* intOut, float* floatOut) {
  const char* p = begin;
  const bool negative = p < end && *p == '-';
  p += negative ? 1 : 0;
  const char* digitsStart = p;
  // Unsigned, so that a digit string too long for the fast path wraps
  // harmlessly before it is refused.
  std::uint64_t value = 0;
  std::uint64_t scale = 1;
  while (p < end && static_cast<unsigned char>(*p - '0') <= 9) {
    value = value * 10 + static_cast<unsigned char>(*p - '0');
    ++p;
  }
  int digits = static_cast<int>(p - digitsStart);
  if (p < end && *p == '.') {
    const char* fractionStart = ++p;
    while (p < end && static_cast<unsigned char>(*p - '0') <= 9) {
      value = value * 10 + static_cast<unsigned char>(*p - '0');
      scale *= 10;
      ++p;
    }
    digits += static_cast<int>(p - fractionStart);
  }
  // 18 digits never wrap the 64-bit value (nor the scale).
  if ((p < end && *p != ',') || digits == 0 || digits > 18) {
    return nullptr;
  }
  if (intOut) {
    const std::uint64_t term = value / scale;
    *intOut = static_cast<int>(static_cast<std::uint32_t>(negative ? 0 - term : term));
  } else if (floatOut) {
    const float quotient =
        static_cast<float>(static_cast<std::int64_t>(value)) / static_cast<float>(static_cast<std::int64_t>(scale));
    *floatOut = negative ? 0.f - quotient : quotient;
  }
  return p;
}

} // namespace Nml

#endif
