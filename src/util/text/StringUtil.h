#ifndef QM_UTIL_TEXT_STRINGUTIL_H
#define QM_UTIL_TEXT_STRINGUTIL_H

// Text operations on cp932 byte strings. They all share one character rule
// (the nml parser's too): a byte of 0x80 or above is the first byte of a
// two-byte character and is taken together with the byte after it, also for
// 0xA1..0xDF; every other byte is a one-byte character. A two-byte character
// counts two columns. A first byte that is the last byte of a text ends the
// text: no step goes past the end. So a second byte equal to '\\', '/', ','
// or '"' is part of its character and never acts on its own.

#include "util/container/Array2D.h"
#include "util/container/MyString.h"

#include <string_view>

namespace StringUtil {

// Walks a text character by character by the rule above.
class ByteCursor {
public:
  explicit ByteCursor(std::string_view text, int position = 0) : mText(text), mPosition(position) {}
  bool atEnd() const { return mPosition >= static_cast<int>(mText.size()); }
  // The current byte (0 at the end).
  unsigned char current() const { return byteAt(0); }
  // The byte at an offset from the position (0 outside the text).
  unsigned char byteAt(int offset) const {
    const long long i = static_cast<long long>(mPosition) + offset;
    return i >= 0 && i < static_cast<long long>(mText.size()) ? static_cast<unsigned char>(mText[i]) : 0;
  }
  bool isLead() const { return current() >= 0x80; }
  // By 2 over a two-byte character, by 1 otherwise; never past the end.
  void advance() {
    if (atEnd()) {
      return;
    }
    mPosition += (isLead() && mPosition + 1 < static_cast<int>(mText.size())) ? 2 : 1;
  }
  int position() const { return mPosition; }

private:
  std::string_view mText;
  int mPosition;
};

// True when the byte starts a two-byte character.
inline bool isLeadByte(unsigned char c) { return c >= 0x80; }

// Number of characters (a two-byte character counts 1).
int charCount(std::string_view text);

struct TextExtent {
  int lines;   // LF bytes + 1
  int columns; // the longest line, in columns
};
TextExtent textExtent(std::string_view text);

// Position of the first one-byte character equal to c (two-byte characters
// are skipped whole), or -1.
int findByte(std::string_view text, char c);

// Removes leading and trailing blanks (0x20 only: TAB, CR and LF stay).
MyString trim(std::string_view text);
std::string_view trimView(std::string_view text);

// Removes the double quotes around a text when it has at least two characters
// and both its first byte and its last character are '"'.
MyString unquote(std::string_view text);
std::string_view unquoteView(std::string_view text);

// The path up to and including its last '/'; unchanged when there is no '/'
// after the first byte.
MyString directory(std::string_view path);

// Byte equality; a null C string compares as the empty text.
bool equals(std::string_view text, const char* cString);

// The part of text from position (at most length bytes); positions outside
// the text give the empty text.
MyString substring(std::string_view text, int position, int length = -1);
void substring(std::string_view text, int position, int length, MyString& out);

// Breaks lines for a column width: a line break follows the character that
// brings the line above width columns; the two bytes '\' 'n' become one LF.
// Width 0 only converts the "\n" escapes.
MyString wordWrap(std::string_view text, int width);

// Appends blanks until the text has at least length bytes.
void padRight(MyString& text, int length);

// Texts of more than width + 3 bytes are cut at the last one-byte character
// before width and given "...".
MyString truncate(std::string_view text, int width);

// Appends text as a 20-byte column: padded with blanks to 20 bytes, or cut at
// the last character boundary within 20 bytes and then padded.
void appendColumn(MyString& text, std::string_view column);
constexpr int columnWidth = 20;

// The decimal digits of value ('-' before a negative). Width 0: just them;
// width w > 0: exactly w bytes, right-aligned, filled with '0' (zeroFill) or
// blanks on the left, or the last w bytes when the digits are longer.
void formatInt(bool zeroFill, int width, MyString& out, int value);
MyString fromInt(int value);
void appendInt(MyString& text, int value);

// Appends unless the C string is null.
void appendText(MyString& text, const char* cString);
// The text of a C string; null gives the empty text.
MyString fromText(const char* cString);

// Texts in the wrong encoding. Data files are cp932, whose two-byte
// characters are never well-formed UTF-8; a file saved by an editor as
// UTF-8 is recognised by these.
// The offset of the first character of two or more bytes when the whole
// text is well-formed UTF-8 and holds one; npos otherwise.
std::size_t firstUtf8Character(std::string_view text);
// Whether the text begins with the UTF-8 byte-order mark (EF BB BF).
bool hasUtf8ByteOrderMark(std::string_view text);
// Either of the two: the text is most likely UTF-8.
bool looksLikeUtf8(std::string_view text);

} // namespace StringUtil

#endif
