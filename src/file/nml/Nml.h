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

#include <string_view>

namespace Nml {

// Exactly one output is given: the integer result when intOut is not null,
// else the float result.
void toNumber(std::string_view text, int* intOut, float* floatOut);
int toInt(std::string_view text);
float toFloat(std::string_view text);
// True for "true", false for "false", else the integer result is not 0.
bool toBool(std::string_view text);

} // namespace Nml

#endif
