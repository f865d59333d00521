/*
 * Measures, searches, cuts and wraps byte strings in which a byte of 0x80 or more starts a
 * two-byte character. Scans of such text begin at the front and step by charLength, because a
 * second byte can equal an ASCII character and cannot be told apart on its own. Sizes and
 * positions are in bytes, while the extent and the wrapping count columns, two for a first byte
 * and its partner. The UTF-8 tests at the end read lengths from the leading bits instead.
 */
#include "util/text/StringUtil.h"

#include "GameLib/Base/Conversion.h"

namespace StringUtil {
namespace {

// Bytes the character at position i takes: 2 for a first byte with a byte
// after it, else 1.
inline std::size_t charLength(std::string_view text, std::size_t i) {
  // A first byte that ends the text counts as one byte, so stepping by this length never runs past
  // text.size().
  return (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1;
}

} // namespace

int charCount(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) {
    ++count;
  }
  return count;
}

TextExtent textExtent(std::string_view text) {
  TextExtent extent{1, 0};
  int column = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      column += 2;
    } else if (c == '\n') {
      ++extent.lines;
      column = 0;
    } else {
      column += 1;
    }
    // Checked after every character, so the widest line counts even when a shorter one follows.
    if (column > extent.columns) {
      extent.columns = column;
    }
    i += charLength(text, i);
  }
  return extent;
}

int findByte(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) {
    // Only starting bytes are compared, so a match inside a two-byte character is passed over; a c
    // of 0x80 or more is never found.
    if (text[i] == c && static_cast<unsigned char>(c) < 0x80) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string_view trimView(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && text[begin] == ' ') {
    ++begin;
  }
  text.remove_prefix(begin);
  if (text.empty() || text.back() != ' ') {
    return text;
  }
  // The last byte is a blank, but it may be the second byte of a character:
  // find the end of the last character that is not a blank.
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = charLength(text, i);
    // For "a b" with two blanks after it, end goes 1, 1, 3 and stays there, so inner blanks
    // survive. A pair such as 0x83 0x20 is kept whole.
    if (length == 2 || text[i] != ' ') {
      end = i + length;
    }
    i += length;
  }
  return text.substr(0, end);
}

MyString trim(std::string_view text) { return MyString(trimView(text)); }

std::string_view unquoteView(std::string_view text) {
  if (text.size() < 2 || text[0] != '"') {
    return text;
  }
  // The last character must be a one-byte '"' (not the second byte of a
  // two-byte character), and there must be at least two characters.
  std::size_t lastStart = 0;
  int characters = 0;
  for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) {
    lastStart = i;
    ++characters;
  }
  if (characters >= 2 && lastStart == text.size() - 1 && text[lastStart] == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

MyString unquote(std::string_view text) { return MyString(unquoteView(text)); }

MyString directory(std::string_view path) {
  std::size_t lastSlash = 0;
  bool found = false;
  for (std::size_t i = 0; i < path.size(); i += charLength(path, i)) {
    // A slash at position 0 does not count: "/a" comes back unchanged, as does a path without a
    // slash, while "a/b/c" gives "a/b/".
    if (path[i] == '/' && i > 0) {
      lastSlash = i;
      found = true;
    }
  }
  return found ? MyString(path.substr(0, lastSlash + 1)) : MyString(path);
}

bool equals(std::string_view text, const char* cString) {
  return cString == nullptr ? text.empty() : text == std::string_view(cString);
}

void substring(std::string_view text, int position, int length, MyString& out) {
  // Position and length count bytes. The test comes first because substr throws for a position
  // past the end.
  if (position < 0 || static_cast<std::size_t>(position) >= text.size()) {
    out.clear();
    return;
  }
  // A negative length means everything up to the end.
  const std::size_t count = length < 0 ? std::string_view::npos : static_cast<std::size_t>(length);
  out.assign(text.substr(static_cast<std::size_t>(position), count));
}

MyString substring(std::string_view text, int position, int length) {
  MyString out;
  substring(text, position, length, out);
  return out;
}

MyString wordWrap(std::string_view text, int width) {
  MyString out;
  out.reserve(text.size() + text.size() / 8);
  int column = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = charLength(text, i);
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      out.append(text.substr(i, length));
      // The two bytes backslash and n become one real newline. Pairs were handled above, so a
      // second byte equal to a backslash is not taken for one.
      column += 2;
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      column = 0;
      i += 2;
      continue;
    } else if (c == '\n') {
      out += '\n';
      column = 0;
    } else {
      out += static_cast<char>(c);
      column += 1;
    }
    i += length;
    // The break follows the character that passes the width: "abcdef" at width 4 gives "abcde", a
    // newline, then "f". Width 0 never breaks.
    if (width != 0 && column > width) {
      out += '\n';
      column = 0;
    }
  }
  return out;
}

