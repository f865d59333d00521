#ifndef GAMELIB_BASE_TEXTENCODING_H
#define GAMELIB_BASE_TEXTENCODING_H

// Conversions between the game's cp932 text and UTF-8 (file names on disk,
// window titles, tools), and the text a person reads where the kit writes a
// message out.

#include <string>
#include <string_view>

namespace GameLib {

// Converts text from one iconv encoding to another; false (out untouched)
// when the text does not convert.
bool convertText(const char* toEncoding, const char* fromEncoding, std::string_view text, std::string* out);

inline bool cp932ToUtf8(std::string_view text, std::string* out) { return convertText("UTF-8", "CP932", text, out); }
inline bool utf8ToCp932(std::string_view text, std::string* out) { return convertText("CP932", "UTF-8", text, out); }

// A message in the given iconv encoding, for a terminal or a dialog. The
// game's messages are cp932, with file-system paths and command-line words
// in them as the system gives them (UTF-8): a stretch of bytes of 0x80 and
// above that is whole UTF-8 is kept as UTF-8, anything else is read as
// cp932. Nothing is dropped: a byte that is neither, and a control
// character, show as \xNN; a character the encoding lacks as \uNNNN (or
// \UNNNNNNNN).
std::string readableText(std::string_view message, const char* encoding);

// The encoding of the user's locale (LC_ALL, LC_CTYPE, LANG), found once;
// UTF-8 in the C and POSIX locales and for one iconv does not know.
const char* terminalEncoding();

// readableText in the locale's encoding: what goes to standard error.
inline std::string textForTerminal(std::string_view message) { return readableText(message, terminalEncoding()); }

} // namespace GameLib

#endif
