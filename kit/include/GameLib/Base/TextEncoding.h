#ifndef GAMELIB_BASE_TEXTENCODING_H
#define GAMELIB_BASE_TEXTENCODING_H

// Conversions between the game's cp932 text and UTF-8 (file names on disk,
// window titles, tools).

#include <string>
#include <string_view>

namespace GameLib {

// Converts text from one iconv encoding to another; false (out untouched)
// when the text does not convert.
bool convertText(const char* toEncoding, const char* fromEncoding, std::string_view text, std::string* out);

inline bool cp932ToUtf8(std::string_view text, std::string* out) { return convertText("UTF-8", "CP932", text, out); }
inline bool utf8ToCp932(std::string_view text, std::string* out) { return convertText("CP932", "UTF-8", text, out); }

} // namespace GameLib

#endif
