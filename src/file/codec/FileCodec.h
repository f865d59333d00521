#ifndef QM_FILE_CODEC_FILECODEC_H
#define QM_FILE_CODEC_FILECODEC_H

// The save-file codec: a text inverted, followed by a check trailer, then
// coded by the Compressor.
//
// Encoded file (a ".sav"): the Compressor form of these n + 6 bytes, n being
// the text's length:
//   0 .. n-1   each text byte inverted (bitwise not)
//   n .. n+3   n, 32-bit big-endian
//   n+4        sum of the n text bytes, modulo 256
//   n+5        exclusive-or of the n text bytes
// The trailer is computed over the plain text and stored without inversion.

#include <cstddef>
#include <string_view>
#include <vector>

constexpr std::size_t fileTrailerSize = 6;
// Largest decoded save (text plus trailer, exclusive): longer ones read as
// invalid, and the writer refuses texts that would reach it.
constexpr std::size_t maxDecodedFileSize = 16u << 20;
// Largest stored save a slot reads: the longest stream the encoder makes for
// a text within maxDecodedFileSize. A longer file is not read at all.
constexpr std::size_t maxStoredFileSize = maxDecodedFileSize + maxDecodedFileSize / 128 + 1;

// The stored form of a text.
std::vector<unsigned char> encodeFile(std::string_view text);
// Decodes a stored file into destination (the text and one NUL). Returns the
// text length + 1 when the trailer matches, 0 otherwise; on a mismatch the
// destination still holds the decoded text, on a failed decode it is empty.
std::size_t decodeFile(const unsigned char* stored, std::size_t length, std::vector<char>& destination);
void computeFileTrailer(unsigned char trailer[fileTrailerSize], const unsigned char* bytes, std::size_t length);

#endif
