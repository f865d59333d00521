// Decoding arbitrary bytes into a buffer of a chosen capacity, and the round
// trip of the same bytes through the compressor.
#include "FuzzSupport.h"
#include "data/Compressor.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  installFuzzHaltHook();
  if (size < 2) {
    return 0;
  }
  const std::size_t capacity = (std::size_t(data[0]) << 8 | data[1]) & 0x3FFF;
  // Exactly capacity bytes on the heap, so that a write past them is caught.
  std::vector<unsigned char> out(capacity);
  std::size_t decoded = 0;
  bool full = false;
  Compressor::decompress(out.data(), capacity, data + 2, size - 2, &decoded, &full);
  if (decoded > capacity) {
    std::abort();
  }

  std::size_t inPlace = 0;
  const std::vector<unsigned char> stored = Compressor::compress(data, size, &inPlace);
  if (stored.size() > Compressor::worstCaseSize(size) || inPlace < size) {
    std::abort();
  }
  std::vector<unsigned char> back(size);
  if (!Compressor::decompress(back.data(), size, stored.data(), stored.size(), &decoded) || decoded != size ||
      std::memcmp(back.data(), data, size) != 0) {
    std::abort();
  }
  return 0;
}
