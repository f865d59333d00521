#ifndef GAMELIB_BASE_CONVERSION_H
#define GAMELIB_BASE_CONVERSION_H

// Number to text.

#include <string>

namespace GameLib {

// The decimal digits of value, with a leading '-' when it is negative
// (INT_MIN included): toString(-42) is "-42", toString(0) is "0".
std::string toString(int value);

} // namespace GameLib

#endif
