/*
 * Turns the text of an nml value into an integer, a float or a boolean. A text that is one plain
 * decimal from start to end is read directly; anything else runs through a small calculator that
 * applies operators strictly left to right, without precedence. The scan gathers digits into a
 * Number and hands it to the integer or float rules at each operator and once more at the end.
 * Characters that mean nothing to it are passed over, so no text is an error.
 */
#include "file/nml/Nml.h"

#include <cstdint>

namespace Nml {
namespace {

// The number being read: digits value over scale (1.25 is 125 over 100).
// Digits accumulate with 64-bit wrap-around, so a long digit string never
// overflows; each operator step is then computed exactly and wrapped to 32
// bits.
struct Number {
  std::int64_t value = 0;
  std::int64_t scale = 1;
  int base = 10;
  bool fraction = false;

  void addDigit(int digit) {
    value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) * static_cast<unsigned>(base) +
                                      static_cast<unsigned>(digit));
    if (fraction && base == 10) {
      // Wraps to 0 after 64 fractional digits, since 10^64 is a multiple of 2^64; hence the zero
      // checks on the scale.
      scale = static_cast<std::int64_t>(static_cast<std::uint64_t>(scale) * 10u);
    }
  }
};

using Wide = __int128;

std::int32_t wrap32(Wide v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned __int128>(v)));
}

std::int32_t applyInt(std::int32_t accumulator, char op, const Number& n) {
  const Wide a = accumulator;
  const Wide v = n.value;
  const Wide s = n.scale;
  const Wide term = s != 0 ? v / s : 0; // value over a zero scale counts as 0
  switch (op) {
  case '+':
    return wrap32(a + term);
  case '-':
    return wrap32(a - term);
  case '*':
    // Multiplies before dividing to keep the fraction: 10*1.25 is 10 * 125 / 100 = 12. The product
    // of 32 and 64 bits fits in Wide.
    return wrap32(s != 0 ? a * v / s : 0);
  case '/':
    return wrap32(v != 0 ? a * s / v : 0);
  case '%':
    // Uses the truncated operand, so 7%2.5 is 7 % 2 = 1.
    return wrap32(term != 0 ? a % term : 0);
  case '>':
    // Scales the accumulator instead of dividing the operand, so 1=1.5 compares 10 with 15 and no
    // fraction is lost.
    return a * s > v ? 1 : 0;
  case '<':
    return a * s < v ? 1 : 0;
  case '=':
    return a * s == v ? 1 : 0;
  case '!':
    return a * s != v ? 1 : 0;
  default:
    return accumulator;
  }
}

float applyFloat(float accumulator, char op, const Number& n) {
  const float v = static_cast<float>(n.value);
  const float s = static_cast<float>(n.scale);
  switch (op) {
  case '+':
    return s != 0.f ? accumulator + v / s : accumulator;
  case '-':
    return s != 0.f ? accumulator - v / s : accumulator;
  case '*':
    return s != 0.f ? accumulator * v / s : 0.f;
  case '/':
    return v != 0.f ? accumulator * s / v : 0.f;
  case '%':
    // The float rules have no remainder: 7%2 stays 7 here but gives 1 as an integer.
    return accumulator;
  case '>':
    return accumulator * s > v ? 1.f : 0.f;
  case '<':
    return accumulator * s < v ? 1.f : 0.f;
  case '=':
    return accumulator * s == v ? 1.f : 0.f;
  case '!':
    return accumulator * s != v ? 1.f : 0.f;
  default:
    return accumulator;
  }
}

bool isOperator(unsigned char c) {
  switch (c) {
  case '+':
  case '-':
  case '*':
  case '/':
  case '%':
  case '>':
  case '<':
  case '=':
  case '!':
    return true;
  default:
    return false;
  }
}

template <class Accumulator, class Apply>
Accumulator calculate(std::string_view text, Apply apply) {
  Accumulator accumulator = 0;
  // Starting from 0 with '+' makes a leading sign work: -5 is 0 + 0, then 0 - 5. By the same rule
  // 2+3*4 gives 20, and 3*-2 gives -2 because the empty number between the operators counts as 0.
  char pending = '+';
  Number number;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Two-byte characters are skipped whole (a run of them at once).
      ++i;
      while (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80) {
        i += 2;
      }
      continue;
    }
    if (isOperator(c)) {
      accumulator = apply(accumulator, pending, number);
      pending = static_cast<char>(c);
      number = Number();
      continue;
    }
    if (number.base == 10) {
      if (c >= '0' && c <= '9') {
        number.addDigit(c - '0');
      } else if (c == 'x') {
        // The value read so far is kept, normally the 0 of 0x1f.
        number.base = 16;
      } else if (c == 'b') {
        number.base = 2;
      } else if (c == '.') {
        number.fraction = true;
      }
    } else if (number.base == 16) {
      if (c >= '0' && c <= '9') {
        number.addDigit(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        // Only lower-case letters count as digits.
        number.addDigit(c - 'a' + 10);
      }
    } else if (c == '0' || c == '1') {
      number.addDigit(c - '0');
    }
  }
  return apply(accumulator, pending, number);
}

} // namespace

void toNumber(std::string_view text, int* intOut, float* floatOut) {
  const char* end = text.data() + text.size();
  // A plain decimal that ends early is not enough; the calculator then reads the whole text again
  // and replaces the result.
  if (readPlainDecimal(text.data(), end, intOut, floatOut) == end) {
    return;
  }
  if (intOut) {
    *intOut = calculate<std::int32_t>(text, applyInt);
  } else if (floatOut) {
    *floatOut = calculate<float>(text, applyFloat);
  }
}

int toInt(std::string_view text) {
  int result = 0;
  toNumber(text, &result, nullptr);
  return result;
}

float toFloat(std::string_view text) {
  float result = 0.f;
  toNumber(text, nullptr, &result);
  return result;
}

bool toBool(std::string_view text) {
  if (text == "true") {
    return true;
  }
  if (text == "false") {
    return false;
  }
  // Other texts may be expressions: 3>2 is true.
  return toInt(text) != 0;
}

} // namespace Nml
