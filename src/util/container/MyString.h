#ifndef QM_UTIL_CONTAINER_MYSTRING_H
#define QM_UTIL_CONTAINER_MYSTRING_H

// The game's text type: cp932 bytes in a byte string. A byte of 0x80 or above
// starts a two-byte character (see StringUtil.h); nothing here knows that, the
// text utilities do.

#include <string>

using MyString = std::string;

#endif