void padRight(MyString& text, int length) {
  // The sign is tested before the cast, which would turn a negative length into a huge one.
  if (length > 0 && text.size() < static_cast<std::size_t>(length)) {
    text.append(static_cast<std::size_t>(length) - text.size(), ' ');
  }
}

MyString truncate(std::string_view text, int width) {
  // Up to three bytes over the width are let through, as the dots take that room anyway: at width
  // 5, 8 bytes stay and 9 are cut. The wider type keeps width + 3 from overflowing.
  if (static_cast<long long>(text.size()) <= static_cast<long long>(width) + 3) {
    return MyString(text);
  }
  std::size_t cut = 0;
  for (std::size_t i = 0; static_cast<long long>(i) < width && i < text.size();) {
    const std::size_t length = charLength(text, i);
    if (length == 1) {
      // The cut lands in front of a one-byte character, never inside a pair: "abcdefghi" at width
      // 5 ends with cut 4 and gives "abcd...".
      cut = i;
    }
    i += length;
  }
  MyString out(text.substr(0, cut));
  out += "...";
  return out;
}

void appendColumn(MyString& text, std::string_view column) {
  const std::size_t before = text.size();
  if (column.size() <= static_cast<std::size_t>(columnWidth)) {
    text.append(column);
  } else {
    // Cut at the last character boundary within the width, so that no
    // two-byte character loses its second byte.
    std::size_t end = 0;
    for (std::size_t i = 0; i < column.size();) {
      const std::size_t length = charLength(column, i);
      if (i + length > static_cast<std::size_t>(columnWidth)) {
        break;
      }
      i += length;
      end = i;
    }
    text.append(column.substr(0, end));
  }
  // At most columnWidth bytes were added, so the count cannot go below zero and the text grows by
  // exactly columnWidth. A pair that would straddle the limit leaves one extra blank.
  text.append(before + columnWidth - text.size(), ' ');
}

void formatInt(bool zeroFill, int width, MyString& out, int value) {
  const std::string digits = GameLib::toString(value);
  if (width <= 0) {
    out = digits;
    return;
  }
  const std::size_t w = static_cast<std::size_t>(width);
  if (digits.size() >= w) {
    // Too long a number loses its leading characters: 1234 at width 2 gives "34".
    out = digits.substr(digits.size() - w);
  } else {
    out.assign(w - digits.size(), zeroFill ? '0' : ' ');
    out += digits;
  }
}

MyString fromInt(int value) { return GameLib::toString(value); }

void appendInt(MyString& text, int value) { text += GameLib::toString(value); }

void appendText(MyString& text, const char* cString) {
  if (cString) {
    text += cString;
  }
}

MyString fromText(const char* cString) { return cString ? MyString(cString) : MyString(); }

namespace {
bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
} // namespace

std::size_t firstUtf8Character(std::string_view text) {
  std::size_t first = std::string_view::npos;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Length 0 marks a byte that cannot start a character, such as a continuation byte. The cp932
    // pair 0x83 0x6c is turned down here at its first byte.
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      return std::string_view::npos;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (!isUtf8Continuation(static_cast<unsigned char>(text[i + k]))) {
        return std::string_view::npos;
      }
    }
    // The position is kept but the scan goes on, since one malformed byte later on rejects the
    // whole text. Plain ASCII also ends with npos.
    if (length > 1 && first == std::string_view::npos) {
      first = i;
    }
    i += length;
  }
  return first;
}

bool hasUtf8ByteOrderMark(std::string_view text) { return text.substr(0, 3) == "\xEF\xBB\xBF"; }

bool looksLikeUtf8(std::string_view text) {
  // The mark alone is enough, whatever follows it; without it, a text of pure ASCII gives false.
  return hasUtf8ByteOrderMark(text) || firstUtf8Character(text) != std::string_view::npos;
}

} // namespace StringUtil
