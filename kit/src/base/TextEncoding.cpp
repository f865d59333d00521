/*
 * Converts a whole string between two named encodings with its own iconv descriptor for each call,
 * and touches the caller's string only on success.
 */
#include "GameLib/Base/TextEncoding.h"

#include <iconv.h>

namespace GameLib {

bool convertText(const char* toEncoding, const char* fromEncoding, std::string_view text, std::string* out) {
  iconv_t descriptor = iconv_open(toEncoding, fromEncoding);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  // Four output bytes per input byte cover every pair of these encodings.
  std::string result(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPointer = result.data();
  std::size_t outLeft = result.size();
  const bool ok = iconv(descriptor, &in, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(descriptor);
  if (!ok) {
    return false;
  }
  // outLeft is the unused room: 3 input bytes give 16 bytes, and with 9 left the result is cut to
  // 7.
  result.resize(result.size() - outLeft);
  *out = std::move(result);
  return true;
}

} // namespace GameLib
