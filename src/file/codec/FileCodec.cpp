/*
 * Turns a save text into its stored bytes and back. Encoding inverts the text, appends a trailer
 * computed from the plain bytes and compresses both together. Decoding undoes this in reverse,
 * then recomputes the trailer from the restored text and compares it with the stored one.
 */
#include "file/codec/FileCodec.h"

#include "file/codec/Compressor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The first decode buffer; it doubles on demand up to maxDecodedFileSize.
constexpr std::size_t initialDecodeSize = 0x80000;
// The header spells this formula out without including the Compressor, so a change to the worst
// case there stops the build here.
static_assert(maxStoredFileSize == Compressor::worstCaseSize(maxDecodedFileSize));

} // namespace

void computeFileTrailer(unsigned char trailer[fileTrailerSize], const unsigned char* bytes, std::size_t length) {
  const std::uint32_t n = static_cast<std::uint32_t>(length);
  trailer[0] = static_cast<unsigned char>(n >> 24);
  trailer[1] = static_cast<unsigned char>(n >> 16);
  trailer[2] = static_cast<unsigned char>(n >> 8);
  trailer[3] = static_cast<unsigned char>(n);
  // Both stay within one byte: "AB" gives sum 0x83 and exclusive-or 0x03, after the length bytes
  // 0, 0, 0, 2.
  unsigned char sum = 0;
  unsigned char exclusive = 0;
  for (std::size_t i = 0; i < length; ++i) {
    sum = static_cast<unsigned char>(sum + bytes[i]);
    exclusive ^= bytes[i];
  }
  trailer[4] = sum;
  trailer[5] = exclusive;
}

std::vector<unsigned char> encodeFile(std::string_view text) {
  const std::size_t n = text.size();
  std::vector<unsigned char> plain(n + fileTrailerSize);
  for (std::size_t i = 0; i < n; ++i) {
    plain[i] = static_cast<unsigned char>(~static_cast<unsigned char>(text[i]));
  }
  computeFileTrailer(&plain[n], reinterpret_cast<const unsigned char*>(text.data()), n);
  return Compressor::compress(plain.data(), plain.size());
}

std::size_t decodeFile(const unsigned char* stored, std::size_t length, std::vector<char>& destination) {
  destination.clear();
  std::vector<unsigned char> work;
  std::size_t capacity = initialDecodeSize;
  std::size_t m = 0;
  // Each retry decodes again from the first stored byte, with room for 512 KiB, then 1, 2, 4, 8
  // and finally 16 MiB less one byte.
  for (;;) {
    work.resize(capacity);
    bool outputFull = false;
    if (Compressor::decompress(work.data(), capacity, stored, length, &m, &outputFull)) {
      break;
    }
    // Too long for the largest buffer, or damaged: unreadable.
    if (!outputFull || capacity >= maxDecodedFileSize - 1) {
      return 0;
    }
    capacity = std::min(capacity * 2, maxDecodedFileSize - 1);
  }
  // Without this check the subtraction below would wrap to a huge length.
  if (m < fileTrailerSize) {
    return 0;
  }
  const std::size_t n = m - fileTrailerSize;
  destination.resize(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    destination[i] = static_cast<char>(~work[i]);
  }
  destination[n] = '\0';
  unsigned char trailer[fileTrailerSize];
  computeFileTrailer(trailer, reinterpret_cast<const unsigned char*>(destination.data()), n);
  if (std::memcmp(trailer, &work[n], fileTrailerSize) != 0) {
    return 0;
  }
  return n + 1;
}
