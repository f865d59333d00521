#ifndef QM_UTIL_TEXT_CP932_H
#define QM_UTIL_TEXT_CP932_H

// The game's texts are cp932 bytes, as in its data files. Sources are
// UTF-8, so a text that is not plain ASCII is written with the suffix _sj:
//
//   const char* kind = "ネロ"_sj;     // 0x83 0x6c 0x83 0x8d
//
// The compiler converts it while compiling, from a table of iconv's cp932
// forms made by the build (qm_cp932_table), so every compiler builds the
// same bytes; a character cp932 lacks stops the build. Bytes written as
// escapes that form no UTF-8 character ("\x81") stay as they are. The result is one
// NUL-terminated array per distinct text. The layer check rejects a
// non-ASCII literal without the suffix.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Cp932 {

struct TableEntry {
  std::uint16_t codePoint;
  std::uint16_t form; // one byte below 0x100, else lead byte << 8 | trail byte
};

inline constexpr TableEntry table[] = {
#include "util/text/Cp932Table.inc"
};
inline constexpr std::size_t tableSize = sizeof(table) / sizeof(table[0]);

// A UTF-8 literal as a template argument.
template <std::size_t size>
struct Utf8Text {
  char bytes[size];
  constexpr Utf8Text(const char (&text)[size]) {
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = text[i];
    }
  }
};

// Marks a byte that is no UTF-8 character (one written as an escape such as
// "\x81"): it is kept as it is.
constexpr std::uint32_t rawByte = 0x80000000u;

// The code point at i, moving i past it; a byte that does not start a
// well-formed UTF-8 sequence gives rawByte | the byte.
constexpr std::uint32_t nextCodePoint(const char* text, std::size_t size, std::size_t& i) {
  const unsigned char first = static_cast<unsigned char>(text[i]);
  if (first < 0x80) {
    ++i;
    return first;
  }
  const int more = first >= 0xf0 && first <= 0xf4 ? 3 : first >= 0xe0 ? 2 : first >= 0xc2 ? 1 : 0;
  bool wellFormed = more > 0 && first < 0xf5 && i + more < size;
  for (int k = 1; wellFormed && k <= more; ++k) {
    wellFormed = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
  }
  if (!wellFormed) {
    ++i;
    return rawByte | first;
  }
  std::uint32_t codePoint = first & (0x3f >> more);
  for (int k = 1; k <= more; ++k) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
  }
  i += more + 1;
  return codePoint;
}

constexpr std::uint16_t formOf(std::uint32_t codePoint) {
  std::size_t low = 0;
  std::size_t high = tableSize;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (table[middle].codePoint < codePoint) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == tableSize || table[low].codePoint != codePoint) {
    throw "a character of this text has no cp932 form";
  }
  return table[low].form;
}

template <Utf8Text text>
constexpr std::size_t encodedLength() {
  std::size_t length = 0;
  for (std::size_t i = 0; i + 1 < sizeof(text.bytes);) {
    const std::uint32_t codePoint = nextCodePoint(text.bytes, sizeof(text.bytes) - 1, i);
    length += codePoint < 0x80 || (codePoint & rawByte) != 0 || formOf(codePoint) < 0x100 ? 1 : 2;
  }
  return length;
}

template <Utf8Text text>
constexpr std::array<char, encodedLength<text>() + 1> encode() {
  std::array<char, encodedLength<text>() + 1> out{};
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < sizeof(text.bytes);) {
    const std::uint32_t codePoint = nextCodePoint(text.bytes, sizeof(text.bytes) - 1, i);
    if (codePoint < 0x80 || (codePoint & rawByte) != 0) {
      out[n++] = static_cast<char>(codePoint & 0xff);
      continue;
    }
    const std::uint16_t form = formOf(codePoint);
    if (form >= 0x100) {
      out[n++] = static_cast<char>(form >> 8);
    }
    out[n++] = static_cast<char>(form & 0xff);
  }
  return out;
}

template <Utf8Text text>
struct Encoded {
  static constexpr std::array<char, encodedLength<text>() + 1> bytes = encode<text>();
};

} // namespace Cp932

template <Cp932::Utf8Text text>
constexpr const char* operator""_sj() {
  return Cp932::Encoded<text>::bytes.data();
}

#endif
