// Decoding arbitrary bytes into a buffer of a chosen capacity, and the round
// trip of the same bytes through the compressor.
#include "FuzzSupport.h"
#include "file/codec/Compressor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A definition list's shape: cp932 names, several values, nested elements.
const std::string listText = "member{name \"\x83\x6c\x83\x8d\"; HP 10,20; arts{shell shot; interval 30;}}\r\n"
                             "member{name \"\x83\x82\x83\x8b\x83\x5c\"; HP 10,20; arts{shell shot; interval 30;}}\r\n";

} // namespace

// The decoder works through its input in 8 KiB windows: inputs long enough
// to cross several. A stream starts with the two bytes of the capacity.
QM_FUZZ_SEEDS(seeds) {
  std::vector<unsigned char> stream = {0x01, 0x00};
  const std::vector<unsigned char> c =
      Compressor::compress(reinterpret_cast<const unsigned char*>(listText.data()), listText.size());
  stream.insert(stream.end(), c.begin(), c.end());
  seeds.add("text", stream);
  seeds.setMaxLength(65536);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::size_t capacity = (std::size_t(data[0]) << 8 | data[1]) & 0x3FFF;
  // Exactly capacity bytes on the heap, so that a write past them is caught.
  std::vector<unsigned char> out(capacity);
  std::size_t decoded = 0;
  bool full = false;
  const bool ok = Compressor::decompress(out.data(), capacity, data + 2, size - 2, &decoded, &full);
  if (decoded > capacity) {
    std::abort();
  }

  // The same stream placed inside the output buffer (as the archive decodes
  // in place) gives the same result, whatever the overlap.
  const std::size_t streamSize = size - 2;
  const std::size_t offset = (std::size_t(data[1]) * 131 + streamSize) % (capacity + 1);
  std::vector<unsigned char> shared(std::max(capacity, offset + streamSize));
  if (streamSize > 0) {
    std::memcpy(shared.data() + offset, data + 2, streamSize);
  }
  std::size_t sharedDecoded = 0;
  bool sharedFull = false;
  if (Compressor::decompress(shared.data(), capacity, shared.data() + offset, streamSize, &sharedDecoded,
                             &sharedFull) != ok ||
      sharedDecoded != decoded || sharedFull != full ||
      (decoded > 0 && std::memcmp(shared.data(), out.data(), decoded) != 0)) {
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
