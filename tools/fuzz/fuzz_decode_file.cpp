// Decoding arbitrary bytes as a save file, and the round trip of the same
// bytes as a text.
#include "FuzzSupport.h"
#include "file/codec/FileCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

QM_FUZZ_SEEDS(seeds) {
  const std::string text = "member{name \"\x83\x6c\x83\x8d\"; HP 10,20; arts{shell shot; interval 30;}}\r\n";
  seeds.add("save", encodeFile(text));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> text;
  const std::size_t result = decodeFile(data, size, text);
  if (result != 0 && (result != text.size() || text.back() != '\0')) {
    std::abort();
  }

  const std::vector<unsigned char> stored = encodeFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (decodeFile(stored.data(), stored.size(), text) != size + 1 || std::memcmp(text.data(), data, size) != 0) {
    std::abort();
  }
  return 0;
}
