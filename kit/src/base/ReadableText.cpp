// The text a person reads where the kit writes a message out: cp932 (and
// UTF-8 paths) to the locale's encoding, with nothing dropped.

#include "GameLib/Base/TextEncoding.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <strings.h>

namespace GameLib {
namespace {

bool isUtf8Name(const char* encoding) {
  return strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "UTF8") == 0;
}

// One iconv conversion, opened once per message.
class Converter {
public:
  Converter(const char* to, const char* from) : mDescriptor(iconv_open(to, from)) {}
  ~Converter() {
    if (isOpen()) {
      iconv_close(mDescriptor);
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool isOpen() const { return mDescriptor != reinterpret_cast<iconv_t>(-1); }

  // Appends the conversion of exactly these bytes; false (out unchanged) when
  // they are not one whole convertible piece.
  bool append(const char* bytes, std::size_t size, std::string& out) {
    char buffer[32];
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = size;
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    iconv(mDescriptor, nullptr, nullptr, nullptr, nullptr);
    if (iconv(mDescriptor, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return false;
    }
    // Stateful encodings end their shift state here.
    if (iconv(mDescriptor, nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1)) {
      return false;
    }
    out.append(buffer, sizeof buffer - toLeft);
    return true;
  }

private:
  iconv_t mDescriptor;
};

void appendEscape(std::string& out, const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

// The length of the well-formed UTF-8 character at text[i], 0 when none
// starts there (overlong forms, surrogates and code points past U+10FFFF are
// not well-formed).
std::size_t utf8CharacterLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  const unsigned lead = byte(i);
  const auto inRange = [&](std::size_t k, unsigned low, unsigned high) { return byte(k) >= low && byte(k) <= high; };
  if (lead >= 0xC2 && lead <= 0xDF) {
    return inRange(i + 1, 0x80, 0xBF) ? 2 : 0;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;
    return inRange(i + 1, low, high) && inRange(i + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
    return inRange(i + 1, low, high) && inRange(i + 2, 0x80, 0xBF) && inRange(i + 3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// Whether the bytes of 0x80 and above from i on are whole UTF-8 characters
// up to the next byte below 0x80; their length in end.
bool isUtf8Stretch(std::string_view text, std::size_t i, std::size_t* end) {
  std::size_t k = i;
  while (k < text.size() && static_cast<unsigned char>(text[k]) >= 0x80) {
    const std::size_t length = utf8CharacterLength(text, k);
    if (length == 0) {
      return false;
    }
    k += length;
  }
  *end = k;
  return true;
}

bool isCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The message as UTF-8 with every escape in place.
std::string toUtf8(std::string_view message) {
  std::string out;
  out.reserve(message.size() + message.size() / 2);
  Converter cp932("UTF-8", "CP932");
  std::size_t i = 0;
  while (i < message.size()) {
    const auto b = static_cast<unsigned char>(message[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) {
        appendEscape(out, "\\x%02x", b);
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    std::size_t end = 0;
    if (isUtf8Stretch(message, i, &end)) {
      out.append(message.substr(i, end - i));
      i = end;
      continue;
    }
    // A two-byte character (its trail byte may be ASCII), else a one-byte
    // one (half-width katakana); a byte that is neither stays visible.
    if (cp932.isOpen() && isCp932LeadByte(b) && i + 1 < message.size() && cp932.append(message.data() + i, 2, out)) {
      i += 2;
    } else if (cp932.isOpen() && !isCp932LeadByte(b) && cp932.append(message.data() + i, 1, out)) {
      i += 1;
    } else {
      appendEscape(out, "\\x%02x", b);
      i += 1;
    }
  }
  return out;
}

// The code point of the well-formed UTF-8 character at text[i] of length.
std::uint32_t codePoint(std::string_view text, std::size_t i, std::size_t length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  switch (length) {
  case 2:
    return (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
  case 3:
    return (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
  default:
    return (byte(0) & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 | (byte(3) & 0x3Fu);
  }
}

// Well-formed UTF-8 (with ASCII escapes) to an ASCII-compatible encoding.
std::string fromUtf8(const std::string& text, const char* encoding) {
  Converter target(encoding, "UTF-8");
  if (!target.isOpen()) {
    return text;
  }
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      out += text[i++];
      continue;
    }
    const std::size_t length = utf8CharacterLength(text, i);
    if (!target.append(text.data() + i, length, out)) {
      const std::uint32_t c = codePoint(text, i, length);
      appendEscape(out, c > 0xFFFF ? "\\U%08x" : "\\u%04x", c);
    }
    i += length;
  }
  return out;
}

std::string findTerminalEncoding() {
  // The locale the user asked for, read without switching the process's
  // own locale (which stays "C" for the rest of the program).
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    return "UTF-8";
  }
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  // The C locale's ASCII: today's terminals read UTF-8, and UTF-8 keeps every
  // character instead of escaping it.
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || strcasecmp(codeset.c_str(), "ASCII") == 0) {
    return "UTF-8";
  }
  Converter probe(codeset.c_str(), "UTF-8");
  return probe.isOpen() ? codeset : std::string("UTF-8");
}

} // namespace

std::string readableText(std::string_view message, const char* encoding) {
  std::string utf8 = toUtf8(message);
  if (!encoding || isUtf8Name(encoding)) {
    return utf8;
  }
  return fromUtf8(utf8, encoding);
}

const char* terminalEncoding() {
  static const std::string encoding = findTerminalEncoding();
  return encoding.c_str();
}

} // namespace GameLib
